/*
 * Opens a schema file for the XML parser as an FPInputStream, passing on its name, design mode and
 * optional read record.
 */
#include "xmlisrc/fpinputsource.h"

#include <xercesc/util/PlatformUtils.hpp>

#include "xmlisrc/fpinputstream.h"

FPInputSource::FPInputSource(const KXWString& name, FileReads* readFiles)
    : xercesc::InputSource(xercesc::XMLPlatformUtils::fgMemoryManager),
      fileName(name),
      record(readFiles) {
    setSystemId(fileName.c_str());
}

FPInputSource::~FPInputSource() = default;

xercesc::BinInputStream* FPInputSource::makeStream() const {
    auto* stream = new (getMemoryManager()) FPInputStream(fileName, designMode, record);
    // A stream that failed to open is destroyed here, so the caller receives null.
    if (!stream->isOpen()) {
        delete stream;
        return nullptr;
    }
    return stream;
}
