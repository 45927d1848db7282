// What a person is typing is stored before the window acts on the project: a workspace
// switch, a toolbar command, a save and a close all see the typed text.

#include "app/documenttoolbaritems.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/segmentedcontrol.h"
#include "controls/vltoolbaritem.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "kit/strings.h"
#include "model/vlattachmentitem.h"
#include "tests/reports/reportlayouttestsupport.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/keyboard.h"
#include "tests/support/menupicker.h"
#include "tests/workspaces/inspectortestsupport.h"
#include "tests/workspaces/plantestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/plan/meetingpropsfields.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"
#include "workspaces/plan/vlmeetingpropsviewcontroller.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Serves the tests that type in the Plan workspace. typeInto() does nothing itself to store the
// text, so whatever a test does next is what has to store it.
class PlanTypingTest : public PlanWorkspaceTest
{
protected:
    MeetingPropsFields& fields() const { return plan().propsController().fields(); }
    DVUndoManager& undoManager() const { return window.document().undoManager(); }

    // Clicks into the field, its window active, and types the text in place of its own.
    void typeInto(QWidget& field, const QString& text)
    {
        QWidget* documentWindow = field.window();
        // A widget reports hasFocus() only while its window is the active one, so the window comes
        // first.
        if (!documentWindow->isActiveWindow()) {
            documentWindow->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(documentWindow));
        }
        QTest::mouseClick(&field, Qt::LeftButton);
        ASSERT_TRUE(field.hasFocus());
        pressKey(Qt::Key_A, Qt::ControlModifier);
        typeIntoFocusedField(text);
    }
    QToolButton& switcherSegment(int index) const
    {
        QWidget* switcher =
            window.controller().toolbarItemWithidentifier(documenttoolbar::navigation)->view();
        // The index counts from zero in the order findChildren() gives the buttons: 2 is the third
        // one. The list is a temporary but holds only pointers, so the button outlives it.
        return *switcher->findChildren<QToolButton*>().at(index);
    }
};

// Each field, left by each way out of the workspace: the text is stored, one undo step, and
// shows again on the way back.
TEST_F(PlanTypingTest, TextTypedInPlanIsStoredWhenTheWorkspaceIsLeft)
{
    const auto meeting = recordNamed(SampleProject::plannedMeeting);
    ASSERT_TRUE(meeting);
    struct Case
    {
        const char* name;
        // A function rather than a reference: it is called once the workspace and the meeting's
        // row are shown, and again after the way back, so it answers the field in use at that
        // time.
        std::function<QWidget&()> field;
        QString key;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"name by the switcher", [&]() -> QWidget& { return fields().nameField(); }, u"name"_s,
         [&] {
             // Segment 2, Alt+3 and the menu's Perform must all end on tab index 2, which the loop
             // checks.
             QTest::mouseClick(&switcherSegment(2), Qt::LeftButton);
         }},
        {"location by Alt+3", [&]() -> QWidget& { return fields().locationField(); }, u"location"_s,
         [] {
             pressKey(Qt::Key_3, Qt::AltModifier);
         }},
        {"agenda notes by the View menu",
         [&]() -> QWidget& { return plan().agendaController().agendaNotesField(); },
         u"agendaNotes"_s,
         [&] {
             // A failed ASSERT here leaves only the lambda; the loop's check of the tab index then
             // stops the test.
             ASSERT_TRUE(pickMainMenuItem(window.window(), {u"View"_s, u"Perform"_s}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.showWorkspace(1);
        ASSERT_TRUE(selectMeetingRow(meeting->name()));
        QCoreApplication::processEvents();
        const QString typed = u"Typed "_s + QString::fromLatin1(c.name);
        // Taken after the meeting is chosen, so that the difference later counts the typed text
        // alone.
        const qsizetype steps = undoManager().numberOfUndoActions();
        typeInto(c.field(), typed);

        c.leave();
        ASSERT_EQ(window.controller().selectedTabIndex(), 2);
        EXPECT_EQ(meeting->valueForKey(c.key).toString(), typed);
        QCoreApplication::processEvents();
        EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);

        window.showWorkspace(1);
        ASSERT_TRUE(selectMeetingRow(meeting->name()));
        QCoreApplication::processEvents();
        const QWidget& shown = c.field();
        // The static_cast checks nothing at run time: a case whose field is not a QLineEdit must
        // give a MeetingLocationField.
        const QString text = qobject_cast<const QLineEdit*>(&shown)
                                 ? static_cast<const QLineEdit&>(shown).text()
                                 : static_cast<const MeetingLocationField&>(shown).toPlainText();
        EXPECT_EQ(text, typed);
    }
}

// Send, from the toolbar and from the meetings list's options menu, makes the missing
// invitation with the location being typed; the stored location is an undo step of its own,
// before the invitation's.
TEST_F(PlanTypingTest, SendMakesTheInvitationWithTheLocationBeingTyped)
{
    Defaults::shared().setValue(u"KXDefaultEmailDelivery"_s, 2);
    Defaults::shared().setValue(u"KXDefaultAlwaysPreviewDocuments"_s, true);
    const auto meeting = recordNamed(SampleProject::plannedMeeting);
    ASSERT_TRUE(meeting);
    ASSERT_EQ(meeting->lastInvitation(), nullptr);
    struct Case
    {
        const char* name;
        // Differs between the cases, so the second cannot pass with the location the first one
        // stored.
        QString location;
        std::function<void()> send;
    };
    const Case cases[] = {
        {"toolbar", u"Room 7.42"_s,
         [&] {
             VLToolbarItem* item =
                 window.controller().toolbarItemWithidentifier(documenttoolbar::sendInvitations);
             ASSERT_TRUE(item && item->view()->isEnabled());
             QTest::mouseClick(item->view(), Qt::LeftButton);
         }},
        {"options menu", u"Room 8.01"_s,
         [&] {
             ASSERT_TRUE(pickMenuItem(
                 plan().meetingsMenu(),
                 {Strings::text(VLPlanController::stringsTable, u"SendMeetingInvitation"_s)}));
         }},
    };
    // Counts on across the cases: the toolbar's send must bring it to 1 and the menu's to 2, so a
    // send that shows no sheet, or two, fails.
    int sheets = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(selectMeetingRow(meeting->name()));
        QCoreApplication::processEvents();
        typeInto(fields().locationField(), c.location);

        c.send();
        ASSERT_EQ(mail.sheetShown, ++sheets);
        ASSERT_NE(meeting->lastInvitation(), nullptr);
        EXPECT_EQ(mail.sheetPdf, meeting->lastInvitation()->filePath());
        EXPECT_TRUE(pdfText(mail.sheetPdf).contains(c.location));
        EXPECT_EQ(fields().locationField().toPlainText(), c.location);

        QCoreApplication::processEvents();
        // One undo takes back the invitation alone. The location still standing after it shows
        // that it is an earlier step of its own, and with the invitation gone the next case has
        // one to make again.
        window.controller().undo(VLDocumentWindowController::UndoDirection::Undo);
        EXPECT_EQ(meeting->lastInvitation(), nullptr);
        EXPECT_EQ(meeting->location(), c.location);
    }
}

// The typed text is still in the title field when the helper returns; the tests then compare the
// entry it answers with what a command stored.
class PerformTypingTest : public InspectorTest
{
protected:
    // Opens the entry and types at the end of its title in the inspector.
    std::shared_ptr<VLMeetingEntry> typeAtTheEndOfTheTitle(const QString& entryTitle,
                                                           const QString& typed)
    {
        const auto shown = open(entryTitle);
        auto& title = control<RWExpandingTextField>(u"edtTitle"_s);
        focus(title);
        // The caret goes behind the stored title, so the text is added to it: "Print the badges"
        // and " early" make "Print the badges early".
        title.moveCursor(QTextCursor::End);
        typeIntoFocusedField(typed);
        return shown;
    }
};

TEST_F(PerformTypingTest, ControlSSavesTheTitleBeingTyped)
{
    const auto typedInto = typeAtTheEndOfTheTitle(u"Print the badges"_s, u" early"_s);
    ASSERT_TRUE(typedInto);
    // Typing alone has not marked the document as edited, so the title checked below can only come
    // from what Ctrl+S stores.
    ASSERT_FALSE(document().isDocumentEdited());
    // Made before the key press, or a save that ends within it would go uncounted.
    QSignalSpy saved(&document(), &DocumentBase::savingEnded);
    pressKey(Qt::Key_S, Qt::ControlModifier);
    // wait() sees only signals sent after it is called, so the count is looked at first; otherwise
    // it waits up to 20 seconds.
    ASSERT_TRUE(saved.count() > 0 || saved.wait(20000));
    EXPECT_EQ(typedInto->title(), u"Print the badges early"_s);
    EXPECT_FALSE(document().isDocumentEdited()) << "the save holds the title";
}

// Adding an entry, by the items menu's shortcut or the toolbar's add button, runs after the
// title being typed is stored in the entry it belongs to, not lost as the new entry shows.
TEST_F(PerformTypingTest, AddingAnEntryStoresTheTitleBeingTypedFirst)
{
    struct Case
    {
        const char* name;
        QString typed;
        std::function<void()> add;
    };
    const Case cases[] = {
        {"Ctrl+1", u" early"_s,
         [] {
             pressKey(Qt::Key_1, Qt::ControlModifier);
         }},
        {"add button", u" twice"_s,
         [&] {
             VLToolbarItem* item =
                 window.controller().toolbarItemWithidentifier(documenttoolbar::addItem);
             ASSERT_TRUE(item && item->view()->isEnabled());
             QTest::mouseClick(item->view(), Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto typedInto = typeAtTheEndOfTheTitle(u"Print the badges"_s, c.typed);
        ASSERT_TRUE(typedInto);
        // The stored title does not hold the typed text yet, so the two are joined here: "Print
        // the badges" and " early" in the first case. It is read anew each time because that case
        // changes a title.
        const QString expected = typedInto->title() + c.typed;
        // Counted anew for each case, since the case before has added an entry.
        const qsizetype entries = window.project().entries().size();
        c.add();
        nextEvent();
        ASSERT_EQ(window.project().entries().size(), entries + 1);
        EXPECT_NE(perform().currentEntry(), typedInto);
        EXPECT_EQ(typedInto->title(), expected);
        listAll();
    }
}

// Closing an otherwise unedited project with a title being typed asks whether to save it.
TEST_F(PerformTypingTest, ControlWAsksToSaveTheTitleBeingTyped)
{
    const auto typedInto = typeAtTheEndOfTheTitle(u"Print the badges"_s, u" early"_s);
    ASSERT_TRUE(typedInto);
    // Declared before the timer, whose handler refers to it, so it outlives the timer.
    bool asked = false;
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* review = waitForDialog<QMessageBox>(&window.window());
        // Without a dialog the flag stays false, and the check after the key press fails instead
        // of a null pointer being used.
        if (!review)
            return;
        asked = true;
        QTest::mouseClick(review->button(QMessageBox::Cancel), Qt::LeftButton);
    });
    // Started before the key press because the flag is read straight after it: the question has to
    // be answered while pressKey() is still running, by a timer that fires as soon as an event
    // loop turns.
    answer.start(0);
    pressKey(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(window.window().isVisible()) << "cancelled";
    // Cancelling stops the close, not the storing: the title keeps the typed text and the project
    // now counts as edited.
    EXPECT_EQ(typedInto->title(), u"Print the badges early"_s);
    EXPECT_TRUE(document().isDocumentEdited());
}

} // namespace
