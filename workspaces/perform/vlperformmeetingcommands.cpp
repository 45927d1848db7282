// The commands on the meetings outline of the Perform workspace: minutes, archiving,
// deleting, presence and attachments, with their menus.

#include "workspaces/perform/vlperformcontroller.h"

#include "app/documenttoolbaritems.h"
#include "app/mail/emaildelivery.h"
#include "app/mail/vlmeetingmail.h"
#include "app/meetingmailhost.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/kxmenu.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/vlentriestable.h"
#include "controls/vltoolbaritem.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/kximage.h"
#include "kit/recentfolders.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"
#include "workspaces/common/attachmentfiles.h"
#include "workspaces/perform/vlagendaitempropscontroller.h"
#include "workspaces/perform/vlattachmentpropscontroller.h"
#include "workspaces/perform/vlmeetingsoutlinemodel.h"
#include "workspaces/perform/vlmeetingsoutlineview.h"
#include "workspaces/perform/vlparticipantpropscontroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {

// Reads from the string table of this view: menu titles, undo titles and the questions' wording.
// The answer buttons and the presence states come from the shared table through sharedText.
QString text(const QString& key)
{
    return Strings::text(u"VLPerformViewStrings"_s, key);
}

QString sharedText(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

// The commands whose items are enabled by the chosen outline rows.
enum class MeetingCommand { SendMinutes, PrintMinutes, Archive, Delete };
// Name of the dynamic property that carries a MeetingCommand as an int on a menu item.
// validateMeetingMenuItem leaves an item without it enabled, so only items added through
// addMeetingItems depend on the number of chosen rows.
const char* const meetingCommandProperty = "meetingCommand";

// A window-modal question over the window with the buttons' titles; `answered` gets the
// index of the button clicked, -1 for Escape.
void ask(QWidget* window, const QString& title, const QString& message, const QStringList& buttons,
         std::function<void(int)> answered)
{
    // Allocated on the heap because open() below returns at once. The dialog lives until it is
    // answered and then deletes itself through WA_DeleteOnClose.
    auto* question =
        new QMessageBox(QMessageBox::Information, QString(), title, QMessageBox::NoButton, window);
    question->setTextFormat(Qt::PlainText);
    question->setInformativeText(message);
    QList<QAbstractButton*> added;
    for (qsizetype position = 0; position < buttons.size(); ++position) {
        const bool last = position == buttons.size() - 1;
        // The first test wins, so a lone button would get YesRole. Yes, No, Cancel become Yes, No
        // and Reject, while with just Yes and No the No button gets RejectRole.
        const QMessageBox::ButtonRole role = position == 0 ? QMessageBox::YesRole
                                             : last        ? QMessageBox::RejectRole
                                                           : QMessageBox::NoRole;
        // Qt arranges buttons by role and platform, so the answer is taken from the position in
        // this list and not from the place on screen.
        added.append(question->addButton(buttons[position], role));
    }
    // Escape clicks this button, so the last title must be the choice that changes nothing: No of
    // two, Cancel of three. The list of titles must not be empty, since last() needs an element.
    question->setEscapeButton(added.last());
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    // The clicked button is read while the dialog still exists, as deletion on close is deferred
    // to the event loop. The handler runs once, so the callback's captures are used for one
    // answer.
    QObject::connect(
        question, &QDialog::finished, question,
        [question, added, answered = std::move(answered)] {
            answered(int(added.indexOf(question->clickedButton())));
        },
        Qt::SingleShotConnection);
    question->open();
}

} // namespace

// Menus

void VLPerformController::setupMeetingMenus()
{
    // Shared by both menus. It captures only the controller, so the handler of the row menu can
    // keep a copy; the inner lambda refers to the menu and must not outlive this call.
    const auto addMeetingItems = [this](QMenu& menu) {
        const auto add = [this, &menu](const QString& key, void (VLPerformController::*act)(),
                                       MeetingCommand command) {
            QAction* item = kx::addItemWithTitle(menu, text(key), this, act, {});
            item->setProperty(meetingCommandProperty, int(command));
        };
        add(u"SendMeetingMinutes"_s, &VLPerformController::sendMeetingMinutes,
            MeetingCommand::SendMinutes);
        add(u"PrintMeetingMinutes"_s, &VLPerformController::printMeetingMinutes,
            MeetingCommand::PrintMinutes);
        kx::addSeparator(menu);
        add(u"CloseMeeting"_s, &VLPerformController::archiveMeeting, MeetingCommand::Archive);
        kx::addSeparator(menu);
        add(u"DeleteMeeting"_s, &VLPerformController::deleteMeeting, MeetingCommand::Delete);
    };
    // Goes over the top level of the menu only. Items inside the presence submenu are not visited
    // and stay enabled.
    const auto enableItems = [this](QMenu* menu) {
        for (QAction* item : menu->actions())
            item->setEnabled(validateMeetingMenuItem(*item));
    };

    m_meetingOptionsMenu = std::make_unique<QMenu>();
    m_meetingOptionsMenu->setObjectName(u"meetingOptionsMenu"_s);
    addMeetingItems(*m_meetingOptionsMenu);
    // The options menu is filled once, but its items are enabled anew at each showing, because the
    // chosen rows may have changed since.
    connect(m_meetingOptionsMenu.get(), &QMenu::aboutToShow, this,
            [menu = m_meetingOptionsMenu.get(), enableItems] { enableItems(menu); });

    m_meetingsMenu = std::make_unique<QMenu>();
    m_meetingsMenu->setObjectName(u"MeetingsMenu"_s);
    // The row menu is rebuilt at each showing, and the order matters: the update clears the menu,
    // then the meeting items are added for a meeting row, and enabling comes last so that it sees
    // them all.
    connect(m_meetingsMenu.get(), &QMenu::aboutToShow, this, [this, addMeetingItems, enableItems] {
        meetingsMenuNeedsUpdate();
        if (m_meetingsModel->kindAt(m_clickedMeetingRow) == vlmeetingsoutline::meetingRow &&
            m_clickedMeetingRow.isValid())
            addMeetingItems(*m_meetingsMenu);
        enableItems(m_meetingsMenu.get());
    });
    // The clicked row counts until the chosen item has run.
    connect(m_meetingsMenu.get(), &QMenu::aboutToHide, this, [this] {
        // A menu hides before its chosen action is triggered. Clearing the row right here would
        // make popoverRow fall back to the selection; the zero timer clears it on a later pass of
        // the event loop.
        QTimer::singleShot(0, this, [this] { m_clickedMeetingRow = QPersistentModelIndex(); });
    });
}

// The position is in viewport coordinates, which both indexAt and the mapping to the screen use.
// The row must be stored before popup, since the aboutToShow handler reads it to fill the menu.
void VLPerformController::showMeetingsContextMenu(const QPoint& position)
{
    m_clickedMeetingRow = m_meetingsTable->indexAt(position);
    m_meetingsMenu->popup(m_meetingsTable->viewport()->mapToGlobal(position));
}

// Fills the menu according to the kind of detail under the clicked row. A row without a detail
// leaves it empty, and the caller then adds the meeting items if the row is a meeting.
void VLPerformController::meetingsMenuNeedsUpdate()
{
    QMenu& menu = *m_meetingsMenu;
    menu.clear();
    const VLMeetingTableDataItem* detail = m_meetingsModel->detailAt(m_clickedMeetingRow);
    if (!detail)
        return;
    if (detail->dataType == VLMeetingTableDataItem::MeetingParticipant) {
        QMenu* states = menu.addMenu(text(u"EntryState"_s));
        // Titles, images and the stored state number go together by position: 0 is present, 1
        // absent and excused, 2 absent and unexcused. Choosing the second item runs
        // setParticipantState(1), so reordering one array without the other, or both, changes what
        // is stored.
        const QString keys[] = {u"ParticipantStatePresence"_s, u"ParticipantStateAbsentExcused"_s,
                                u"ParticipantStateAbsentUnExcused"_s};
        const QString images[] = {u"VLParticipantStatePresent"_s,
                                  u"VLParticipantStateAbsentExcused"_s,
                                  u"VLParticipantStateAbsentUnexcused"_s};
        for (int state = 0; state < 3; ++state)
            kx::addItemWithTitle(
                *states, sharedText(keys[state]), this,
                [this, state] { setParticipantState(state); }, {}, state,
                QIcon(QPixmap::fromImage(kx::imageNamed(images[state]))));
        kx::addItemWithTitle(
            menu, Strings::text(u"VLMeetingParticipantsViewStrings"_s, u"ShowParticipant"_s), this,
            &VLPerformController::showParticipantProps, {});
        kx::addItemWithTitle(menu, text(u"SendMeetingMinutes"_s), this,
                             &VLPerformController::sendMeetingMinutesForParticipant, {});
    } else if (detail->dataType == VLMeetingTableDataItem::AgendaItem) {
        kx::addItemWithTitle(menu, text(u"EditNotes"_s), this,
                             &VLPerformController::showAgendaItemProps, {});
    } else if (detail->dataType == VLMeetingTableDataItem::Attachment) {
        const QString table = u"VLMeetingAttachmentsViewStrings"_s;
        kx::addItemWithTitle(menu, Strings::text(table, u"Properties"_s), this,
                             &VLPerformController::onShowProps, {});
        kx::addItemWithTitle(menu, Strings::text(table, u"SaveFile"_s), this,
                             &VLPerformController::onSaveFile, {});
        kx::addItemWithTitle(menu, Strings::text(table, u"OpenFile"_s), this,
                             &VLPerformController::onOpenFile, {});
    }
}

// Minutes can be sent or printed for exactly one chosen row, while archiving and deleting take one
// or more. With two rows chosen the minutes items are disabled and the other two enabled; with
// none, all four are disabled.
bool VLPerformController::validateMeetingMenuItem(const QAction& item) const
{
    const QVariant command = item.property(meetingCommandProperty);
    if (!command.isValid())
        return true;
    const qsizetype rows = chosenMeetingRows().size();
    switch (MeetingCommand(command.toInt())) {
    case MeetingCommand::SendMinutes:
    case MeetingCommand::PrintMinutes:
        return rows == 1;
    case MeetingCommand::Archive:
    case MeetingCommand::Delete:
        return rows >= 1;
    }
    return true;
}

bool VLPerformController::validateToolbarItem(const VLToolbarItem& item) const
{
    // The same rule of exactly one row as for the minutes items in the menus. Other toolbar items
    // are not restricted here.
    if (item.itemIdentifier() == documenttoolbar::sendMeetingMinutes ||
        item.itemIdentifier() == documenttoolbar::printMeetingMinutes)
        return chosenMeetingRows().size() == 1;
    return true;
}

// Minutes

bool VLPerformController::makeMeetingMinutes(const std::shared_ptr<VLMeeting>& meeting)
{
    KXError error;
    bool made = false;
    {
        // The inner block ends the batch before the result is looked at, so neither the error
        // message nor the refresh of the outline runs while the batch is open.
        VLChangeBatch batch(document(), text(u"UndoMakeMeetingMinutes"_s));
        made = document().meetingMakeMeetingMinutes(meeting, &error);
    }
    if (!made) {
        kx::presentError(error);
        return false;
    }
    // The detail rows are refreshed only for the current meeting; minutes made for another one
    // leave them as they are.
    if (meeting == m_currentMeeting)
        numberOfMeetingDetailsDidChange();
    return true;
}

// Runs `go` once minutes are at hand. Missing minutes are made first, current ones are used as
// they are, and outdated ones lead to a question. `go` may thus run before this returns, later, or
// not at all if making the minutes fails or the question is cancelled.
void VLPerformController::withMeetingMinutes(const std::shared_ptr<VLMeeting>& meeting,
                                             std::function<void()> go)
{
    if (!meeting)
        return;
    if (!meeting->lastMeetingMinutes()) {
        if (makeMeetingMinutes(meeting))
            go();
        return;
    }
    if (!meeting->needNewMeetingMinutes()) {
        go();
        return;
    }
    // The question is answered after this method has returned, and the controller may be gone by
    // then. Callers capture a plain `this` in `go`, so the check of `self` protects their
    // callbacks too.
    const QPointer<VLPerformController> self(this);
    ask(m_rootView->window(), text(u"MeetingMinutesGenerationTitle"_s),
        text(u"MeetingMinutesGenerationMessage"_s),
        {sharedText(u"Yes"_s), sharedText(u"No"_s), sharedText(u"Cancel"_s)},
        [self, meeting, go = std::move(go)](int answer) {
            // Answer 0 is Yes and makes new minutes first, 1 is No and goes on with the old ones.
            // 2 is Cancel and stops here, as does -1.
            if (!self || answer < 0 || answer > 1)
                return;
            if (answer == 0 && !self->makeMeetingMinutes(meeting))
                return;
            go();
        });
}

void VLPerformController::sendMeetingMinutesForMeeting(const std::shared_ptr<VLMeeting>& meeting)
{
    withMeetingMinutes(meeting, [this, meeting] {
        VLMeetingMail(document(), meeting, meetingMailHost()).sendMeetingMinutes();
    });
}

void VLPerformController::printMeetingMinutesForMeeting(const std::shared_ptr<VLMeeting>& meeting)
{
    withMeetingMinutes(meeting, [this, meeting] {
        // Read only now, not before withMeetingMinutes, because the minutes may just have been
        // made anew. Without a window controller or minutes nothing is printed.
        const std::shared_ptr<VLAttachmentItem>& minutes = meeting->lastMeetingMinutes();
        if (VLDocumentWindowController* window = windowController(); window && minutes)
            window->printPDF(minutes->filePath(), minutes->title());
    });
}

// Checks for a single row itself, because it is also reached through handleToolbarSend and not
// just through an enabled menu item.
void VLPerformController::sendMeetingMinutes()
{
    const QModelIndexList rows = chosenMeetingRows();
    if (rows.size() == 1)
        sendMeetingMinutesForMeeting(m_meetingsModel->meetingAt(rows.first()));
}

void VLPerformController::printMeetingMinutes()
{
    const QModelIndexList rows = chosenMeetingRows();
    if (rows.size() == 1)
        printMeetingMinutesForMeeting(m_meetingsModel->meetingAt(rows.first()));
}

// Either hands the recipients straight to VLMeetingMail or first shows a sheet where they can be
// chosen. It works on the current meeting and does nothing without one.
void VLPerformController::sendMeetingMinutesToRecipients(const QStringList& recipients)
{
    const std::shared_ptr<VLMeeting> meeting = m_currentMeeting;
    if (!meeting)
        return;
    // Settings above OutlookScript count as SMTP, so the order of those values matters here: a new
    // script-based kind must not be placed after it.
    const bool bySmtp =
        Defaults::shared().integerValue(emaildelivery::settingKey) > emaildelivery::OutlookScript;
    // The sheet is skipped for any delivery other than SMTP, and for SMTP when recipients are
    // given and the project does not ask for a preview. SMTP with an empty list shows the sheet
    // even if no preview is wanted.
    if (!bySmtp || (!recipients.isEmpty() && !document().project()->alwaysPreviewDocuments())) {
        VLMeetingMail(document(), meeting, meetingMailHost())
            .sendMeetingMinutesToRecipients(recipients);
        return;
    }
    // Minutes made here are one undo step, as everywhere else.
    if (!meeting->lastMeetingMinutes() && !makeMeetingMinutes(meeting))
        return;
    // The callback holds the document and the meeting instead of the controller, so it does not
    // depend on this workspace still existing. The meeting is kept alive by its shared pointer;
    // the document must live until the sheet is answered.
    VLDocument* const document = &this->document();
    meetingMailHost().showSendSheet(*document, meeting->lastMeetingMinutes()->filePath(),
                                    recipients, [document, meeting](const QStringList& chosen) {
                                        // An empty choice sends nothing.
                                        if (!chosen.isEmpty())
                                            VLMeetingMail(*document, meeting, meetingMailHost())
                                                .sendMeetingMinutesToRecipients(chosen);
                                    });
}

void VLPerformController::sendMeetingMinutesForParticipant()
{
    const QModelIndexList rows = chosenMeetingRows();
    if (!m_currentMeeting || rows.isEmpty())
        return;
    QStringList addresses;
    // The selection may mix kinds of rows. Only participants with an e-mail address count; the
    // others are passed over without a message.
    for (const QModelIndex& row : rows) {
        const VLMeetingTableDataItem* detail = m_meetingsModel->detailAt(row);
        if (!detail || detail->dataType != VLMeetingTableDataItem::MeetingParticipant)
            continue;
        const auto participant = detail->represented<VLMeetingParticipant>();
        if (participant && participant->participant() &&
            !participant->participant()->email().isEmpty())
            addresses.append(participant->participant()->email());
    }
    // The list may be empty here, when none of the chosen participants has an address. Delivery by
    // SMTP then opens the sheet with no recipients filled in.
    withMeetingMinutes(m_currentMeeting,
                       [this, addresses] { sendMeetingMinutesToRecipients(addresses); });
}

void VLPerformController::handleToolbarPrint(QObject*)
{
    // The current meeting decides only whether minutes or entries are printed. Which minutes are
    // printed depends on the chosen row, so with several rows chosen nothing is printed.
    if (m_currentMeeting)
        printMeetingMinutes();
    else
        entriesPrint();
}

void VLPerformController::handleToolbarSend(QObject*)
{
    sendMeetingMinutes();
}

// Archiving and deleting

QList<qsizetype>
VLPerformController::removeMeetings(const QList<qsizetype>& positions, const QString& undoKey,
                                    void (VLDocument::*act)(const std::shared_ptr<VLMeeting>&))
{
    // The positions must be ascending and not empty: the first is read right away, and the loop
    // goes backwards. With 1 and 3, the meeting at 3 goes first, so 1 still points to the right
    // meeting. Prepending returns the result as 1, 3 again.
    QList<qsizetype> removed;
    // Set until the batch has ended, so that changes in the number of meetings are ignored
    // meanwhile. The model gets the removed rows in one call afterwards.
    m_ignoreNumberOfMeetingsChanged = true;
    m_firstDeletedIndex = quint64(positions.first());
    {
        VLChangeBatch batch(document(), text(undoKey));
        // An exception ends the loop but not the method. Meetings handled before it are in
        // `removed`, the failing one is not, so the outline drops just the rows whose meetings
        // went.
        try {
            for (auto position = positions.crbegin(); position != positions.crend(); ++position) {
                // value() gives a null pointer for a position outside the list, which is then
                // skipped and not reported as removed.
                const std::shared_ptr<VLMeeting> meeting = meetings().value(*position);
                if (!meeting)
                    continue;
                // Let go before the document acts on it, so that the controller does not show a
                // meeting while it is being removed.
                if (meeting == m_currentMeeting)
                    setCurrentMeeting(nullptr);
                (document().*act)(meeting);
                m_allMeetings.removeOne(meeting);
                removed.prepend(*position);
            }
        } catch (const std::exception& exception) {
            qWarning("Removing meetings stopped: %s", exception.what());
        }
    }
    m_ignoreNumberOfMeetingsChanged = false;
    // Only positions that were really handled are passed on, which may be fewer than the caller
    // gave.
    m_meetingsModel->removeMeetingsAtPositions(removed);
    remeasureEntryRows();
    return removed;
}

void VLPerformController::archiveMeeting()
{
    archiveMeetingsAtIndexes(meetingPositionsOfRows(chosenMeetingRows()));
}

void VLPerformController::archiveMeetingsAtIndexes(const QList<qsizetype>& positions)
{
    if (positions.isEmpty())
        return;
    const bool one = positions.size() == 1;
    // Weak pointers, so the open question does not keep a meeting alive that is removed elsewhere
    // in the meantime.
    QList<std::weak_ptr<VLMeeting>> chosen;
    for (const qsizetype position : positions)
        chosen.append(meetings().value(position));
    const QPointer<VLPerformController> self(this);
    ask(m_rootView->window(),
        text(one ? u"VLMeetingArchiveWarningTitleSingular"_s
                 : u"VLMeetingArchiveWarningTitlePlural"_s),
        text(one ? u"VLMeetingArchiveWarningMessageSingular"_s
                 : u"VLMeetingArchiveWarningMessagePlural"_s),
        {sharedText(u"Yes"_s), sharedText(u"No"_s)}, [self, chosen](int answer) {
            if (!self || answer != 0)
                return;
            // The meetings asked about, where they are now.
            QList<qsizetype> now;
            // Positions can shift while the question is open. If meetings 2 and 5 were chosen and
            // meeting 0 has gone since, they are found at 1 and 4. A meeting that no longer exists
            // or is no longer listed drops out.
            for (const auto& meeting : chosen) {
                if (const qsizetype position = self->meetings().indexOf(meeting.lock());
                    position >= 0 && meeting.lock())
                    now.append(position);
            }
            // removeMeetings needs ascending positions, and the chosen rows may come in another
            // order.
            std::sort(now.begin(), now.end());
            self->archiveMeetingsAtIndexesNow(now);
        });
}

// Archives without asking. Afterwards a neighbour becomes the current meeting, or none does if the
// list is empty.
void VLPerformController::archiveMeetingsAtIndexesNow(const QList<qsizetype>& positions)
{
    if (positions.isEmpty())
        return;
    const QList<qsizetype> removed =
        removeMeetings(positions, u"UndoMeetingMakeArchive"_s, &VLDocument::meetingMakeArchive);
    if (removed.isEmpty())
        return;
    if (meetings().isEmpty()) {
        setCurrentMeeting(nullptr);
    } else {
        // Picks the row above the first removed one, kept within the list. Removing 3 and 4 of six
        // gives row 2; removing 0 of three gives max(-1, 0), so row 0, the meeting that moved up.
        const qsizetype row =
            std::min(std::max<qsizetype>(removed.first() - 1, 0), meetings().size() - 1);
        // The meeting chosen now takes the place of a chosen list, as a click on it would.
        m_filtersTable->clearSelection();
        setCurrentFilter(nullptr);
        selectMeetingRow(m_meetingsModel->index(int(row), 0));
        setCurrentMeeting(meetings().at(row));
    }
    reloadEntries();
    updateFilterCounts();
    m_toToTable->setFocus();
    invalidateRestorableState();
}

void VLPerformController::deleteMeeting()
{
    deleteMeetingsAtIndexes(meetingPositionsOfRows(chosenMeetingRows()));
}

// Unlike archiving, this asks no question and deletes at once; the change is recorded under its
// own undo title.
void VLPerformController::deleteMeetingsAtIndexes(const QList<qsizetype>& positions)
{
    if (positions.isEmpty())
        return;
    const QList<qsizetype> removed =
        removeMeetings(positions, u"UndoMeetingDeletion"_s, &VLDocument::removeMeeting);
    if (removed.isEmpty() || meetings().isEmpty())
        return;
    // The same neighbour as after archiving: removing the last of five meetings, at 4, selects row
    // 3. The checks above make sure that both `removed` and the list have an element.
    const qsizetype row =
        std::min(std::max<qsizetype>(removed.first() - 1, 0), meetings().size() - 1);
    selectMeetingRow(m_meetingsModel->index(int(row), 0));
    updateFilterCounts();
}

// Presence

void VLPerformController::setParticipantState(int state)
{
    // Gathered before anything is changed, so the changes do not run while the outline rows are
    // being read. Rows of other kinds are left out, so a mixed selection works.
    QList<std::shared_ptr<VLMeetingParticipant>> participants;
    for (const QModelIndex& row : chosenMeetingRows()) {
        const VLMeetingTableDataItem* detail = m_meetingsModel->detailAt(row);
        if (detail && detail->dataType == VLMeetingTableDataItem::MeetingParticipant) {
            if (auto participant = detail->represented<VLMeetingParticipant>())
                participants.append(std::move(participant));
        }
    }
    setStateForParticipants(state, participants);
}

void VLPerformController::setStateForParticipants(
    int state, const QList<std::shared_ptr<VLMeetingParticipant>>& participants)
{
    if (participants.isEmpty())
        return;
    // Addresses of the participants that were really changed, used only to find their rows again.
    // Those already in the wanted state are skipped and cause neither a change nor a refresh.
    QList<const void*> changed;
    {
        VLChangeBatch batch(document(), text(u"UndoParticipantState"_s));
        // If a change throws, the remaining participants are left alone, but those already changed
        // are still refreshed below.
        try {
            for (const auto& participant : participants) {
                if (participant->state() == state)
                    continue;
                document().changeMeetingParticipantValueForKey(participant, state, u"state"_s);
                changed.append(participant.get());
            }
        } catch (const std::exception& exception) {
            qWarning("Changing the presence stopped: %s", exception.what());
        }
    }
    // Runs after the batch has ended, so the rows are refreshed with the final values.
    for (const void* participant : std::as_const(changed))
        meetingDetailDidChange(participant);
}

// Attachments

QList<std::shared_ptr<VLAttachmentItem>> VLPerformController::chosenAttachments() const
{
    // The shared pointers keep the attachments alive for the file dialogs, even if the selection
    // changes before a path is chosen. Without a current meeting the list is empty.
    QList<std::shared_ptr<VLAttachmentItem>> attachments;
    if (!m_currentMeeting)
        return attachments;
    for (const QModelIndex& row : chosenMeetingRows()) {
        const VLMeetingTableDataItem* detail = m_meetingsModel->detailAt(row);
        if (detail && detail->dataType == VLMeetingTableDataItem::Attachment) {
            if (auto attachment = detail->represented<VLAttachmentItem>())
                attachments.append(std::move(attachment));
        }
    }
    return attachments;
}

void VLPerformController::onOpenFile()
{
    attachmentfiles::openAttachments(chosenAttachments());
}

void VLPerformController::onSaveFile()
{
    const QList<std::shared_ptr<VLAttachmentItem>> attachments = chosenAttachments();
    if (attachments.isEmpty())
        return;
    auto* dialog = new QFileDialog(m_rootView->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    startInRecentFolder(*dialog, recentfolders::Kind::SavedCopies);
    const QPointer<VLPerformController> self(this);
    // One attachment is saved under a name the user can edit, several go into a chosen folder
    // under their own names.
    if (attachments.size() == 1) {
        const std::shared_ptr<VLAttachmentItem> attachment = attachments.first();
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        // For report.pdf the filters are *.pdf and *. A name without an extension leaves the
        // dialog's filters unchanged.
        const QString extension = QFileInfo(attachment->fileName()).suffix();
        if (!extension.isEmpty())
            dialog->setNameFilters({u"*.%1"_s.arg(extension), u"*"_s});
        dialog->selectFile(attachment->fileName());
        // The callback needs only the attachment, which it holds itself, so it works without the
        // controller. An empty path means that nothing was chosen.
        m_fileDialogRunner(*dialog, [attachment](const QString& path) {
            if (path.isEmpty())
                return;
            // The dialog asked before a file there is replaced.
            KXError error;
            if (!attachment->replaceFileAtURL(QUrl::fromLocalFile(path), &error))
                kx::presentError(error);
        });
        return;
    }
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // Here the controller is needed again after the dialog, hence the guarded pointer.
    m_fileDialogRunner(*dialog, [self, attachments](const QString& folder) {
        if (self && !folder.isEmpty())
            self->saveAttachmentsToFolder(attachments, folder);
    });
}

void VLPerformController::saveAttachmentsToFolder(
    const QList<std::shared_ptr<VLAttachmentItem>>& attachments, const QString& folder)
{
    // The free name is looked up right before each file is written, so of two attachments with the
    // same name the second one sees the first. A failure is shown and the loop goes on with the
    // next attachment.
    for (const auto& attachment : attachments) {
        // With every name taken, the copy under its own name fails as the file exists.
        const QString unique = kx::getUniqueFilename(folder, attachment->fileName());
        const QString name = unique.isEmpty() ? attachment->fileName() : unique;
        KXError error;
        if (!attachment->saveFileToURL(QUrl::fromLocalFile(QDir(folder).filePath(name)), &error))
            kx::presentError(error);
    }
}

// Detail popovers

void VLPerformController::showParticipantProps()
{
    showDetailPopover(popoverRow(), VLMeetingTableDataItem::MeetingParticipant);
}

void VLPerformController::showAgendaItemProps()
{
    showDetailPopover(popoverRow(), VLMeetingTableDataItem::AgendaItem);
}

void VLPerformController::onShowProps()
{
    showDetailPopover(popoverRow(), VLMeetingTableDataItem::Attachment);
}

// The row under the context menu comes before the selection, since a right click may be on another
// row. Otherwise the first selected row counts; without a selection value(0) gives an invalid
// index.
QModelIndex VLPerformController::popoverRow() const
{
    if (m_clickedMeetingRow.isValid())
        return m_clickedMeetingRow;
    return m_meetingsTable->selectedRowsInOrder().value(0);
}

// Does nothing if the row is not of the wanted kind, so the commands above can pass whatever row
// popoverRow gives them.
void VLPerformController::showDetailPopover(const QModelIndex& row, qint32 dataType)
{
    const VLMeetingTableDataItem* detail = m_meetingsModel->detailAt(row);
    if (!detail || detail->dataType != dataType)
        return;
    // Opening the popover can move the keyboard focus, so the focused widget is remembered and
    // gets it back at the end. The guarded pointer covers a widget deleted in between.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    QWidget* viewport = m_meetingsTable->viewport();
    constexpr unsigned edge = KXPopoverBackgroundView::MaxXEdge;
    // Stays null when the row no longer has its object, and then no popover is placed.
    SharedPopoverController* shown = nullptr;
    if (dataType == VLMeetingTableDataItem::MeetingParticipant) {
        if (const auto participant = detail->represented<VLMeetingParticipant>())
            shown = VLParticipantPropsController::showForDocument(document(), participant, viewport,
                                                                  edge);
    } else if (dataType == VLMeetingTableDataItem::AgendaItem) {
        if (const auto agendaItem = detail->represented<VLMeetingAgendaItem>())
            shown = VLAgendaItemPropsController::showForDocument(document(), agendaItem, viewport,
                                                                 edge);
    } else if (dataType == VLMeetingTableDataItem::Attachment) {
        if (const auto attachment = detail->represented<VLAttachmentItem>())
            shown = VLAttachmentPropsController::showForDocument(document(), attachment, viewport,
                                                                 edge);
    }
    if (shown)
        shown->showBesideRow(*m_meetingsTable, row, edge);
    if (focused)
        focused->setFocus();
}

void VLPerformController::onMeetingTableDoubleClicked(const QModelIndex& index)
{
    // The kind of a detail row equals its data type, so it can be passed on as such. A double
    // click on a meeting or an attachment opens no popover here.
    const qint32 kind = m_meetingsModel->kindAt(index);
    if (kind == VLMeetingTableDataItem::MeetingParticipant ||
        kind == VLMeetingTableDataItem::AgendaItem)
        showDetailPopover(index, kind);
}
