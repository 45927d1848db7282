// The project data of a package, a zlib stream or plain text, read into a project. Data that
// reads must save and read back; any other is refused as a damaged file.
#include "tests/fuzz/documentchecks.h"
#include "tests/fuzz/fuzzsupport.h"

#include "document/vlproject.h"
#include "kit/kxerror.h"
#include "model/filewrapper.h"

namespace {

std::shared_ptr<FileWrapper> packageWithProjectData(const QByteArray& data)
{
    auto root = FileWrapper::directory();
    auto file = FileWrapper::regularFileWithContents(data);
    file->setPreferredFilename(VLProject::projectDataFileName);
    root->addChild(file);
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto package = packageWithProjectData(inputBytes(data, size));
    VLProject project(nullptr, nullptr);
    KXError error;
    if (project.loadFromFileWrapper(*package, &error))
        requireSavingAndReadingBack(project);
    else
        requireDamagedFileError(error, {VLProject::corruptFileErrorCode});
    return 0;
}
