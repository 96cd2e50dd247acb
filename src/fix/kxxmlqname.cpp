/*
 * Defines out of line the members of two small value classes: a qualified XML name held as a local
 * part and a namespace, and a pair of doubles. Copies are memberwise, and accessors return the
 * stored parts.
 */
#include "fix/kxxmlqname.h"

KXXmlQName::KXXmlQName() = default;
KXXmlQName::KXXmlQName(const KXXString& localPart, const KXXString& namespaceURI)
    : localPart_(localPart), namespaceURI_(namespaceURI) {}
KXXmlQName::KXXmlQName(const KXXmlQName& other) = default;
KXXmlQName& KXXmlQName::operator=(const KXXmlQName& other) = default;
KXXmlQName::~KXXmlQName() = default;

const KXXString& KXXmlQName::localPart() const {
    return localPart_;
}

const KXXString& KXXmlQName::namespaceURI() const {
    return namespaceURI_;
}

// True only when both parts are empty; a name with just a namespace, or just a local part, is not
// null.
bool KXXmlQName::isNull() const {
    return localPart_.length() == 0 && namespaceURI_.length() == 0;
}

kxcomplex::kxcomplex() : first_(0.0), second_(0.0) {}
kxcomplex::kxcomplex(double first, double second) : first_(first), second_(second) {}
kxcomplex& kxcomplex::operator=(const kxcomplex& other) = default;

double kxcomplex::first() const {
    return first_;
}

double kxcomplex::second() const {
    return second_;
}
