/*
 * Exercises the attachment, agenda item, meeting date and participant popovers of the Perform
 * workspace against a sample project. The tests open a popover through its showForDocument, work
 * its widgets or call its handlers, and then compare the model record, the number of undo steps
 * and the name of the last one. A popover class keeps one shared controller while it is shown, so
 * showing it again retargets that controller and hiding it empties the shared slot. That state
 * outlives a test body, which is why the fixture hides the popovers before the base class tears
 * down.
 */
#include "controls/kxdatepicker.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/kxpopoverwindow.h"
#include "controls/touchbar.h"
#include "controls/vlpopover.h"
#include "document/vlproject.h"
#include "kit/vlcommon.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"
#include "tests/support/notificationrecorder.h"
#include "tests/support/sampleproject.h"
#include "tests/workspaces/performtestsupport.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/common/participantcontactmenus.h"
#include "workspaces/perform/vlagendaitempropscontroller.h"
#include "workspaces/perform/vlattachmentpropscontroller.h"
#include "workspaces/perform/vlmeetingdateviewcontroller.h"
#include "workspaces/perform/vlparticipantpropscontroller.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr unsigned rightEdge = KXPopoverBackgroundView::MaxXEdge;

// Adds short ways to the sample records that the popovers show, and closes the popovers after a
// test. The record getters return null when the sample project has no match, so a test asserts on
// them before it reads a value.
class PerformPopoversTest : public PerformCommandsTest
{
protected:
    void TearDown() override
    {
        // The popovers go first because they were opened on the fixture's document and anchored to
        // its widgets. TearDown also runs after a failed ASSERT has left the test body early, so
        // the next test does not start with an open popover.
        hideAll();
        PerformCommandsTest::TearDown();
    }
    static void hideAll()
    {
        // The shared controller is null while no popover of the class is shown, so it is checked
        // before hiding.
        if (auto* shown = SharedPopoverController::sharedController<VLAttachmentPropsController>())
            shown->hidePopover();
        if (auto* shown = SharedPopoverController::sharedController<VLAgendaItemPropsController>())
            shown->hidePopover();
        if (auto* shown = SharedPopoverController::sharedController<VLMeetingDateViewController>())
            shown->hidePopover();
        if (auto* shown = SharedPopoverController::sharedController<VLParticipantPropsController>())
            shown->hidePopover();
        // Runs the pending deleteLater calls of all receivers now. Without this, a released
        // controller could still exist while the base class takes the window and document down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget* anchor() const { return &perform().entriesTable(); }
    // Tests note this count first and compare differences with it, so steps already on the stack
    // do not matter.
    qsizetype undoSteps() const { return undoManager().numberOfUndoActions(); }

    // Takes the first attachment of the first meeting that has one, in the order in which the
    // project holds its meetings.
    std::shared_ptr<VLAttachmentItem> meetingAttachment() const
    {
        for (const auto& [uid, shown] : window.project().meetings()) {
            if (!shown->attachments().isEmpty())
                return shown->attachments().first();
        }
        return nullptr;
    }
    // The index counts through the attachments of all entries put together. If the first entry has
    // one attachment and the second has two, index 1 is the first attachment of the second entry.
    std::shared_ptr<VLAttachmentItem> entryAttachment(int index = 0) const
    {
        QList<std::shared_ptr<VLAttachmentItem>> found;
        for (const auto& [uid, shown] : window.project().entries())
            found << shown->attachments();
        // QList::value gives a null pointer for an index past the end, where at() would assert.
        return found.value(index);
    }
    std::shared_ptr<VLMeetingAgendaItem> agendaItem() const
    {
        const auto invited = meeting(SampleProject::invitedMeeting);
        return invited && !invited->agendaItems().isEmpty() ? invited->agendaItems().first()
                                                            : nullptr;
    }
    // Null both when the meeting is missing and when the index is past its last participant.
    std::shared_ptr<VLMeetingParticipant> meetingParticipant(int index = 0) const
    {
        const auto invited = meeting(SampleProject::invitedMeeting);
        return invited ? invited->participants().value(index) : nullptr;
    }
    // The reference is to the shared controller, so a second call while a card is shown gives the
    // same object with another participant. Do not use it after the card was hidden.
    VLParticipantPropsController& showCard(const std::shared_ptr<VLMeetingParticipant>& shown)
    {
        return *VLParticipantPropsController::showForDocument(document(), shown, anchor(),
                                                              rightEdge);
    }
    // The user types the text into the field and leaves it.
    static void commit(MeetingLocationField& field, const QString& text)
    {
        // Qt gives a widget the keyboard focus only in an active window, so the window has to be
        // active before setFocus can be checked. A failed ASSERT here leaves this helper alone;
        // the calling test goes on.
        field.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return field.window()->isActiveWindow(); }));
        field.setFocus();
        ASSERT_TRUE(field.hasFocus());
        // With everything selected, the typed text replaces the old one. For an empty text no key
        // is sent, so the check below then holds only if the field was empty already.
        field.selectAll();
        QTest::keyClicks(&field, text);
        ASSERT_EQ(field.toPlainText(), text);
        // Emitted by hand, so the commit does not depend on where the focus goes next. The event
        // loop then turns before the caller counts undo steps.
        emit field.editingFinished();
        nextEvent();
    }
};

// Runs the same edits on an attachment of a meeting and on one of an entry. The two differ in the
// notification that the document posts, which shows that the change took the way of the right
// parent.
TEST_F(PerformPopoversTest, AttachmentChangesGoThroughTheOperationOfTheParentsKind)
{
    const struct
    {
        const char* parent;
        std::shared_ptr<VLAttachmentItem> attachment;
        QString notification;
    } cases[] = {
        {"meeting", meetingAttachment(), u"VLMeetingAttachmentItemPropsDidChanged"_s},
        {"entry", entryAttachment(), u"VLEntryAttachmentItemPropsDidChanged"_s},
    };
    for (const auto& [parent, attachment, notification] : cases) {
        SCOPED_TRACE(parent);
        ASSERT_TRUE(attachment);
        auto* popover = VLAttachmentPropsController::showForDocument(document(), attachment,
                                                                     anchor(), rightEdge);
        EXPECT_EQ(popover->nameLabel().text(), attachment->title());
        // Recording starts after the popover is open, so the list below holds what the click
        // caused and nothing from the opening.
        NotificationRecorder posted(&document());
        // The old value is read from the model, so the test works whichever way the sample
        // attachment is set.
        const bool included = attachment->includeInEmails();
        const qsizetype steps = undoSteps();
        popover->includeInMailsBox().click();
        nextEvent();
        EXPECT_EQ(attachment->includeInEmails(), !included);
        EXPECT_EQ(undoSteps(), steps + 1);
        // Both parents use the same undo name, taken from the strings of the meeting attachments,
        // for an entry's attachment too.
        EXPECT_EQ(undoManager().undoActionName(),
                  Strings::text(u"VLMeetingAttachmentsViewStrings"_s,
                                u"UndoChangeAttachmentIncludeInAttachments"_s));
        // Compares the whole list, so a second notification or one of the other parent's kind
        // fails as well.
        EXPECT_EQ(posted.names(), QStringList{notification});

        // The description it has already writes nothing; another one is one step.
        commit(popover->notesField(), attachment->notes());
        // Still one step, the one from the checkbox: committing unchanged notes must not put an
        // empty step on the undo stack.
        EXPECT_EQ(undoSteps(), steps + 1);
        commit(popover->notesField(), u"Signed copy"_s);
        EXPECT_EQ(attachment->notes(), u"Signed copy"_s);
        EXPECT_EQ(undoSteps(), steps + 2);
        EXPECT_EQ(undoManager().undoActionName(),
                  Strings::text(u"VLMeetingAttachmentsViewStrings"_s,
                                u"UndoChangeAttachmentDescription"_s));
        // Hidden here so that the next case opens its popover anew instead of retargeting this
        // one.
        popover->hidePopover();
    }
}

// Follows one popover through a change of attachment and anchor, a refused close request and the
// Escape key.
TEST_F(PerformPopoversTest, AttachmentPopoverIsRetargetedAndClosesOnEscapeOnly)
{
    const auto first = entryAttachment(0);
    const auto second = entryAttachment(1);
    ASSERT_TRUE(first && second);
    auto* popover =
        VLAttachmentPropsController::showForDocument(document(), first, anchor(), rightEdge);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover->popoverVisible(); }));
    EXPECT_NE(QApplication::focusWidget(), &popover->notesField()) << "no field takes the keys";
    // Showing the second attachment at another anchor has to return the same controller, now
    // filled with the new record.
    EXPECT_EQ(VLAttachmentPropsController::showForDocument(document(), second,
                                                           &perform().filtersTable(), rightEdge),
              popover);
    EXPECT_EQ(popover->attachmentItem(), second);
    EXPECT_EQ(popover->nameLabel().text(), second->title());

    // A plain close request is turned down: the popover stays visible and remains the shared one.
    popover->popover().performClose();
    EXPECT_TRUE(popover->popoverVisible());
    EXPECT_EQ(SharedPopoverController::sharedController<VLAttachmentPropsController>(), popover);

    // The key goes to the popover's window itself, because no field inside has the focus. The
    // result is waited for, since closing may end after the key event returns.
    QTest::keyClick(popover->popover().popoverWindow(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return !SharedPopoverController::sharedController<VLAttachmentPropsController>(); }));
}

// Closes the agenda item popover once with its button and once with the touch bar, and expects the
// same end from both: the shared slot is empty at once and the controller is destroyed soon after.
TEST_F(PerformPopoversTest, DoneAndTheTouchBarCloseAndReleaseThePopover)
{
    for (const bool touchBar : {false, true}) {
        SCOPED_TRACE(touchBar);
        auto* popover = VLAgendaItemPropsController::showForDocument(document(), agendaItem(),
                                                                     anchor(), rightEdge);
        // A QPointer turns null when its object is destroyed, so it can be asked after the popover
        // closed, when the plain pointer may dangle.
        const QPointer<VLAgendaItemPropsController> guard(popover);
        if (touchBar) {
            const auto bar = popover->makeTouchBar();
            EXPECT_EQ(bar->defaultItemIdentifiers(),
                      (QStringList{VLAgendaItemPropsController::doneItemIdentifier,
                                   TouchBar::otherItemsProxyItemIdentifier}));
            // The cast gives null if the item is missing or of another type, and the assertion
            // stops the test before the tap.
            auto* done = dynamic_cast<TouchBarButtonItem*>(
                bar->itemForIdentifier(VLAgendaItemPropsController::doneItemIdentifier));
            ASSERT_TRUE(done);
            done->tap();
        } else {
            popover->doneButton().click();
        }
        EXPECT_FALSE(SharedPopoverController::sharedController<VLAgendaItemPropsController>());
        EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
    }
}

TEST_F(PerformPopoversTest, PopoversCloseWhenTheirDocumentGoes)
{
    // A separate document is used so that it can be destroyed while the fixture's own one stays
    // whole.
    auto other = std::make_unique<VLDocument>();
    auto meeting = std::make_shared<VLMeeting>();
    other->addMeeting(meeting);
    auto* date = VLMeetingDateViewController::showForDocument(*other, meeting, anchor(), rightEdge);
    const QPointer<VLMeetingDateViewController> guard(date);
    // The test still holds the meeting here, so the popover closes because the document goes, not
    // because its record died.
    other.reset();
    EXPECT_FALSE(SharedPopoverController::sharedController<VLMeetingDateViewController>());
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
}

// Covers the two things this popover adds to a record: notes written as undo steps, and a title
// label that grows with its text.
TEST_F(PerformPopoversTest, AgendaItemNotesAndTitleHeight)
{
    const auto item = agendaItem();
    ASSERT_TRUE(item);
    auto* popover =
        VLAgendaItemPropsController::showForDocument(document(), item, anchor(), rightEdge);
    // A short title must reach the minimum height but stay below two lines. With a line spacing of
    // 16, for example, the label has to be lower than 32.
    const int oneLine = popover->titleLabel().height();
    EXPECT_GE(oneLine, VLAgendaItemPropsController::minimumTitleHeight);
    EXPECT_LT(oneLine, 2 * popover->titleLabel().fontMetrics().lineSpacing());
    EXPECT_EQ(popover->titleLabel().text(), item->title());
    EXPECT_NE(QApplication::focusWidget(), &popover->notesField());

    const qsizetype steps = undoSteps();
    commit(popover->notesField(), item->notes());
    EXPECT_EQ(undoSteps(), steps) << "the same notes write nothing";
    commit(popover->notesField(), u"Ask the supplier"_s);
    EXPECT_EQ(item->notes(), u"Ask the supplier"_s);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(),
              Strings::text(u"VLMeetingAgendaViewStrings"_s, u"UndoAgendaItemNotes"_s));

    // A long title takes several lines.
    item->setTitle(u"A title long enough to need more than one line in the popover "_s
                   u"of the agenda item, and then some more words"_s);
    // The title was set on the item directly, not through the document, so the popover is given
    // the same item again to lay its label out anew.
    popover->setAgendaItem(item);
    EXPECT_GE(popover->titleLabel().height(),
              2 * popover->titleLabel().fontMetrics().lineSpacing());
}

// Goes through the three outcomes of a date edit: an empty date is refused with a beep, an equal
// one is ignored, and a new one becomes a single undo step.
TEST_F(PerformPopoversTest, MeetingDatePickerRevertsEmptyDatesAndFollowsUndo)
{
    const auto shown = meeting(SampleProject::plannedMeeting);
    ASSERT_TRUE(shown);
    const QDateTime start = shown->start();
    auto* popover =
        VLMeetingDateViewController::showForDocument(document(), shown, anchor(), rightEdge);
    KXDatePicker& picker = popover->datePicker();
    EXPECT_EQ(picker.objectValue(), start);
    const qsizetype steps = undoSteps();

    const int beepsBefore = beeps.count();
    // A null QDateTime plays the emptied field. The handler is called by hand after the value is
    // set, here and below.
    picker.setObjectValue(QDateTime());
    popover->onDateDidChange();
    EXPECT_EQ(beeps.count(), beepsBefore + 1);
    EXPECT_EQ(picker.objectValue(), start);
    // The picker holds the old start again, so this call must write nothing. The count also proves
    // that the refused empty date left no step behind.
    popover->onDateDidChange();
    EXPECT_EQ(undoSteps(), steps) << "the same start changes nothing";

    const QDateTime later = start.addDays(1);
    picker.setObjectValue(later);
    popover->onDateDidChange();
    nextEvent();
    EXPECT_EQ(shown->start(), later);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(),
              Strings::text(u"VLMeetingDateViewStrings"_s, u"UndoMeetingStartChange"_s));
    // Undone on the manager, without touching the popover, so the picker has to follow the model
    // by itself.
    undoManager().undo();
    EXPECT_EQ(picker.objectValue(), start) << "the undo shows in the picker";
}

TEST_F(PerformPopoversTest, CardShowsInitialsWithoutPictureAndGrowsForLongAddresses)
{
    const auto shown = meetingParticipant();
    ASSERT_TRUE(shown && shown->participant());
    VLParticipant& person = *shown->participant();
    // Without a picture, the card falls back to an image made from the names and the company. The
    // address parts are cleared too, for the height check below.
    person.setImage(QImage());
    person.setFirstName(u"Anna"_s);
    person.setLastName(u"Berg"_s);
    person.setStreet(QString());
    person.setZip(QString());
    person.setCity(QString());
    person.setCountry(QString());
    VLParticipantPropsController& card = showCard(shown);
    const QImage initials = kx::makeDefaultImage(u"Anna"_s, u"Berg"_s, person.company());
    // Both images are brought to one pixel format, and the expected one also passes through a
    // QPixmap, because images of different formats would not compare equal even when they look the
    // same.
    EXPECT_EQ(card.pictureView().pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              QPixmap::fromImage(initials.scaled(card.pictureView().size(), Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation))
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(card.addressLabel().height(), VLParticipantPropsController::minimumAddressHeight);

    person.setStreet(u"Ringstraße 1"_s);
    person.setZip(u"1010"_s);
    person.setCity(u"Wien"_s);
    person.setCountry(u"Österreich"_s);
    card.setParticipant(shown);
    // Two line breaks mean three lines of text, which is where the factor 3 below comes from. At a
    // line spacing of 16 the label must be at least 48 high.
    ASSERT_EQ(person.displayAddress().count(u'\n'), 2);
    EXPECT_GE(card.addressLabel().height(), 3 * card.addressLabel().fontMetrics().lineSpacing());
}

TEST_F(PerformPopoversTest, CardMenusActOnThePersonShown)
{
    const auto shown = meetingParticipant();
    ASSERT_TRUE(shown && shown->participant());
    VLParticipant& person = *shown->participant();
    person.setPhone(u"+43 1 234"_s);
    person.setEmail(u"anna@example.org"_s);
    person.setStreet(u"Ringstraße 1"_s);
    VLParticipantPropsController& card = showCard(shown);
    ParticipantContactMenus& menus = card.contactMenus();
    // The actions are found by position from 0 while the command values start at 1, hence the
    // subtraction. Reordering a menu without its values would trigger the wrong action.
    menus.phoneMenu().actions().at(ParticipantContactMenus::Call - 1)->trigger();
    menus.emailMenu().actions().at(ParticipantContactMenus::SendEmail - 1)->trigger();
    menus.addressMenu().actions().at(ParticipantContactMenus::OpenInMaps - 1)->trigger();
    // Fatal, because at() below must not be called past the end of the list.
    ASSERT_EQ(openedUrls.urls().size(), 3);
    // The spaces of the number become hyphens: "+43 1 234" opens as tel:+43-1-234.
    EXPECT_EQ(openedUrls.urls().at(0), QUrl(u"tel:+43-1-234"_s));
    EXPECT_EQ(openedUrls.urls().at(1), QUrl(u"mailto:anna@example.org"_s));
    EXPECT_EQ(openedUrls.urls().at(2), ParticipantContactMenus::mapsUrl(person.mapsSearchString()));

    // A person without phone: the phone menu has nothing to offer.
    person.setPhone(QString());
    // The phone was cleared on the model directly, so the card is given the participant again
    // before its menu is asked.
    card.setParticipant(shown);
    for (QAction* item : menus.phoneMenu().actions())
        EXPECT_FALSE(menus.validateMenuItem(*item)) << item->text().toStdString();
}

TEST_F(PerformPopoversTest, CardPresenceAndNotesAreOneNamedStepWhenChanged)
{
    const auto shown = meetingParticipant();
    ASSERT_TRUE(shown);
    VLParticipantPropsController& card = showCard(shown);
    const qsizetype steps = undoSteps();
    // The combo box carries the state value as item data, so a state is looked up by its data and
    // not by its position.
    QComboBox& presence = card.stateButton();
    EXPECT_EQ(presence.currentData().toInt(), shown->state());
    card.onStateDidChange();
    EXPECT_EQ(undoSteps(), steps) << "the same presence writes nothing";
    // Picks a state that surely differs from the present one: 0 turns into 2, and anything else
    // into 0.
    const int other = shown->state() == 0 ? 2 : 0;
    presence.setCurrentIndex(presence.findData(other));
    // Qt sends activated only for a choice the user makes, not for setCurrentIndex, so the test
    // emits it itself.
    emit presence.activated(presence.currentIndex());
    nextEvent();
    EXPECT_EQ(shown->state(), other);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoParticipantState"_s));

    commit(card.notesField(), shown->notes());
    EXPECT_EQ(undoSteps(), steps + 1) << "the same notes write nothing";
    commit(card.notesField(), u"Arrives late"_s);
    EXPECT_EQ(shown->notes(), u"Arrives late"_s);
    EXPECT_EQ(undoSteps(), steps + 2);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoParticipantNotes"_s));

    // Re-targeted while shown, then closed: no card until the next show.
    EXPECT_EQ(&showCard(meetingParticipant(1)), &card);
    card.doneButton().click();
    // Asks the shared slot rather than the card reference, as closing may destroy the controller
    // behind it.
    EXPECT_FALSE(SharedPopoverController::sharedController<VLParticipantPropsController>());
}

// Two popovers of different classes can be open together. Leaving the workspace must have closed
// both by the time showWorkspace returns, so nothing is waited for.
TEST_F(PerformPopoversTest, HidingTheWorkspaceHidesTheCardAndTheAgendaPopover)
{
    showCard(meetingParticipant());
    VLAgendaItemPropsController::showForDocument(document(), agendaItem(), anchor(), rightEdge);
    window.showWorkspace(1);
    EXPECT_FALSE(SharedPopoverController::sharedController<VLParticipantPropsController>());
    EXPECT_FALSE(SharedPopoverController::sharedController<VLAgendaItemPropsController>());
}

} // namespace
