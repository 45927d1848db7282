/*
 * Checks the card that opens for a participant of a meeting: what it shows, what it stores, and
 * what becomes of it when its participant disappears. Tests open it through the participants
 * section, by selecting a row and asking to edit it, and reach its widgets through the card view.
 * Changes made there are verified on the meeting's records and on the document's undo stack. The
 * card is a shared controller that can close by itself, so it is fetched anew after an action that
 * may have removed its row.
 */
#include "workspaces/plan/vlmeetingparticipantpropscontroller.h"

#include "controls/kxmenu.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "document/vldocument.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"
#include "tests/support/menupicker.h"
#include "tests/workspaces/plantestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/common/meetingparticipantcardview.h"
#include "workspaces/common/participantcontactmenus.h"
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The planned meeting's participants, Anna Berg (the author, with picture, phone and
// address) and Ben Carter (no picture, no address, phone "+43 1 234 5679"), with the card of
// the row chosen open.
class ParticipantCardTest : public PlanWorkspaceTest
{
protected:
    // The undo stack is emptied last, so a test that finds canUndo() true knows that its own
    // action recorded the step.
    void SetUp() override
    {
        PlanWorkspaceTest::SetUp();
        meeting = recordNamed(SampleProject::plannedMeeting);
        ASSERT_TRUE(meeting);
        ASSERT_TRUE(selectMeetingRow(SampleProject::plannedMeeting));
        ASSERT_EQ(meeting->participants().size(), 2);
        undo().removeAllActions();
    }
    // Hides a card the test left open before the window goes, since the shared controller doesn't
    // belong to the fixture. It is null when no card is open.
    void TearDown() override
    {
        if (auto* card = PlanRowEditorPopover::sharedController<VLMeetingParticipantPropsController>())
            card->hidePopover();
        PlanWorkspaceTest::TearDown();
    }

public:
    VLMeetingParticipantsViewController& section() const
    {
        return plan().participantsController();
    }
    DVUndoManager& undo() const { return window.document().undoManager(); }
    VLMeetingParticipantPropsController* openCard(int row)
    {
        // Has to come before onEditParticipant(), which takes no row and works from the selection.
        section().selectRows({row});
        section().onEditParticipant();
        return PlanRowEditorPopover::sharedController<VLMeetingParticipantPropsController>();
    }

    std::shared_ptr<VLMeeting> meeting;
};

TEST_F(ParticipantCardTest, ShowsThePersonWithInitialsAndARoomyAddress)
{
    VLMeetingParticipantPropsController* card = openCard(1);
    ASSERT_TRUE(card);
    const auto ben = meeting->participants().at(1)->participant();
    MeetingParticipantCardView& view = card->cardView();
    EXPECT_EQ(view.nameLabel().text(), u"Ben Carter");
    EXPECT_EQ(view.phoneLabel().text(), ben->phone());
    // The expected picture is made from the same names and company. Both images are converted to
    // one format, so that a difference in format alone can't fail the comparison.
    const QImage initials = kx::makeDefaultImage(ben->firstName(), ben->lastName(), ben->company());
    EXPECT_EQ(view.pictureView().pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              initials.convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(view.addressLabel().text().isEmpty());
    // An empty address must not collapse its label, which keeps the minimum height.
    EXPECT_GE(view.addressLabel().height(), MeetingParticipantCardView::minimumAddressHeight);
    // Row 1 is the last of two, so there is a participant before it but none after.
    EXPECT_FALSE(card->nextButton().isEnabled());
    EXPECT_TRUE(card->priorButton().isEnabled());

    // Calling dials the number with its blanks as hyphens.
    ASSERT_TRUE(pickMenuItem(view.contactMenus().phoneMenu(),
                             {Strings::text(u"VLParticipantsViewStrings"_s, u"Call"_s)}));
    ASSERT_EQ(openedUrls.urls().size(), 1);
    EXPECT_EQ(openedUrls.urls().first().toString(), u"tel:+43-1-234-5679");

    // Without an author there is no card of one's own to send.
    window.project().setAuthor(nullptr);
    // Starts as null so that a missing item fails the assertion below, instead of the test passing
    // without having checked one.
    const QAction* sendMyCard = nullptr;
    for (const QAction* item : view.contactMenus().emailMenu().actions()) {
        if (kx::menuItemTag(*item) == ParticipantContactMenus::SendMyCard)
            sendMyCard = item;
    }
    ASSERT_TRUE(sendMyCard);
    // The rule is asked directly, so the menu need not be opened for its items to be updated.
    EXPECT_FALSE(view.contactMenus().validateMenuItem(*sendMyCard));
}

TEST_F(ParticipantCardTest, StoresChangedPresenceAndNotesOnceEach)
{
    VLMeetingParticipantPropsController* card = openCard(0);
    ASSERT_TRUE(card);
    MeetingParticipantCardView& view = card->cardView();
    const auto anna = meeting->participants().at(0);

    // The presence it already has is no change.
    emit view.statePopUp().activated(view.statePopUp().currentIndex());
    EXPECT_FALSE(undo().canUndo());

    // The item data holds the state as an int, hence the cast for findData(). Setting the index
    // from code doesn't emit activated(), which QComboBox keeps for a choice by the user, so the
    // test emits it itself.
    view.statePopUp().setCurrentIndex(view.statePopUp().findData(int(VLMeetingParticipant::AbsentUnexcused)));
    emit view.statePopUp().activated(view.statePopUp().currentIndex());
    EXPECT_EQ(anna->state(), VLMeetingParticipant::AbsentUnexcused);
    EXPECT_EQ(undo().undoActionName(),
              Strings::text(u"VLPerformViewStrings"_s, u"UndoParticipantState"_s));

    // The card is a window of its own and must be active before its notes field can report the
    // focus.
    QWidget* popover = view.notesField().window();
    popover->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(popover));
    view.notesField().setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&view] { return view.notesField().hasFocus(); }, 5000));
    QTest::keyClicks(&view.notesField(), u"Slides"_s);
    // Return inside the notes starts a new line and doesn't close the card. The text is checked
    // after Done is clicked.
    QTest::keyClick(&view.notesField(), Qt::Key_Return);
    QTest::keyClicks(&view.notesField(), u"Budget"_s);
    QTest::mouseClick(&card->doneButton(), Qt::LeftButton);
    EXPECT_EQ(anna->notes(), u"Slides\nBudget");
    EXPECT_EQ(undo().undoActionName(),
              Strings::text(u"VLPerformViewStrings"_s, u"UndoParticipantNotes"_s));
    // Takes back the notes alone. The presence keeps its new value, which shows that the two
    // changes are separate steps.
    undo().undo();
    EXPECT_TRUE(anna->notes().isEmpty());
    EXPECT_EQ(anna->state(), VLMeetingParticipant::AbsentUnexcused);
}

TEST_F(ParticipantCardTest, AfterAnUndoRemovedItsParticipantTheCardShowsNoOneWhoLeft)
{
    // Clara Diaz joins as the last row, a new Abel as the first.
    auto abel = std::make_shared<VLParticipant>();
    // The uid is taken from the project before the participant is added, because the project lists
    // its participants by uid. The display name is made after both names are set.
    abel->setUid(window.project().nextParticipantId());
    abel->setFirstName(u"Lena"_s);
    abel->setLastName(u"Abel"_s);
    abel->setProject(&window.project());
    abel->makeDisplayName();
    window.document().addParticipant(abel);
    std::shared_ptr<VLParticipant> diaz;
    // Looks through the whole project, as this person is not yet in the meeting. The pointer would
    // stay null if no one had that surname.
    for (const auto& [uid, participant] : window.project().participants()) {
        if (participant->lastName() == u"Diaz")
            diaz = participant;
    }
    struct Case
    {
        const char* name;
        std::shared_ptr<VLParticipant> joining;
        int row;
        // The row whose participant the card shows afterwards; none: it is closed.
        std::optional<int> shownRow;
    };
    // In the first case undo leaves rows 0 and 1, so row 2 is gone and the card closes. In the
    // second, row 0 still exists but now belongs to the participant who was first before, and the
    // card must show her.
    const Case cases[] = {{"the last row went", diaz, 2, std::nullopt},
                          {"another participant came to the row", abel, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(section().addParticipants({c.joining}));
        VLMeetingParticipantPropsController* card = openCard(c.row);
        ASSERT_TRUE(card);
        const auto joined = meeting->participants().at(c.row);
        ASSERT_EQ(card->participant(), joined);

        undo().undo();
        ASSERT_EQ(meeting->participants().size(), 2);
        // The earlier pointer may no longer be valid after the undo, so the controller is asked
        // for again. Null means that the card has closed.
        card = PlanRowEditorPopover::sharedController<VLMeetingParticipantPropsController>();
        if (!c.shownRow) {
            EXPECT_FALSE(card);
            continue;
        }
        ASSERT_TRUE(card);
        EXPECT_EQ(card->participant(), meeting->participants().at(*c.shownRow));
        EXPECT_EQ(card->cardView().nameLabel().text(), u"Anna Berg");
        card->hidePopover();
    }
}

} // namespace
