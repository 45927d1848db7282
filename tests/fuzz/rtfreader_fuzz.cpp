// Reads any bytes as RTF and writes what was read back out, attachments included.
#include "kit/rtfreader.h"
#include "kit/rtfwriter.h"
#include "tests/fuzz/fuzzsupport.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (const auto document = RtfReader::read(inputBytes(data, size)))
        RtfWriter::write(*document, RtfWriter::Attachments::AsBracketedString);
    return 0;
}
