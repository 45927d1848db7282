// The application's popovers as a keyboard user and a screen reader meet them: the feedback
// popover and the activity list.
#include "app/activity/vlactivitylistpopovercontroller.h"
#include "app/activity/vlactivitylistview.h"
#include "app/appdelegate.h"
#include "app/documentsession.h"
#include "app/feedback/feedbackkind.h"
#include "app/feedbackui/vlfeedbackpopovercontroller.h"
#include "app/tasks/vltasklist.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/kxpopover.h"
#include "controls/vltoolbaritem.h"
#include "controls/vlwindow.h"
#include "document/vldocument.h"
#include "faketask.h"
#include "kit/strings.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Lets one test body run against both popovers. The title is also the name a screen reader is
// expected to announce.
struct PopoverCase
{
    const char* name;
    // Opens the popover under the button and answers it.
    std::function<KXPopover*(QWidget& button, VLTaskList& tasks)> open;
    QString title;
};

void PrintTo(const PopoverCase& popover, std::ostream* out)
{
    *out << popover.name;
}

KXPopover* openFeedback(QWidget& button, VLTaskList& tasks)
{
    VLFeedbackPopoverController::showForButton(&button, feedback::Praise, tasks);
    return VLFeedbackPopoverController::sharedFeedbackController()->popover();
}

// The controller is shared and works on the task list given here; the fixture deletes it before
// that list goes.
KXPopover* openActivities(QWidget& button, VLTaskList& tasks)
{
    VLActivityListPopoverController* list =
        VLActivityListPopoverController::sharedActivityListController(tasks);
    list->showForButton(&button);
    return list->popover();
}

// False while nothing has the keyboard or the window is already gone, so it can be polled while a
// popover opens.
bool hasFocusIn(const QWidget* window)
{
    const QWidget* focused = QApplication::focusWidget();
    return focused && window && window->isAncestorOf(focused);
}

// A window whose field has the keyboard, with the button the popovers open under.
class ShellPopoverFixture : public ::testing::Test
{
protected:
    ShellPopoverFixture()
    {
        m_window.setGeometry(100, 100, 600, 400);
        auto* column = new QVBoxLayout(&m_window);
        m_field = new QLineEdit;
        m_button = new QPushButton(u"Open"_s);
        // The layout makes the window the parent of both widgets, so the raw pointers stay valid
        // for as long as m_window lives and need no delete.
        column->addWidget(m_field);
        column->addWidget(m_button);
        column->addStretch();
    }

    ~ShellPopoverFixture() override
    {
        // The shared controllers are deleted here, while the members they were shown with still
        // exist: members are destroyed after this body has run.
        delete VLFeedbackPopoverController::sharedFeedbackController();
        delete VLActivityListPopoverController::existingController();
        // Carries out pending deleteLater() calls now, instead of in the event loop of some later
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The assertions are here and not in the constructor because gtest's ASSERT macros return from
    // the function, which a constructor does not allow.
    void SetUp() override
    {
        m_window.show();
        // A widget has the focus only in the active window, so hasFocus() below would fail without
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        m_field->setFocus();
        ASSERT_TRUE(m_field->hasFocus());
    }

    VLTaskList m_tasks;
    QWidget m_window;
    QLineEdit* m_field;
    QPushButton* m_button;
};

// Adds the parameter to the fixture by multiple inheritance, which leaves the plain fixture free
// for the TEST_F tests below.
class ShellPopoverTest : public ShellPopoverFixture,
                         public ::testing::WithParamInterface<PopoverCase>
{};

TEST_P(ShellPopoverTest, TakesTheKeyboardClosesOnEscapeAndGivesTheKeyboardBack)
{
    // Closing may destroy the popover or its window. A QPointer then turns null, where a raw
    // pointer would dangle in the checks below.
    const QPointer<KXPopover> popover = GetParam().open(*m_button, m_tasks);
    ASSERT_TRUE(popover && popover->isShown());
    const QPointer<QWidget> popoverWindow = popover->popoverWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasFocusIn(popoverWindow); }));

    // Sent to whatever has the keyboard, as real typing would be, so that text escaping the
    // popover would show up in the field.
    QTest::keyClicks(QApplication::focusWidget(), u"Nice tour"_s);
    EXPECT_EQ(m_field->text(), u"") << "what the user types stays in the popover";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Hidden and deleted both count as closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popover || !popover->isShown(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_field->hasFocus(); }))
        << "the field that had the keyboard has it again";
}

TEST_P(ShellPopoverTest, ReadsAsADialogNamedAfterItsTitle)
{
    KXPopover* popover = GetParam().open(*m_button, m_tasks);
    ASSERT_TRUE(popover && popover->isShown());
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(popover->popoverWindow());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Dialog);
    EXPECT_EQ(accessible->text(QAccessible::Name), GetParam().title);
}

// The activity list is opened without tasks here, which is why its title is the one for no
// activities. Titles are looked up by key, so the test holds in whichever language is loaded.
INSTANTIATE_TEST_SUITE_P(
    Popovers, ShellPopoverTest,
    ::testing::Values(PopoverCase{"Feedback", openFeedback,
                                  Strings::text(u"VLFeedbackPopoverStrings"_s, u"WindowTitle"_s)},
                      PopoverCase{
                          "Activities", openActivities,
                          Strings::text(u"VLActivityListPopoverStrings"_s, u"NoActivities"_s)}),
    [](const auto& info) { return std::string(info.param.name); });

// The activity list keeps the keyboard: Tab goes from the row to its button, to the all-tasks
// button and round to the row, Shift+Tab the other way, and only Escape closes the list,
// giving the keyboard back.
TEST_F(ShellPopoverFixture, TheActivityListKeepsTheKeyboardUntilEscape)
{
    // One task gives one row and so a ring of three stops: the row, its button and the all-tasks
    // button.
    const auto task = std::make_shared<FakeTask>();
    m_tasks.addVLTask(task);
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        const QPointer<KXPopover> popover = openActivities(*m_button, m_tasks);
        VLActivityListPopoverController& list =
            *VLActivityListPopoverController::existingController();
        auto* rows = static_cast<VLActivityListView*>(list.tableView());
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows->hasFocus(); }));
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier set.
        const Qt::Key key = backwards ? Qt::Key_Backtab : Qt::Key_Tab;
        const Qt::KeyboardModifiers modifiers = backwards ? Qt::ShiftModifier : Qt::NoModifier;
        // From the row, one step forwards reaches the row's button and one step backwards the
        // all-tasks button, so the two checks below expect opposite answers.
        QTest::keyClick(rows, key, modifiers);
        EXPECT_EQ(list.button()->hasFocus(), backwards) << "the all-tasks button";
        EXPECT_EQ(rows->isButtonFocused(), !backwards) << "the row's button";
        // Two more steps complete the ring of three. They go to the widget that has the focus by
        // then, which is no longer the list when the all-tasks button has it.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        EXPECT_TRUE(rows->hasFocus() && !rows->isButtonFocused()) << "round to the row";
        EXPECT_TRUE(popover && popover->isShown());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popover || !popover->isShown(); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_field->hasFocus(); }));
        // Finishes deletions still pending from this pass before the next one opens the list
        // again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    m_tasks.abortAllTasks();
}

TEST_F(ShellPopoverFixture, EveryControlOfTheFeedbackPopoverHasAName)
{
    KXPopover* popover = openFeedback(*m_button, m_tasks);
    // Shows the popover a second time, now for a support request, so the controls examined are
    // those of that kind.
    VLFeedbackPopoverController::sharedFeedbackController()->showForButton(
        m_button, feedback::SupportRequest);
    const QList<QWidget*> widgets = popover->contentView()->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // Looks at controls that are visible and can be reached with Tab. The test is for the
        // TabFocus bit, which StrongFocus and WheelFocus contain as well.
        if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        EXPECT_FALSE(
            QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).isEmpty())
            << widget->metaObject()->className();
    }
}

// The window's feedback button pops up the kinds of feedback, which a screen reader finds
// below the button.
TEST(FeedbackButton, ScreenReadersFindTheKindsOfFeedbackBelowIt)
{
    AppDelegate delegate;
    delegate.session().newDocument();
    // The new document is the last in the session's list.
    auto* project = static_cast<VLDocument*>(delegate.session().documents().documents().back());
    auto& window = static_cast<VLDocumentWindowController&>(*project->controller());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.window()));
    QWidget* button = window.toolbarItemWithidentifier(u"VLFeedback"_s)->view();
    static_cast<QAbstractButton*>(button)->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));

    QStringList read;
    QAccessibleInterface* accessibleButton = QAccessible::queryAccessibleInterface(button);
    EXPECT_EQ(accessibleButton->role(), QAccessible::ButtonMenu);
    // The kinds sit two levels down: the button's children are menus, and their children are the
    // items.
    for (int index = 0; index < accessibleButton->childCount(); ++index) {
        QAccessibleInterface* menu = accessibleButton->child(index);
        for (int item = 0; item < menu->childCount(); ++item)
            read << menu->child(item)->text(QAccessible::Name);
    }
    const auto title = [](const QString& key) {
        return Strings::text(u"LocalizeableStrings"_s, key);
    };
    EXPECT_EQ(read, (QStringList{title(u"TellUsWhatYouLike"_s), title(u"TellUsWhatCanBeBetter"_s),
                                 title(u"SupportRequest"_s)}));
    // An open popup takes the input of the whole application, so it is closed before the next
    // test.
    QApplication::activePopupWidget()->hide();
}

} // namespace
