// The main of every test executable: the test environment (tests/support/testenvironment.h)
// around the application object, then the tests.
#include "tests/support/testenvironment.h"

#include "kit/privatetemporaryfolder.h"
#include "kit/workingfolders.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef VELMORA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace {

// Windows and widgets a test handed to deleteLater go with it, so a test program also runs
// whole in one process without an earlier test's window keeping the focus.
class DeferredDeletesAtTestEnd : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    prepareTestEnvironment(home.path());
    TestApplication app(argc, argv);
    startTestApplication();

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DeferredDeletesAtTestEnd);
    const int result = RUN_ALL_TESTS();
    // Under CTest every test runs as a process of its own; none leaves its temporary files
    // behind.
    kx::removePrivateTemporaryFolder();
    kx::removeProcessWorkingFolders();
    return result;
}
