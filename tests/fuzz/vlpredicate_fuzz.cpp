// Reads any UTF-8 text as a predicate. Whatever parses must print as a text that parses
// back to the same predicate.
#include "model/vlpredicate.h"
#include "tests/fuzz/fuzzsupport.h"

#include <QString>

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(inputBytes(data, size));
    const auto parsed = VLPredicate::fromFormat(text);
    if (!parsed)
        return 0;
    const QString printed = parsed->predicateFormat();
    QString error;
    const auto reparsed = VLPredicate::fromFormat(printed, {}, &error);
    if (!reparsed || !(*reparsed == *parsed)) {
        failCheck(u"The printed predicate does not read back.\nread:    "_s + text +
                  u"\nprinted: "_s + printed + u'\n' + error);
    }
    return 0;
}
