// How the validators' log lines (the schema parser's diagnostics) reach the user.
#pragma once

// From now on, log lines go to standard error in the compilers' form ("schema.xml:2:7:
// fatal error: ..."), control characters escaped, each written whole. Call it before
// validators run.
void logInCompilersForm();
