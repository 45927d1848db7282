// Reads any UTF-8 text as CSV, line by line and field by field. The first character is the
// delimiter and the second the qualifier; the rest is the text. Each line must move the
// reading position on, or reading a whole text would never end.
#include "kit/kxcsv.h"
#include "tests/fuzz/fuzzsupport.h"

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(inputBytes(data, size));
    if (input.size() < 2)
        return 0;
    const QChar delimiter = input[0];
    const QString qualifier = input.sliced(1, 1);
    const QString text = input.sliced(2);
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype lineStart = position;
        const QString line = kx::getNextCSVLineWithScanPosTextQualifier(text, position, qualifier);
        if (position <= lineStart)
            failCheck(u"The line reader stays at position "_s + QString::number(position));
        for (const QString& field :
             kx::extractComponentsWithDelimiterTextQualifier(line, delimiter, qualifier))
            kx::stringByRemovingQualifiersAnEscapesQualifier(field, qualifier);
    }
    return 0;
}
