// Reads any bytes as a report settings file and as report settings on the clipboard, and
// writes what was read in the same form again.
#include "kit/kxerror.h"
#include "reportsettings/kxprintinfo.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tests/support/testfiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<KXPrintInfo> newSettings()
{
    return KXPrintInfo::newForReport(nullptr, VLReportInvitation);
}

// The path of a file in a private folder that holds the bytes.
QString fileWith(const QByteArray& bytes)
{
    static const QTemporaryDir folder;
    const QString path = folder.filePath(u"Settings.xml"_s);
    if (!writeFile(path, bytes))
        failCheck(u"Cannot write "_s + path);
    return path;
}

void readAsSettingsFile(const QByteArray& bytes)
{
    const auto settings = newSettings();
    KXError error;
    if (settings->loadFromFile(fileWith(bytes), &error))
        settings->settingsFileData();
}

void readAsPastedSettings(const QByteArray& bytes)
{
    auto* const mimeData = new QMimeData;
    mimeData->setData(KXPrintInfoPasteboardType, bytes);
    QGuiApplication::clipboard()->setMimeData(mimeData);
    const auto settings = newSettings();
    if (settings->pasteFromPasteboard())
        settings->archivedData();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = inputBytes(data, size);
    readAsSettingsFile(bytes);
    readAsPastedSettings(bytes);
    return 0;
}
