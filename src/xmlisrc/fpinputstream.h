// The bytes of a file, read through the host's file proxy, for the XML parser.
#pragma once

#include <xercesc/util/BinInputStream.hpp>

#include "kxutil/kxfileproxy.h"
#include "kxutil/kxwstring.h"
#include "xmlisrc/readfiles.h"

class FPInputStream : public xercesc::BinInputStream {
  public:
    // Opens the file; isOpen() tells whether that worked. With a record, the file is
    // entered in it, what the stream reads is hashed there, and its size is added to the
    // record's bytes, even when the file cannot be entered.
    FPInputStream(const KXWString& fileName, bool designMode, FileReads* record = nullptr);
    ~FPInputStream() override;

    bool isOpen() const { return proxy.isOpen(); }

    XMLFilePos curPos() const override { return bytesDelivered; }
    XMLSize_t readBytes(XMLByte* toFill, XMLSize_t maxToRead) override;
    // The parser recognises the encoding itself.
    const XMLCh* getContentType() const override { return nullptr; }

  private:
    // Opens the file and enters it in the record.
    void open(const KXWString& fileName, bool designMode);

    KXFileProxy proxy;
    uint32_t bytesDelivered = 0;
    FileReads* record;
    FileReads* tally;
    int64_t bytesRead = 0;
    int64_t counted = 0;     // of this file's bytes, those in tally
    size_t recordIndex = 0;  // this file's entry in record
    bool ended = false;      // a read found the end of the file
};
