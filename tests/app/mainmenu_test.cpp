/*
 * Drives the application's menu bar through a real delegate and its project windows: localised
 * titles, the reports submenu, workspace and undo commands, help pages and the news window. The
 * fixture collects presented errors and opened addresses in lists, so a test triggers an item and
 * then reads what came of it. An item's enabled state and title are brought up to date by
 * validateItems(), which has to be called after each change of focus, document or undo stack
 * before they are checked.
 */
#include "app/appdelegate.h"
#include "app/documentsession.h"
#include "app/mainmenu.h"
#include "app/shellmessages.h"
#include "app/vldocumentwindowcontroller.h"
#include "app/web/updatechecker.h"
#include "app/webui/kxnewswindowcontroller.h"
#include "app/webui/webservices.h"
#include "controls/kithooks.h"
#include "controls/kxmenu.h"
#include "controls/vlwindow.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/strings.h"
#include "tests/support/fakecommand.h"
#include "undo/dvundomanager.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Item = MainMenu::Item;

namespace {

TEST(MainMenu, TitlesAreLocalisedAndTheTableKeepsWhatItLacks)
{
    MainMenu menu;
    QMenu* file = menu.menus().front();
    // Added before complete(), so the localising pass meets a title without an entry and has to
    // leave it as it is.
    QAction* later = file->addAction(u"A Title No Table Has"_s);
    menu.complete();

    EXPECT_EQ(file->title(), Strings::text(u"MainMenuStrings"_s, u"File"_s));
    EXPECT_NE(file->title(), u"File") << "the table has the title";
    EXPECT_EQ(menu.item(Item::SaveAs)->text(), Strings::text(u"MainMenuStrings"_s, u"Save As…"_s));
    EXPECT_EQ(menu.item(Item::AssignToOtherReports)->text(),
              Strings::text(u"MainMenuStrings"_s, u"All Other Reports"_s))
        << "submenus are localised too";
    EXPECT_EQ(later->text(), u"A Title No Table Has");
}

TEST(MainMenu, TheAssignToSubmenuEndsWithTheThreeReportsOnlyOnce)
{
    MainMenu menu;
    menu.complete();
    // The second call must not append the reports again; the size check below fails if it does.
    menu.complete();

    QAction* assignTo = menu.item(Item::PrintInfoAssignTo);
    EXPECT_FALSE(assignTo->isEnabled());
    const QList<QAction*> items = assignTo->menu()->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_LT(kx::menuItemTag(*items[0]), 0);
    EXPECT_TRUE(items[1]->isSeparator());
    const QString reports[] = {u"DocumentTitleInvitation"_s, u"DocumentTitleMeetingMinutes"_s,
                               u"DocumentTitleMeetingEntries"_s};
    // Index 0 is an entry with a negative tag and index 1 the separator, so a report's index is
    // its tag plus 1: tag 2 is items[3] and takes its title from reports[1].
    for (int tag = 1; tag <= 3; ++tag) {
        EXPECT_EQ(kx::menuItemTag(*items[tag + 1]), tag);
        EXPECT_EQ(items[tag + 1]->text(),
                  Strings::text(u"LocalizeableStrings"_s, reports[tag - 1]));
        EXPECT_FALSE(items[tag + 1]->isEnabled());
    }
}

// The application's delegate with one project window in front.
class ShellFixture : public ::testing::Test
{
protected:
    ShellFixture()
    {
        // The delegate is already built when this body runs, so the lists hold only what is
        // reported after its construction.
        kx::setErrorPresenter([this](const KXError& error) { presented << error; });
        kx::setOpenUrlHook([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~ShellFixture() override
    {
        // Both hooks are global and capture this fixture. Members are destroyed in reverse order,
        // the two lists before the delegate, so a hook left in place could write into a dead list
        // while the delegate shuts down.
        kx::setErrorPresenter({});
        kx::setOpenUrlHook({});
    }

    // Takes the last document in the session's list as the new one. The casts are unchecked and
    // rely on newDocument() creating a VLDocument with a VLDocumentWindowController. Waiting for
    // activation matters because the tests expect commands to act on this window.
    VLDocumentWindowController& openProjectWindow()
    {
        delegate.session().newDocument();
        auto* project = static_cast<VLDocument*>(delegate.session().documents().documents().back());
        auto& controller = static_cast<VLDocumentWindowController&>(*project->controller());
        EXPECT_TRUE(QTest::qWaitForWindowActive(controller.window()));
        return controller;
    }

    MainMenu& menu() { return delegate.mainMenu(); }

    AppDelegate delegate;
    QList<KXError> presented;
    QList<QUrl> opened;
};

TEST_F(ShellFixture, EveryWindowShowsTheSameMenus)
{
    VLDocumentWindowController& first = openProjectWindow();
    VLDocumentWindowController& second = openProjectWindow();
    // The lists hold pointers, so they are equal only if both menu bars show the very same QAction
    // objects; equal copies would fail.
    EXPECT_EQ(first.window()->menuBar()->actions(), second.window()->menuBar()->actions());
    EXPECT_EQ(delegate.activeWindowController(), &second);
}

TEST_F(ShellFixture, WorkspaceCommandsDoNothingWithoutADocumentEvenWhenTheyAreReached)
{
    const QString paneWidth = u"VLPlanLeftPanelWidth"_s;
    // 999 differs from the 250 that a reset writes, so the stored value tells whether the reset
    // ran.
    Defaults::shared().setValue(paneWidth, 999);
    QAction* reset = menu().item(Item::ResetWorkspace);
    menu().validateItems();
    EXPECT_FALSE(reset->isEnabled());

    // A shortcut reaches the handler without the menu being validated again.
    reset->setEnabled(true);
    // QAction ignores trigger() while it is explicitly disabled, hence the enabling by hand. The
    // value staying at 999 then shows that the handler itself stops when there is no document.
    reset->trigger();
    EXPECT_EQ(Defaults::shared().integerValue(paneWidth), 999);

    openProjectWindow();
    menu().validateItems();
    EXPECT_TRUE(reset->isEnabled());
    reset->trigger();
    EXPECT_EQ(Defaults::shared().integerValue(paneWidth), 250);
}

TEST_F(ShellFixture, UndoGoesToTheFocusedTextFieldFirstThenToTheDocument)
{
    VLDocumentWindowController& controller = openProjectWindow();
    VLDocument& document = controller.document();
    // The group is closed before the menu is used, which makes the rename one complete undo step.
    document.undoManager().beginUndoGrouping();
    document.changeProjectValueForKey(u"Renamed"_s, u"name"_s);
    document.undoManager().endUndoGrouping();
    auto* field = new QLineEdit;
    controller.window()->setCentralWidget(field);
    field->show();
    ASSERT_TRUE(controller.window()->makeFirstResponder(field));
    QTest::keyClicks(field, u"typed"_s);

    QAction* undo = menu().item(Item::Undo);
    menu().validateItems();
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(field->text(), u"");
    EXPECT_EQ(document.project()->name(), u"Renamed");

    // The field has nothing left to undo, so validation now takes the title from the document's
    // undo manager and the next trigger reverts the rename. After that neither has a step left,
    // and the third validation disables the item.
    menu().validateItems();
    EXPECT_EQ(undo->text(), document.undoManager().undoMenuItemTitle());
    undo->trigger();
    EXPECT_NE(document.project()->name(), u"Renamed");
    menu().validateItems();
    EXPECT_FALSE(undo->isEnabled());
}

TEST_F(ShellFixture, UndoReachesATextEditorShownThroughAGraphicsView)
{
    VLDocumentWindowController& controller = openProjectWindow();
    auto* view = new QGraphicsView;
    auto* scene = new QGraphicsScene(view);
    view->setScene(scene);
    auto* editor = new QTextEdit;
    QGraphicsProxyWidget* proxy = scene->addWidget(editor);
    // The window's first responder is the view, while the editor is only the focus item of its
    // scene. Undo therefore has to be followed from the view through the proxy to the editor.
    scene->setFocusItem(proxy);
    controller.window()->setCentralWidget(view);
    view->show();
    ASSERT_TRUE(controller.window()->makeFirstResponder(view));
    QTest::keyClicks(editor, u"typed"_s);

    QAction* undo = menu().item(Item::Undo);
    menu().validateItems();
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(editor->toPlainText(), u"");
}

// One configured site, one help item and what triggering it leads to. Either opened holds the
// expected address and messageCode is 0, or opened is empty and messageCode is the expected error.
struct HelpCase
{
    const char* name;
    // Null makes the test remove the setting; any other value is stored as the setting.
    QString site;
    Item item;
    // Empty when a message is shown instead.
    QString opened;
    int messageCode;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the raw bytes of the struct.
void PrintTo(const HelpCase& help, std::ostream* out)
{
    *out << help.name;
}

class HelpPages : public ShellFixture, public ::testing::WithParamInterface<HelpCase>
{};

TEST_P(HelpPages, OpenBelowTheConfiguredSiteOnly)
{
    const HelpCase& help = GetParam();
    if (help.site.isNull())
        Defaults::shared().removeValue(u"VLWebServiceURL"_s);
    else
        Defaults::shared().setValue(u"VLWebServiceURL"_s, help.site);

    menu().item(help.item)->trigger();
    // Each branch also checks that the other list is empty, so a page opened along with a message
    // fails as well.
    if (help.opened.isEmpty()) {
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(presented.size(), 1);
        EXPECT_EQ(presented[0].domain(), shell::errorDomain);
        EXPECT_EQ(presented[0].code(), help.messageCode);
    } else {
        EXPECT_TRUE(presented.isEmpty());
        EXPECT_EQ(opened, QList<QUrl>{QUrl(help.opened)});
    }
}

TEST_F(ShellFixture, AHelpPageTheOpenerFailsToShowIsReported)
{
    // Without the fixture's hook the command goes through xdg-open, which the fake stands in for
    // and ends with exit code 3.
    kx::setOpenUrlHook({});
    FakeCommand xdgOpen(u"xdg-open"_s, u"VELMORA_FAKE_XDG_OPEN_EXIT"_s);
    qputenv("VELMORA_FAKE_XDG_OPEN_EXIT", "3"); // no application for the page
    Defaults::shared().setValue(u"VLWebServiceURL"_s, u"https://example.org"_s);
    menu().item(Item::Help)->trigger();
    EXPECT_EQ(xdgOpen.arguments(), QStringList{u"https://example.org/help/"_s});
    // The failure is known only once the command has ended, so events are handled until the
    // message arrives.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !presented.isEmpty(); }, 10000));
    // Unset before the fatal check below, which would leave the test at once and let the variable
    // reach later tests.
    qunsetenv("VELMORA_FAKE_XDG_OPEN_EXIT");
    ASSERT_EQ(presented.size(), 1);
    EXPECT_EQ(presented[0].code(), shell::PageNotOpened);
    EXPECT_TRUE(presented[0].localizedDescription().contains(u"https://example.org/help/"_s));
}

TEST_F(ShellFixture, ShowNewsShowsTheOneNewsWindowAndTheChecksFollowThePreferences)
{
    KXNewsWindowController* news = KXNewsWindowController::sharedController();
    ASSERT_TRUE(news);
    EXPECT_EQ(news, &delegate.webServices().news());
    EXPECT_TRUE(news->newsfeed().checkTimer()) << "the feed's checks start with the menu";
    menu().item(Item::ShowNews)->trigger();
    EXPECT_TRUE(news->isWindowVisible());
    // Without a web service the fetch of a first showing fails at once, quietly.
    ASSERT_TRUE(QTest::qWaitFor([news] { return !news->newsfeed().downloadActive(); }));
    EXPECT_TRUE(presented.isEmpty());

    ASSERT_TRUE(news->newsfeed().checkTimer());
    EXPECT_TRUE(delegate.webServices().updates().cycleTimer().isActive());
    Defaults::shared().setValue(KXNewsFeed::automaticChecksKey, false);
    Defaults::shared().setValue(UpdateChecker::automaticChecksKey, false);
    // Called by hand after both keys are written. The feed then gives up its timer, so
    // checkTimer() is null, while the update checker keeps its timer object and only stops it.
    delegate.userDefaultsDidChange();
    EXPECT_EQ(news->newsfeed().checkTimer(), nullptr);
    EXPECT_FALSE(delegate.webServices().updates().cycleTimer().isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Sites, HelpPages,
    ::testing::Values(
        HelpCase{"NotConfigured", {}, Item::Help, {}, shell::NoWebSite},
        HelpCase{"Empty", u""_s, Item::Faq, {}, shell::NoWebSite},
        HelpCase{"NotHttps", u"file:///etc"_s, Item::Help, {}, shell::WebSiteNotHttps},
        HelpCase{"Help", u"https://example.org"_s, Item::Help, u"https://example.org/help/"_s, 0},
        HelpCase{"ShortcutsBelowAPath", u"https://example.org/velmora/"_s, Item::Shortcuts,
                 u"https://example.org/velmora/shortcuts.aspx"_s, 0},
        HelpCase{"Faq", u"https://example.org"_s, Item::Faq, u"https://example.org/faq.aspx"_s, 0},
        HelpCase{"Support", u"https://example.org"_s, Item::ServiceAndSupport,
                 u"https://example.org/support.aspx"_s, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
