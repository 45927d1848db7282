#include "tests/fuzz/fuzzsupport.h"

#include "tests/support/testenvironment.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler standardHandler = nullptr;

void showCriticalMessagesOnly(QtMsgType type, const QMessageLogContext& context,
                              const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        standardHandler(type, context, message);
}

} // namespace

void failCheck(const QString& report)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(report));
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv)
{
    // Targets write and flush files for every input; in memory that costs next to nothing.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    static QTemporaryDir home;
    if (!home.isValid())
        failCheck(QStringLiteral("No private home folder for the fuzz target"));
    prepareTestEnvironment(home.path());
    // The fuzzer's own options stay away from Qt's argument parsing.
    static int applicationArgc = 1;
    static char* applicationArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication application(applicationArgc, applicationArgv);
    startTestApplication();
    standardHandler = qInstallMessageHandler(showCriticalMessagesOnly);
    return 0;
}
