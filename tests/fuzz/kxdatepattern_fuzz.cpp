// Formats a date and a time of day with any %-pattern and parses any text with it. The
// input is eight bytes of the date value, then the pattern, a NUL and the text; without
// the NUL all of it is the text, read with the locale's short date pattern. A date read
// from its XML form must give the same date when written and read again.
#include "kit/kxdatepattern.h"
#include "tests/fuzz/fuzzsupport.h"

#include <QDateTime>
#include <QString>

#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Input
{
    KXDateTime value = 0;
    QString pattern;
    QString text;
};

Input splitInput(QByteArrayView bytes)
{
    Input input;
    const qsizetype valueSize = std::min<qsizetype>(sizeof input.value, bytes.size());
    std::memcpy(&input.value, bytes.data(), size_t(valueSize));
    bytes = bytes.sliced(valueSize);
    const qsizetype separator = bytes.indexOf('\0');
    if (separator < 0) {
        input.text = QString::fromUtf8(bytes);
        return input;
    }
    input.pattern = QString::fromUtf8(bytes.first(separator));
    if (input.pattern.isNull())
        input.pattern = u""_s;
    input.text = QString::fromUtf8(bytes.sliced(separator + 1));
    return input;
}

void checkXmlFormReadsBack(const QString& text)
{
    const KXDateTime read = kx::dateTimeFromXMLString(text);
    if (read == kx::nullDate)
        return;
    const QString written = kx::formatDateTimeForXML(read);
    if (kx::dateTimeFromXMLString(written) != read) {
        failCheck(u"The XML form of a date does not read back.\nread:    "_s + text +
                  u"\nwritten: "_s + written);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Input input = splitInput(inputBytes(data, size));
    kx::formatDateTime(input.value, input.pattern);
    kx::formatTime(input.value, input.pattern);
    kx::formatDateTimeForLog(input.value);
    kx::dateTimeFromString(input.text, input.pattern);
    QString error;
    kx::timeFromString(input.text, input.pattern, nullptr, &error);
    kx::nsDateFromXMLString(input.text);
    checkXmlFormReadsBack(input.text);
    return 0;
}
