// A project file of the older single-file format, opened read-only and imported into a
// project. A file that imports must save and read back; any other is refused as a damaged
// file. Either way the file and its folder stay as they were.
#include "tests/fuzz/documentchecks.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tests/support/testfiles.h"

#include "document/vlproject.h"
#include "document/vlstucturedfile.h"
#include "kit/kxerror.h"

#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Project.vlmd"));
    const QByteArray bytes = inputBytes(data, size);
    if (!writeFile(path, bytes))
        failCheck(u"Cannot write "_s + path);
    const FolderContents before = folderContents(folder.path());

    KXError error;
    const auto store = VLStucturedFile::initWithURL(QUrl::fromLocalFile(path), false, &error);
    VLProject project(nullptr, nullptr);
    if (!store)
        requireDamagedFileError(error, {VLStucturedFile::openErrorCode});
    else if (!project.loadFromStucturedFile(*store, &error))
        requireDamagedFileError(error,
                                {VLProject::corruptFileErrorCode, VLStucturedFile::openErrorCode});
    else
        requireSavingAndReadingBack(project);
    requireFolderContents(folder.path(), before);
    return 0;
}
