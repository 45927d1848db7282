/*
 * Checks the meeting popover as the user meets it: opened beside the meetings table, reused for
 * another meeting, closed with its button, and used to choose a type or resend an invitation. Its
 * controller is a single shared object, reached through a static accessor that gives null once the
 * popover is done. The tests compare what the fields show with the meeting's record, the undo
 * history and the mail sheet's counts.
 */
#include "workspaces/plan/vlmeetingpopovercontroller.h"

#include "controls/kxpopoverbackgroundview.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "model/vlattachmentitem.h"
#include "tests/workspaces/plantestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/plan/meetingpropsfields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

class MeetingPopoverTest : public PlanWorkspaceTest
{
protected:
    // The controller is shared by the whole process, so a popover left open by one test would
    // still be there for the next.
    void TearDown() override
    {
        if (VLMeetingPopoverController* popover = VLMeetingPopoverController::sharedController())
            popover->hidePopover();
    }

    // The static call shows the popover, so the result is fetched from the shared accessor; it can
    // be null.
    VLMeetingPopoverController* show(const QString& name)
    {
        VLMeetingPopoverController::showForDocumentMeetingViewPreferredEdge(
            window.document(), recordNamed(name), &plan().meetingsTable(),
            KXPopoverBackgroundView::MaxXEdge);
        return VLMeetingPopoverController::sharedController();
    }
};

TEST_F(MeetingPopoverTest, ShowingAgainReusesTheOnePopoverUntilDone)
{
    // A guarded pointer, which turns null when the controller is deleted. That is how the end of
    // its life is seen below.
    QPointer<VLMeetingPopoverController> shown = show(SampleProject::plannedMeeting);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->popoverVisible());
    EXPECT_EQ(shown->fields().nameField().text(), SampleProject::plannedMeeting);

    // The same object must take on the second meeting, with its fields refilled.
    EXPECT_EQ(show(SampleProject::invitedMeeting), shown);
    EXPECT_EQ(shown->meeting(), recordNamed(SampleProject::invitedMeeting));
    EXPECT_EQ(shown->fields().nameField().text(), SampleProject::invitedMeeting);
    EXPECT_EQ(shown->durationField().text(), u"1 Hour"_s);
    EXPECT_TRUE(shown->invitationDateField().text().isEmpty());

    QTest::mouseClick(&shown->doneButton(), Qt::LeftButton);
    EXPECT_EQ(VLMeetingPopoverController::sharedController(), nullptr);
    // The accessor is null at once, but the object itself goes later, so the event loop has to run
    // until then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }));
    QPointer<VLMeetingPopoverController> again = show(SampleProject::plannedMeeting);
    EXPECT_TRUE(again);
}

// The popover wrote the type it was given even when the meeting had it, which made an undo
// step of nothing and an up-to-date invitation look out of date.
TEST_F(MeetingPopoverTest, ChoosingTheTypeTheMeetingHasWritesNothing)
{
    VLMeetingPopoverController* popover = show(SampleProject::invitedMeeting);
    ASSERT_NE(popover, nullptr);
    const auto meeting = popover->meeting();
    const quint64 changeCount = meeting->invitationChangeCount();
    const qsizetype steps = window.document().undoManager().numberOfUndoActions();
    QComboBox& types = popover->fields().typePopUp();
    // Qt emits activated even when the user picks the entry already shown, whereas setting the
    // same index in code emits nothing; the signal is therefore sent by hand.
    emit types.activated(types.currentIndex());
    EXPECT_EQ(meeting->invitationChangeCount(), changeCount);
    EXPECT_EQ(window.document().undoManager().numberOfUndoActions(), steps);
}

TEST_F(MeetingPopoverTest, ResendingMakesTheMissingInvitationAndMailsIt)
{
    Defaults::shared().setValue(u"KXDefaultEmailDelivery"_s, 2);
    Defaults::shared().setValue(u"KXDefaultAlwaysPreviewDocuments"_s, true);
    VLMeetingPopoverController* popover = show(SampleProject::plannedMeeting);
    ASSERT_NE(popover, nullptr);
    const auto meeting = popover->meeting();
    // The meeting must start without an invitation, or the click would not show that one is made.
    ASSERT_EQ(meeting->lastInvitation(), nullptr);

    QTest::mouseClick(&popover->resendInvitationButton(), Qt::LeftButton);
    ASSERT_NE(meeting->lastInvitation(), nullptr);
    EXPECT_EQ(mail.sheetShown, 1);
    // The sheet gets all of the meeting's recipients, and the new invitation as a PDF.
    EXPECT_EQ(mail.sheetRecipients, meeting->recipients());
    EXPECT_TRUE(mail.sheetPdf.endsWith(u".pdf"_s));
    EXPECT_TRUE(window.document().undoManager().canUndo()) << "the invitation was made with undo";
}

} // namespace
