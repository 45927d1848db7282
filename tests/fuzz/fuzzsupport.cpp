// Only critical messages are shown: readers log each oddity of an input, which would bury the
// fuzzer's own output.
#include "tests/fuzz/fuzzsupport.h"

#include "tests/support/testenvironment.h"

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
    static QTemporaryDir home;
    if (!home.isValid())
        qFatal("No private home folder for the fuzz target");
    prepareTestEnvironment(home.path());
    // The fuzzer's own options stay away from Qt's argument parsing.
    static int applicationArgc = 1;
    static char* applicationArgv[] = {(*argv)[0], nullptr};
    static QGuiApplication application(applicationArgc, applicationArgv);
    startTestApplication();
    standardHandler = qInstallMessageHandler(showCriticalMessagesOnly);
    return 0;
}
