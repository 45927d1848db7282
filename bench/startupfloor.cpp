// The floor of the start-up benchmark, a process of its own: it inflates a project's data file
// and reads the XML with a bare reader, as opening a project must at the least, then writes its
// peak resident memory in KiB on the standard output.
#include "bench/peakmemory.h"
#include "kit/kxzlib.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char* argv[])
{
    if (argc != 2)
        return EXIT_FAILURE;
    QFile data(QFile::decodeName(argv[1]));
    if (!data.open(QIODevice::ReadOnly))
        return EXIT_FAILURE;
    std::optional<QByteArray> xml = kx::zlibDecompressed(data.readAll());
    if (!xml)
        return EXIT_FAILURE;
    QBuffer device(&*xml); // decoded piece by piece, as the project reads it
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&device);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return EXIT_FAILURE;
    std::printf("%lld\n", peakmemory::peakResidentKiB());
    return EXIT_SUCCESS;
}
