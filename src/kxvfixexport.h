// Visibility of what the plug-in exports: its classes, with all their members, for hosts
// that link to it; everything else stays inside it.
#pragma once

#include "kxexport.h"

#if defined(KXVFIX_BUILD)
#define KXVFIX_API KX_EXPORT
#else
#define KXVFIX_API KX_IMPORT
#endif

// The two entry points. Windows hosts find them by their decorated standard-call names
// only, which the module-definition file gives them.
#if defined(_WIN32)
#define KXVFIX_ENTRY
#else
#define KXVFIX_ENTRY KXVFIX_API
#endif
