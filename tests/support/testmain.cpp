// The main of every test executable: the test environment (tests/support/testenvironment.h)
// around the application object, then the tests.
#include "tests/support/testenvironment.h"

#include "kit/privatetemporaryfolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef VELMORA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    prepareTestEnvironment(home.path());
    TestApplication app(argc, argv);
    startTestApplication();

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Every test runs as a process of its own; none leaves its temporary files behind.
    kx::removePrivateTemporaryFolder();
    return result;
}
