/*
 * Checks that project windows come back as they were left, across a quit, a later start or a close
 * and reopen. The end-to-end tests run one application delegate in an inner scope, let it store
 * its windows, then start a second one that shares only what is on disk. Others fire the delayed
 * save by hand, round-trip a store through its file, or feed the restorer damaged entries. Fake
 * workspaces stand in for the real ones throughout, so a test can set and read back a view state
 * directly.
 */
#include "app/appdelegate.h"
#include "app/documentsession.h"
#include "app/vldocumentwindowcontroller.h"
#include "app/windowrestoration.h"
#include "app/windowstatestore.h"
#include "controls/vlwindow.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "fakeworkspaces.h"
#include "tests/support/testfiles.h"
#include "tests/support/testtimers.h"
#include "undo/dvundomanager.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The view state keeps the selected tab under this key, next to the workspaces' own states. The
// JSON entries further down spell out the same key.
const QString tabKey = u"VLSelectedTabViewItemIndex"_s;

// Two saved projects in a folder of their own.
class RestorationTest : public ::testing::Test
{
protected:
    // The factory is installed before a test opens its first window. The packages keep the order
    // of the loop: index 0 is Harbour and index 1 is Bridge, which the tests rely on.
    RestorationTest()
    {
        WorkspaceFactory::install(makeFakeWorkspace);
        for (const QString& name : {u"Harbour"_s, u"Bridge"_s}) {
            VLDocument project;
            project.changeProjectValueForKey(name, u"name"_s);
            const QString path = folder.filePath(name + u".velmora"_s);
            EXPECT_TRUE(project.saveAs(path, nullptr));
            packages << path;
        }
    }
    // The factory is shared by the whole program, so an empty one is put back for the tests that
    // follow.
    ~RestorationTest() override { WorkspaceFactory::install({}); }

    // The path must belong to a document that is open in this delegate and has its window
    // controller. The casts hold because the session's documents here are projects.
    static VLDocumentWindowController& windowOf(const AppDelegate& delegate, const QString& path)
    {
        auto* document =
            static_cast<VLDocument*>(delegate.session().documents().documentForPath(path));
        EXPECT_NE(document, nullptr) << path.toStdString();
        return static_cast<VLDocumentWindowController&>(*document->controller());
    }

    // Sorted, so that a comparison does not depend on the order in which windows open. Bridge
    // therefore comes before Harbour, and the expected lists name package 1 first.
    static QStringList openPaths(DocumentSession& session)
    {
        QStringList paths;
        const QList<DocumentBase*> documents = session.documents().documents();
        for (const DocumentBase* document : documents)
            paths << document->filePath();
        paths.sort();
        return paths;
    }

    QTemporaryDir folder;
    QStringList packages;
};

TEST_F(RestorationTest, QuitWindowsReopenWithTheirTabsGeometryAndWorkspaceStates)
{
    // Both no smaller than a window's least size.
    const QRect harbourGeometry(20, 120, 770, 540);
    const QRect bridgeGeometry(10, 40, 780, 600);
    // One plain number and one typed index list, so that both kinds have to survive being written
    // and read.
    const QVariantMap planState{{u"meeting"_s, 4},
                                {u"rows"_s, QVariant::fromValue(QList<qint64>{1, 3})}};
    {
        // This delegate is gone before the next one is made, so whatever the second shows can only
        // have come from storage.
        AppDelegate delegate;
        delegate.openFiles(packages);
        VLDocumentWindowController& harbour = windowOf(delegate, packages[0]);
        VLDocumentWindowController& bridge = windowOf(delegate, packages[1]);
        harbour.showTabWithIndex(1);
        static_cast<FakeWorkspace&>(harbour.workspace(1)).shownState = planState;
        harbour.window()->setGeometry(harbourGeometry);
        bridge.showTabWithIndex(3);
        bridge.window()->setGeometry(bridgeGeometry);
        // Quitting both stores the windows and closes the documents; the next line checks that
        // none stays open.
        ASSERT_TRUE(delegate.requestQuit());
        EXPECT_TRUE(delegate.session().documents().documents().isEmpty());
    }

    AppDelegate delegate;
    // Starting with no files is what asks for the stored windows.
    delegate.start({});
    ASSERT_EQ(openPaths(delegate.session()), (QStringList{packages[1], packages[0]}));
    VLDocumentWindowController& harbour = windowOf(delegate, packages[0]);
    VLDocumentWindowController& bridge = windowOf(delegate, packages[1]);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(harbour.window()));
    EXPECT_EQ(harbour.selectedTabIndex(), 1);
    EXPECT_EQ(bridge.selectedTabIndex(), 3);
    EXPECT_EQ(harbour.window()->geometry(), harbourGeometry);
    EXPECT_EQ(bridge.window()->geometry(), bridgeGeometry);
    // The state is compared on the workspace itself and not on the stored map, so this also covers
    // the step that applies it when the tab is shown.
    const auto& plan = static_cast<FakeWorkspace&>(harbour.workspace(1));
    EXPECT_EQ(plan.shownState, planState) << "the shown workspace applied its state";
}

// A window reopened partly off screen, a maximized one reopened unmaximized, and a new window
// larger than a small screen.
TEST_F(RestorationTest, WindowsOpenWithinTheScreenAndMaximizedOnesReopenMaximized)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Derived from the screen, so the test suits any display: an area of 1280 by 800 gives 640 by
    // 400.
    QSize harbourSize(area.width() / 2, area.height() / 2);
    {
        AppDelegate delegate;
        delegate.openFiles(packages);
        QWidget* harbour = windowOf(delegate, packages[0]).window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(harbour));
        // A window would not take a size below its minimum. Raising the wanted size first keeps
        // the size comparison after reopening valid.
        harbourSize = harbourSize.expandedTo(harbour->minimumSize());
        // Its centre on the screen, its corner past it.
        harbour->setGeometry(
            QRect(area.bottomRight() - QPoint(harbourSize.width() / 3, harbourSize.height() / 3),
                  harbourSize));
        QWidget* bridge = windowOf(delegate, packages[1]).window();
        bridge->showMaximized();
        // Maximizing may take effect only after events are processed. Quitting sooner could store
        // the window as not maximized.
        ASSERT_TRUE(QTest::qWaitFor([bridge] { return bridge->isMaximized(); }));
        ASSERT_TRUE(delegate.requestQuit());
    }

    AppDelegate delegate;
    delegate.start({});
    QWidget* harbour = windowOf(delegate, packages[0]).window();
    QWidget* bridge = windowOf(delegate, packages[1]).window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(harbour));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bridge));
    // A window that has to move onto the screen is moved and not shrunk.
    EXPECT_EQ(harbour->size(), harbourSize);
    // The frame is checked and not just the contents, so the title bar and borders must fit as
    // well.
    EXPECT_TRUE(area.contains(harbour->frameGeometry()))
        << harbour->frameGeometry().x() << "," << harbour->frameGeometry().y() << " "
        << harbour->frameGeometry().width() << "x" << harbour->frameGeometry().height() << " in "
        << area.width() << "x" << area.height();
    EXPECT_TRUE(bridge->isMaximized());

    // The new project has no path to look it up by, so the loop finds it as the untitled one among
    // the two restored documents.
    delegate.session().newDocument();
    QWidget* added = nullptr;
    for (const DocumentBase* document : delegate.session().documents().documents()) {
        if (document->isUntitled())
            added = VLDocumentWindowController::windowOfDocument(*document);
    }
    ASSERT_TRUE(added);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(added));
    EXPECT_TRUE(area.contains(added->frameGeometry()));
}

TEST_F(RestorationTest, AChangedWindowIsWrittenOnceItsDelayEndsAndAClosedOneLeaves)
{
    AppDelegate delegate;
    delegate.openFiles(packages);
    QTimer& saveTimer = delegate.restoration().saveTimer();
    // Writes out what opening the two windows left pending, so the file holds both before one of
    // them is changed.
    ASSERT_TRUE(fireTimer(saveTimer));
    // A separate store on the same default file reads what was really written, independent of the
    // delegate's own objects.
    const WindowStateStore store(WindowStateStore::defaultFilePath());
    ASSERT_EQ(store.read().size(), 2);

    VLDocumentWindowController& bridge = windowOf(delegate, packages[1]);
    bridge.showTabWithIndex(2);
    EXPECT_TRUE(saveTimer.isActive()) << "a burst of changes is written once, later";
    ASSERT_TRUE(fireTimer(saveTimer));
    QList<WindowState> stored = store.read();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].documentPath, packages[1]) << "front-most first";
    // The new tab is in the file only after the timer fired, which ties the write to the end of
    // the delay.
    EXPECT_EQ(stored[0].viewState.value(tabKey).toInt(), 2);

    // Closing a document also schedules a write, which is why the timer can be fired again. Only
    // Harbour's entry is left after it.
    ASSERT_TRUE(delegate.session().documents().closeDocument(
        delegate.session().documents().documentForPath(packages[1])));
    ASSERT_TRUE(fireTimer(saveTimer));
    stored = store.read();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].documentPath, packages[0]);
}

TEST_F(RestorationTest, AStartWithFilesOrWithoutStoredWindowsReopensNothing)
{
    {
        AppDelegate delegate;
        // Leaves Harbour's window in storage, so the next start has something it could wrongly
        // reopen.
        delegate.openFiles({packages[0]});
        ASSERT_TRUE(delegate.requestQuit());
    }
    AppDelegate delegate;
    // Naming a file takes the place of restoring: Bridge opens alone although Harbour is stored.
    delegate.start({packages[1]});
    EXPECT_EQ(openPaths(delegate.session()), QStringList{packages[1]});

    ASSERT_TRUE(delegate.requestQuit());
    // The quit just above stored Bridge's window, so the file has to go before a start can find
    // nothing to restore.
    ASSERT_TRUE(QFile::remove(WindowStateStore::defaultFilePath()));
    AppDelegate empty;
    empty.start({});
    const QList<DocumentBase*> documents = empty.session().documents().documents();
    ASSERT_EQ(documents.size(), 1);
    EXPECT_TRUE(documents[0]->isUntitled()) << "a new project, as without restoration";
}

// Opened again, while the application runs or at a later start that names the file.
TEST_F(RestorationTest, AClosedProjectOpensAgainInTheStateItsWindowClosedIn)
{
    {
        AppDelegate delegate;
        delegate.openFiles(packages);
        VLDocumentWindowController& bridge = windowOf(delegate, packages[1]);
        bridge.showTabWithIndex(2);
        bridge.window()->showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&bridge] { return bridge.window()->isMaximized(); }));
        DocumentController& documents = delegate.session().documents();
        // Only this document closes while the application and Harbour's window stay, so the state
        // must be kept at the close and not just at a quit.
        ASSERT_TRUE(documents.closeDocument(documents.documentForPath(packages[1])));

        delegate.openFiles({packages[1]});
        VLDocumentWindowController& reopened = windowOf(delegate, packages[1]);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(reopened.window()));
        EXPECT_TRUE(reopened.window()->isMaximized());
        EXPECT_EQ(reopened.selectedTabIndex(), 2);
        // Quits with Bridge reopened, so the start below finds the tab and the maximized state
        // through the file alone.
        ASSERT_TRUE(delegate.requestQuit());
    }

    AppDelegate delegate;
    delegate.start({packages[1]});
    VLDocumentWindowController& bridge = windowOf(delegate, packages[1]);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bridge.window()));
    EXPECT_TRUE(bridge.window()->isMaximized());
    EXPECT_EQ(bridge.selectedTabIndex(), 2);
}

TEST(WindowStateStore, KeepsTheKindsOfAViewState)
{
    QTemporaryDir folder;
    const WindowStateStore store(folder.filePath(u"windows.json"_s));
    // One value of each kind a view state may hold, plus a negative position, as a window partly
    // left of the screen has. The nested map stands for one workspace's state.
    const WindowState window{
        u"/projects/Harbour.velmora"_s,
        QRect(-20, 30, 800, 600),
        true,
        {{tabKey, 2},
         {u"FakePerform"_s,
          QVariantMap{{u"filter"_s, u"open"_s},
                      {u"width"_s, 250.5},
                      {u"collapsed"_s, false},
                      {u"entries"_s, QVariant::fromValue(QList<qint64>{2, 5, 8})}}}}};
    ASSERT_TRUE(store.write({window}));

    const QList<WindowState> read = store.read();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].documentPath, window.documentPath);
    EXPECT_EQ(read[0].geometry, window.geometry);
    EXPECT_TRUE(read[0].maximized);
    const QVariantMap perform = read[0].viewState.value(u"FakePerform"_s).toMap();
    // JSON has a single kind of array, so the reader must turn it back into a list of whole
    // numbers of this exact type for the workspace to get its rows.
    EXPECT_EQ(perform.value(u"entries"_s).value<QList<qint64>>(), (QList<qint64>{2, 5, 8}));
    EXPECT_EQ(perform.value(u"width"_s).toDouble(), 250.5);
    // The type is checked because toBool() would also give false for a missing value.
    EXPECT_EQ(perform.value(u"collapsed"_s).typeId(), QMetaType::Bool);
    EXPECT_EQ(perform.value(u"filter"_s).toString(), u"open");
    // What the store reads back must pass the same check that guards reopening, or a state just
    // written would be refused at the next start.
    EXPECT_TRUE(VLDocumentWindowController::canRestoreViewState(read[0].viewState));
}

// One damaged store file. Either the entry is set beside a good one, or the raw bytes make up the
// whole file.
struct BadEntryCase
{
    const char* name;
    // The stored entry of the second project, with %1 for its path; empty when the file holds
    // the bytes below instead.
    const char* entry;
    // Null means that the entry is used.
    const char* fileBytes = nullptr;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const BadEntryCase& bad, std::ostream* out)
{
    *out << bad.name;
}

// Adds the parameter to the fixture, so each case gets its own folder with the two saved projects.
class BadStoredWindow : public RestorationTest, public ::testing::WithParamInterface<BadEntryCase>
{};

TEST_P(BadStoredWindow, RestoresNothingOfItsEntryAndTheOthersOpen)
{
    const BadEntryCase& bad = GetParam();
    const QString geometry =
        uR"("geometry": {"x": 10, "y": 10, "width": 500, "height": 400, "maximized": false})"_s;
    // A valid entry for Harbour, put first in the list. If it still opens, the damaged entry after
    // it was skipped on its own. Both arguments are filled in by one call, so a percent sign
    // inside the path is not taken for a placeholder.
    const QString good =
        uR"({"path": "%1", %2, "VLViewState": {"VLSelectedTabViewItemIndex": 1}})"_s.arg(
            packages[0], geometry);
    const QString storePath = folder.filePath(u"windows.json"_s);
    const QByteArray bytes =
        bad.fileBytes ? QByteArray(bad.fileBytes)
                      : (uR"({"windows": [%1, )"_s.arg(good) +
                         QString::fromUtf8(bad.entry).arg(packages[1], geometry) + u"]}"_s)
                            .toUtf8();
    ASSERT_TRUE(writeFile(storePath, bytes));

    // The session and the restorer are used without an application delegate, and the store is
    // given its own path, so the default file plays no part.
    DocumentSession session;
    WindowRestoration(WindowStateStore(storePath)).reopenWindows(session);
    // A file that cannot be read as a list of windows opens nothing. A single bad entry costs just
    // itself, so Harbour alone remains.
    EXPECT_EQ(openPaths(session), bad.fileBytes ? QStringList() : QStringList{packages[0]});
}

// Each entry spoils one thing and is otherwise well formed, so a case fails for the reason in its
// name. The tab index 4 is one past the last tab the tests above restore, while 1.5 and "1" have
// the wrong kind. The final function turns the names into test names, which is why they are unique
// and hold only letters.
INSTANTIATE_TEST_SUITE_P(
    Entries, BadStoredWindow,
    ::testing::Values(
        BadEntryCase{"PathNotAString", R"({"path": 7, "name": "%1", %2, "VLViewState": {}})"},
        BadEntryCase{"NoGeometry", R"({"path": "%1", "VLViewState": {}})"},
        BadEntryCase{"GeometryAsTexts",
                     R"({"path": "%1", "geometry": {"x": "10", "y": 10, "width": 500,
                         "height": 400, "maximized": false}, "VLViewState": {}})"},
        BadEntryCase{"ZeroWidth",
                     R"({"path": "%1", "geometry": {"x": 10, "y": 10, "width": 0,
                         "height": 400, "maximized": false}, "VLViewState": {}})"},
        BadEntryCase{"ViewStateAList", R"({"path": "%1", %2, "VLViewState": [1, 2]})"},
        BadEntryCase{"TabIndexFour",
                     R"({"path": "%1", %2, "VLViewState": {"VLSelectedTabViewItemIndex": 4}})"},
        BadEntryCase{"TabIndexAsText",
                     R"({"path": "%1", %2, "VLViewState": {"VLSelectedTabViewItemIndex": "1"}})"},
        BadEntryCase{"TabIndexFraction",
                     R"({"path": "%1", %2, "VLViewState": {"VLSelectedTabViewItemIndex": 1.5}})"},
        BadEntryCase{"WorkspaceStateAText",
                     R"({"path": "%1", %2, "VLViewState": {"FakePlan": "x"}})"},
        BadEntryCase{"NullInsideAState",
                     R"({"path": "%1", %2, "VLViewState": {"FakePlan": {"meeting": null}}})"},
        BadEntryCase{"IndexSetOfTexts",
                     R"({"path": "%1", %2, "VLViewState": {"FakePlan": {"rows": ["a"]}}})"},
        BadEntryCase{
            "DocumentGone",
            R"({"path": "%1.gone", %2, "VLViewState": {"VLSelectedTabViewItemIndex": 2}})"},
        BadEntryCase{"UnreadableBytes", "", "\x89PNG\r\n\x1a\n{\"windows\": [\xff\xfe"},
        BadEntryCase{"WindowsNotAList", "", R"({"windows": {"path": "x"}})"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
