/*
 * Builds each finding's message from its table text, the tag and its suffix, and adds it as an
 * error of the file.
 */
#include "fixprsr/report.h"

#include "schema/tagtext.h"

void report(KXValidator& validator, const KXWString& file, KXFinding finding,
            std::u16string_view tag) {
    const KXFindingText& text = findingText(finding);
    KXWString message = wideText(text.text);
    message += wideText(tag);
    message += wideText(text.suffix);
    validator.addError(text.kind, message, file, -1, -1);
}

void report(KXValidator& validator, const KXWString& file, KXFinding finding,
            std::string_view tag) {
    // Widened once, then formatted as a UTF-16 tag.
    const KXWString wide = wideText(tag);
    report(validator, file, finding, wide.view());
}
