// Reads any bytes as the keyed archive of a planning-product file. The target compresses
// them and puts a version 6 header with the right digest before them, so that every input
// reaches the property-list reader and the walk through the archive. The file must give
// people of type 1 in name order, or be refused with the corrupt-file error.
#include "tests/fuzz/fuzzsupport.h"

#include "document/import/planningfilereader.h"
#include "document/vlproject.h"
#include "kit/kxdata.h"
#include "kit/kxerror.h"
#include "kit/kxzlib.h"

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QByteArray> payload = kx::zlibCompressed(inputBytes(data, size));
    if (!payload)
        failCheck(u"The input does not compress"_s);
    const QByteArray file =
        kx::sha256Digest(*payload) + "vNb6" + QByteArray(4 + 28, '\0') + *payload;

    KXError error;
    const std::optional<QList<VLResource>> people =
        PlanningFileReader::read(file, u"input.vnp6"_s, &error);
    if (!people) {
        if (error.domain() != VLProject::errorDomain ||
            error.code() != VLProject::corruptFileErrorCode)
            failCheck(u"Refused with another error: "_s + error.localizedDescription());
        return 0;
    }
    for (qsizetype i = 0; i < people->size(); ++i) {
        if (people->at(i).type != 1)
            failCheck(u"A person of type "_s + QString::number(people->at(i).type));
        if (i > 0 && people->at(i - 1).compareName(people->at(i)) > 0)
            failCheck(u"People out of order at "_s + QString::number(i));
    }
    return 0;
}
