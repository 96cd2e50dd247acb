// Small value classes the plug-in exports for its host; the validator does not use them.
// Their members are defined out of line, so that the library's export table holds them.
#pragma once

#include "kxutil/kxwstring.h"
#include "kxvfixexport.h"

using KXXString = KXWString;  // XML text: UTF-16, like the XML library's own

class KXVFIX_API KXXmlQName {
  public:
    KXXmlQName();
    KXXmlQName(const KXXString& localPart, const KXXString& namespaceURI);
    KXXmlQName(const KXXmlQName& other);
    KXXmlQName& operator=(const KXXmlQName& other);
    ~KXXmlQName();

    const KXXString& localPart() const;
    const KXXString& namespaceURI() const;
    // Both parts empty.
    bool isNull() const;

  private:
    KXXString localPart_;
    KXXString namespaceURI_;
};

class KXVFIX_API kxcomplex {
  public:
    kxcomplex();  // 0.0 and 0.0
    kxcomplex(double first, double second);
    kxcomplex& operator=(const kxcomplex& other);

    double first() const;
    double second() const;

  private:
    double first_;
    double second_;
};
