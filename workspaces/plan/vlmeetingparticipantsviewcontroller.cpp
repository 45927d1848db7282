/*
 * Shows the current meeting's participants in a table and turns menu, button, key, drop and
 * cell-edit actions into changes of the document. Commands on rows take them from targetRows and
 * write through the document, mostly inside a named batch; afterwards the table is either reloaded
 * or just the touched rows are redrawn. People arrive from the shared picker, which has this
 * object as its delegate, or from the document's dragged items, and both ways meet in
 * addParticipants. Typed notes live in the participant's edit notes until the cell edit stores
 * them. The sort-order default is followed from viewDidAppear to viewDidDisappear.
 */
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"

#include "app/mail/emaildelivery.h"
#include "app/mail/vlmeetingmail.h"
#include "app/meetingmailhost.h"
#include "controls/kithooks.h"
#include "controls/kxmenu.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "document/meetingnotifications.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/defaults.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/strings.h"
#include "model/vlattachmentitem.h"
#include "model/vldistributiongroup.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetingparticipantcardview.h"
#include "workspaces/plan/growingtextcelldelegate.h"
#include "workspaces/plan/meetingparticipantstablemodel.h"
#include "workspaces/plan/vlmeetingparticipantpropscontroller.h"
#include "workspaces/plan/vlmeetingparticipantscontainerview.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingParticipantsViewController::stringsTable =
    u"VLMeetingParticipantsViewStrings"_s;
const QString VLMeetingParticipantsViewController::selectionStateKey =
    u"VLPlanParticipantsSelection"_s;
const QString VLMeetingParticipantsViewController::columnWidthStateKey =
    u"VLMeetingParticipantsColumnWidth"_s;
// The position in this list is the table's column number, because viewState and setViewState use
// one counter for both. Column 1, for example, is saved under "VLMeetingParticipantsColumnWidth"
// followed by "VLParticipantName". Reordering the list without the model's columns would restore
// widths to the wrong columns.
const QStringList VLMeetingParticipantsViewController::columnIdentifiers = {
    u"VLParticipantState"_s, u"VLParticipantName"_s, u"VLParticipantCompany"_s,
    u"VLParticipantNotes"_s};

namespace {

QString text(const QString& key)
{
    return Strings::text(VLMeetingParticipantsViewController::stringsTable, key);
}

} // namespace

// The model hands an edited cell back through the lambda, which drops the column and passes row
// and text to onNotesDidChange. The sort order is read here so that defaultsDidChange has a value
// to compare with.
VLMeetingParticipantsViewController::VLMeetingParticipantsViewController(VLDocument& document,
                                                                         QObject* parent)
    : PlanTableSection(document, parent)
    , m_model(new MeetingParticipantsTableModel(
          [this](int row, int, const QVariant& notes) { onNotesDidChange(row, notes.toString()); },
          this))
    , m_sortOrder(Defaults::shared().integerValue(VLParticipant::sortOrderDefaultsKey))
{
    setIdentifier(u"PlanParticipants"_s);
    setSelectionStateKey(selectionStateKey);
    buildView();
}

// The shared picker may still hold this object as its delegate, so it is closed before the object
// goes.
VLMeetingParticipantsViewController::~VLMeetingParticipantsViewController()
{
    disconnect(m_defaultsConnection);
    hidePicker();
}

void VLMeetingParticipantsViewController::buildView()
{
    m_containerView = new VLMeetingParticipantsContainerView;
    m_containerView->setController(this);
    setTitle(text(u"Title"_s));
    loadTable(m_model, nullptr, m_containerView);

    RWDeleteKeyEnabledTableView& table = tableView();
    QHeaderView* header = table.horizontalHeader();
    // Stretching the last section is turned off so that the width left over is given out by the
    // Notes column's own resize mode. This is also why setViewState does not restore that column's
    // width.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(MeetingParticipantsTableModel::Notes, QHeaderView::Stretch);
    // Narrow enough that the table fits the Plan of the least window whole.
    table.setColumnWidth(MeetingParticipantsTableModel::State, 130);
    table.setColumnWidth(MeetingParticipantsTableModel::Name, 150);
    table.setColumnWidth(MeetingParticipantsTableModel::Company, 150);
    table.setWordWrap(true);
    // A table view does not take ownership of a delegate set for a column; the table as parent is
    // what deletes it.
    auto* notes = new GrowingTextCellDelegate(&table);
    table.setItemDelegateForColumn(MeetingParticipantsTableModel::Notes, notes);
    // A click edits only in a cell that is selected already, so the first click on a row just
    // selects it.
    table.setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Typing and storing are separate paths: typed text goes to notesTyped, which only updates the
    // edit notes and the row's height, while the finished text reaches onNotesDidChange through
    // the model.
    connect(
        notes, &GrowingTextCellDelegate::textTyped, this,
        [this](const QModelIndex& index, const QString& typed) { notesTyped(index.row(), typed); });
    connect(notes, &GrowingTextCellDelegate::editingEnded, this,
            [this](const QModelIndex& index) { notesEditingEnded(index.row()); });
    setMeasuredColumn(MeetingParticipantsTableModel::Notes);

    using Self = VLMeetingParticipantsViewController;
    // The tags given to the items are the Command values that validateMenuItem switches on, so a
    // new command that needs rows has to be added there too.
    m_contextMenu = new QMenu(&table);
    kx::addItemWithTitle(*m_contextMenu, text(u"AssignParticipants"_s), this,
                         &Self::onAddParticipant, {}, AssignParticipants);
    kx::addItemWithTitle(*m_contextMenu, text(u"EditParticipant"_s), this, &Self::onEditRows, {},
                         EditParticipant);
    kx::addSeparator(*m_contextMenu);
    m_contextMenu->addMenu(buildStateMenu());
    kx::addItemWithTitle(*m_contextMenu, text(u"SendInvitation"_s), this, &Self::onSendInvitation,
                         {}, SendInvitation);
    kx::addSeparator(*m_contextMenu);
    kx::addItemWithTitle(*m_contextMenu, text(u"RemoveParticipants"_s), this, &Self::onDeleteRows,
                         {}, RemoveParticipants);
    validateItemsWhenShown(*m_contextMenu);

    connect(addStandardFooterButtons(stringsTable, MoveButtons::No).add, &QToolButton::clicked,
            this, &Self::onAddParticipant);
}

QMenu* VLMeetingParticipantsViewController::buildStateMenu()
{
    auto* menu = new QMenu(text(u"LabelState"_s), m_contextMenu);
    for (const auto& choice : MeetingParticipantCardView::presenceChoices()) {
        // The state is copied into the lambda because choice refers to an element of the loop and
        // is gone when the item is triggered. The same state serves as the item's tag.
        kx::addItemWithTitle(
            *menu, choice.title, this, [this, state = choice.state] { setParticipantState(state); },
            {}, choice.state, choice.image);
    }
    return menu;
}

// Just editing and removing depend on target rows. Sending stays enabled without them, since an
// empty list of recipients is a case that sendInvitationsForParticipantsAtIndexes handles.
bool VLMeetingParticipantsViewController::validateMenuItem(const QAction& item) const
{
    switch (kx::menuItemTag(item)) {
    case EditParticipant:
    case RemoveParticipants:
        return !targetRows().isEmpty();
    default:
        return true;
    }
}

std::shared_ptr<VLMeetingParticipant>
VLMeetingParticipantsViewController::participantAtIndex(int row) const
{
    return m_model->recordAt(row);
}

std::shared_ptr<VLDataObject> VLMeetingParticipantsViewController::recordAtRow(int row) const
{
    return m_model->recordAt(row);
}

// The picker's choice is added to whatever meeting is current when it arrives. One left open
// across the change would put people chosen for the former meeting into the new one.
void VLMeetingParticipantsViewController::currentMeetingDidChange()
{
    hidePicker();
    PlanTableSection::currentMeetingDidChange();
}

// Without a current meeting the model gets an empty list, which clears the rows of the former one.
void VLMeetingParticipantsViewController::reloadRows()
{
    m_model->setParticipants(currentMeeting() ? currentMeeting()->participants()
                                              : QList<std::shared_ptr<VLMeetingParticipant>>());
}

PlanRowEditorPopover* VLMeetingParticipantsViewController::makeEditor()
{
    return PlanRowEditorPopover::create<VLMeetingParticipantPropsController>();
}

// Measures the edit notes and not the stored ones, so the row grows while the user types. Notes of
// nothing but white space count as empty, but other text keeps its outer spaces and line breaks,
// as they take up room in the cell.
QString VLMeetingParticipantsViewController::measuringText(int row) const
{
    const auto participant = m_model->recordAt(row);
    const QString notes = participant ? participant->editNotes() : QString();
    return notes.trimmed().isEmpty() ? QString() : notes;
}

void VLMeetingParticipantsViewController::viewDidAppear()
{
    PlanTableSection::viewDidAppear();
    observeDocument(VLNumberOfMeetingParticipantsDidChangedNotification,
                    [this](const Notification&) { reloadData(); });
    observeDocument(
        VLMeetingParticipantPropsDidChangedNotification,
        [this](const Notification& notification) { participantPropsDidChange(notification); });
    // Dropping the former connection first keeps a second appearance without a disappearance
    // between from leaving two of them, which would run defaultsDidChange twice per change. On the
    // first call the connection is empty and this does nothing.
    disconnect(m_defaultsConnection);
    m_defaultsConnection = connect(&Defaults::shared(), &Defaults::valueChanged, this,
                                   &VLMeetingParticipantsViewController::defaultsDidChange);
}

void VLMeetingParticipantsViewController::viewDidDisappear()
{
    disconnect(m_defaultsConnection);
    hidePicker();
    PlanTableSection::viewDidDisappear();
}

// Redraws one row in place of a reload, then measures it, as changed notes may need another
// height, and lets an open editor follow.
void VLMeetingParticipantsViewController::participantPropsDidChange(
    const Notification& notification)
{
    const auto participant =
        notification.userInfo.value(u"item"_s).value<std::shared_ptr<VLMeetingParticipant>>();
    // The lookup compares pointers, so a participant of another meeting gives -1, as does a
    // notification without an item, and both are ignored.
    const int row = participant ? int(m_model->records().indexOf(participant)) : -1;
    if (!currentMeeting() || row < 0)
        return;
    m_model->rowDidChange(row);
    measureRow(row);
    editorFollowsChangedRow(row);
}

// The application's delegate has sorted the meetings' participants anew by then.
void VLMeetingParticipantsViewController::defaultsDidChange(const QString& key)
{
    if (key != VLParticipant::sortOrderDefaultsKey)
        return;
    const qint64 sortOrder = Defaults::shared().integerValue(key);
    // Saving the same number again needs no reload, which would rebuild all rows for nothing.
    if (sortOrder == m_sortOrder)
        return;
    // Remembered even when no meeting is current; otherwise a later notification would be compared
    // with an outdated order.
    m_sortOrder = sortOrder;
    if (currentMeeting())
        reloadData();
}

// Answers true even when there is no current meeting and onAddParticipant has done nothing.
bool VLMeetingParticipantsViewController::insertAfter(QAbstractItemView*)
{
    onAddParticipant();
    return true;
}

bool VLMeetingParticipantsViewController::performEnter(QAbstractItemView*)
{
    onEditRows();
    return true;
}

// The add button, the context menu, Alt-Return and addRow all come here. It adds nobody itself:
// the picker calls participantsPickerAssignParticipants once people are chosen.
void VLMeetingParticipantsViewController::onAddParticipant()
{
    if (!currentMeeting())
        return;
    hideEditor();
    focusTable();
    // Finds the nearest scroll area around the table and scrolls the add button into view before
    // the picker is anchored to it. The vertical margin is the button's height plus 10, so a
    // button 24 high gets 34 pixels of room.
    for (QWidget* view = tableView().parentWidget(); view; view = view->parentWidget()) {
        if (auto* scrollArea = qobject_cast<QScrollArea*>(view)) {
            scrollArea->ensureWidgetVisible(&addButton(), 0, addButton().height() + 10);
            break;
        }
    }
    // Beside the button: the table's container may reach far past the window's edge.
    VLParticipantsPickerViewController::showForDocumentOfViewPreferredEdgeDelegate(
        *document(), &addButton(), KXPopoverBackgroundView::MaxXEdge, this);
    // The shared picker is asked for only after it was told to show, and may still be null.
    if (auto* picker = VLParticipantsPickerViewController::sharedController())
        picker->setAllowsMultipleSelection(true);
}

void VLMeetingParticipantsViewController::addRow()
{
    onAddParticipant();
}

// The picker is shared, so it is closed only while this object is its delegate; one opened for
// another section stays open.
void VLMeetingParticipantsViewController::hidePicker()
{
    auto* picker = VLParticipantsPickerViewController::sharedController();
    if (picker && picker->assignmentDelegate() == this)
        picker->hidePopover();
}

void VLMeetingParticipantsViewController::participantsPickerAssignParticipants(
    VLParticipantsPickerViewController*, const QList<std::shared_ptr<VLParticipant>>& participants)
{
    addParticipants(participants);
}

// Works in two passes: first it picks out who can join, then it writes them in one batch. Given A,
// B, null and A again, with B in the meeting already, only A joins. Without a current meeting it
// returns false with no beep.
bool VLMeetingParticipantsViewController::addParticipants(
    const QList<std::shared_ptr<VLParticipant>>& people)
{
    const auto meeting = currentMeeting();
    if (!meeting)
        return false;
    QList<std::shared_ptr<VLParticipant>> joining;
    // Repeats must be caught here, because the meeting does not know the new people until the
    // batch below runs. The raw pointers stay valid as long as the caller's list holds the people.
    QSet<const VLParticipant*> seen;
    for (const auto& person : people) {
        if (person && !seen.contains(person.get()) &&
            !meeting->meetingParticipantWithParticipant(person.get())) {
            seen.insert(person.get());
            joining << person;
        }
    }
    // Returning before runBatch means that no batch is started when there is nobody to add.
    if (joining.isEmpty()) {
        kx::beep();
        return false;
    }
    runBatch(text(u"UndoParticipantAddition"_s), VLChangeBatch::Notifications::Posted, [&] {
        for (const auto& person : std::as_const(joining)) {
            // State and person are set while the record is still outside the document, so it is
            // complete when it joins the meeting.
            auto participant = std::make_shared<VLMeetingParticipant>();
            participant->setState(VLMeetingParticipant::Present);
            participant->setParticipant(person);
            document()->meetingAddMeetingParticipant(meeting, participant);
        }
    });
    return true;
}

bool VLMeetingParticipantsViewController::performParticipantsDrop()
{
    QList<std::shared_ptr<VLParticipant>> people;
    for (const auto& item : std::as_const(document()->currentDraggedItems())) {
        if (auto person = std::dynamic_pointer_cast<VLParticipant>(item))
            people << person;
    }
    return currentMeeting() && addParticipants(people);
}

// The members of all dragged groups are strung together, and addParticipants sorts out the
// repeats. Groups with A, B and with B, C give A, B, B, C, from which A, B and C join if none of
// them takes part yet.
bool VLMeetingParticipantsViewController::performDistributionGroupDrop()
{
    QList<std::shared_ptr<VLParticipant>> people;
    for (const auto& item : std::as_const(document()->currentDraggedItems())) {
        if (auto group = std::dynamic_pointer_cast<VLDistributionGroup>(item))
            people << group->participants();
    }
    return currentMeeting() && addParticipants(people);
}

// The lambda captures locals by reference, so it has to run before this method returns. The static
// cast relies on the records coming from this table, whose model holds nothing but meeting
// participants.
void VLMeetingParticipantsViewController::removeRows(const QList<int>& rows)
{
    const auto meeting = currentMeeting();
    removeRecordsAtRows(rows, text(u"UndoParticipantDeletion"_s), [&](const auto& participant) {
        document()->meetingRemoveMeetingParticipant(
            meeting, std::static_pointer_cast<VLMeetingParticipant>(participant));
    });
}

void VLMeetingParticipantsViewController::setParticipantState(int state)
{
    // The target rows are read before the focus moves, so the command acts on the rows it was
    // chosen for, whatever the focus change does to the selection.
    const QList<int> rows = targetRows();
    focusTable();
    setStateForParticipantsAtIndexes(state, rows);
}

void VLMeetingParticipantsViewController::setStateForParticipantsAtIndexes(int state,
                                                                           const QList<int>& rows)
{
    if (!currentMeeting() || rows.isEmpty())
        return;
    // Gathers the rows that really change. With rows 0, 1 and 2 chosen and row 1 in the wanted
    // state already, it ends as 0 and 2.
    QList<int> changed;
    // Notifications and the reload after the batch are both switched off, so the loop at the end
    // is what makes the new states visible. The row numbers still hold there because the rows have
    // not been loaded anew.
    runBatch(
        text(u"UndoChangeParticipantState"_s), VLChangeBatch::Notifications::Off,
        [&] {
            for (int row : rows) {
                const auto participant = m_model->recordAt(row);
                if (participant && participant->state() != state) {
                    document()->changeMeetingParticipantValueForKey(participant, state, u"state"_s);
                    changed << row;
                }
            }
        },
        PlanTableSection::ReloadAfterBatch::No);
    for (int row : std::as_const(changed))
        m_model->rowDidChange(row);
}

void VLMeetingParticipantsViewController::onSendInvitation()
{
    const QList<int> rows = targetRows();
    focusTable();
    sendInvitationsForParticipantsAtIndexes(rows);
}

// The chosen people are sent to as they are, the project's author too.
void VLMeetingParticipantsViewController::sendInvitationsForParticipantsAtIndexes(
    const QList<int>& rows)
{
    const auto meeting = currentMeeting();
    if (!meeting)
        return;
    // Rows without a person or with a blank address are passed over silently, so the list can be
    // shorter than the rows, or empty. Addresses are added as stored, not trimmed.
    QStringList recipients;
    for (int row : rows) {
        const auto participant = m_model->recordAt(row);
        const QString address = participant && participant->participant()
                                    ? participant->participant()->email()
                                    : QString();
        if (!address.trimmed().isEmpty())
            recipients << address;
    }
    // Each delivery setting numbered above OutlookScript counts as SMTP, so the order of those
    // constants matters here.
    const bool bySmtp =
        Defaults::shared().integerValue(emaildelivery::settingKey) > emaildelivery::OutlookScript;
    // Under SMTP, two addresses go straight out unless the project always previews documents,
    // while an empty list opens the send sheet. With other delivery an empty list is passed on as
    // it is.
    if (bySmtp && (recipients.isEmpty() || document()->project()->alwaysPreviewDocuments()))
        previewAndSend(recipients);
    else
        VLMeetingMail(*document(), meeting, meetingMailHost())
            .sendInviationsToRecipients(recipients);
}

// The send sheet shows the meeting's own invitation file, made first when there is none.
void VLMeetingParticipantsViewController::previewAndSend(const QStringList& recipients)
{
    const auto meeting = currentMeeting();
    KXError error;
    // An invitation is made only when the meeting has none, since the second operand is not
    // evaluated otherwise. A failure ends here with the error shown; the lines below rely on
    // lastInvitation not being null.
    if (!meeting->lastInvitation() && !document()->meetingMakeInvitation(meeting, &error)) {
        kx::beep();
        kx::presentError(error);
        return;
    }
    const QString path = meeting->lastInvitation()->filePath();
    // The record can outlive its file, so the disk is checked before the sheet opens. A folder at
    // that path is refused as well.
    if (!QFileInfo(path).isFile()) {
        kx::beep();
        kx::presentError(KXError(
            VLMeetingMail::errorDomain, VLMeetingMail::FileNotPrepared,
            {{KXError::localizedDescriptionKey, text(u"InvitationFileMissing"_s)},
             {KXError::localizedFailureReasonKey,
              text(u"InvitationFileMissingReason"_s).arg(meeting->lastInvitation()->title())}}));
        return;
    }
    // The mail object is held by value in the callback, because the sheet may call it after this
    // method has returned. The people chosen in the sheet replace the recipients passed in.
    meetingMailHost().showSendSheet(
        *document(), path, recipients,
        [mail = VLMeetingMail(*document(), meeting, meetingMailHost())](
            const QStringList& chosen) mutable { mail.sendInviationsToRecipients(chosen); });
}

void VLMeetingParticipantsViewController::onNotesDidChange(int row, const QString& notes)
{
    const auto participant = m_model->recordAt(row);
    // Edits are refused while several rows are selected, and equal text is not written, so leaving
    // a cell unchanged makes no document change.
    if (!currentMeeting() || !participant || selectedRows().size() > 1 ||
        participant->notes() == notes) {
        return;
    }
    document()->changeMeetingParticipantValueForKey(participant, notes, u"notes"_s);
    // This single change does not go through runBatch, which names the other steps, so its undo
    // name is set here.
    document()->undoManager().setActionName(text(u"UndoChangeParticipantNotes"_s));
}

// Puts the text in the edit notes alone, past the document, so typing makes no undo steps; the row
// is measured again at each change.
void VLMeetingParticipantsViewController::notesTyped(int row, const QString& typed)
{
    const auto participant = m_model->recordAt(row);
    if (!participant)
        return;
    participant->setEditNotes(typed);
    measureRow(row);
}

// Notes that were not stored show the stored ones again, at their height.
void VLMeetingParticipantsViewController::notesEditingEnded(int row)
{
    const auto participant = m_model->recordAt(row);
    if (!participant)
        return;
    // measuringText reads the edit notes, so text left over from an abandoned edit would keep the
    // row at the wrong height. If the edit was stored, this sets the same text again.
    participant->setEditNotes(participant->notes());
    measureRow(row);
}

QVariantMap VLMeetingParticipantsViewController::viewState() const
{
    QVariantMap state = PlanTableSection::viewState();
    for (int column = 0; column < columnIdentifiers.size(); ++column)
        state.insert(columnWidthStateKey + columnIdentifiers.at(column),
                     tableView().columnWidth(column));
    return state;
}

// Restores the columns before Notes. A width that is missing, not a number, zero or negative
// leaves the column as it is, and fractions are cut off: 150.7 becomes 150.
void VLMeetingParticipantsViewController::setViewState(const QVariantMap& state)
{
    PlanTableSection::setViewState(state);
    // The notes column takes the width that is left.
    for (int column = 0; column < MeetingParticipantsTableModel::Notes; ++column) {
        const QVariant width = state.value(columnWidthStateKey + columnIdentifiers.at(column));
        if (width.isValid() && width.toFloat() > 0)
            tableView().setColumnWidth(column, int(width.toFloat()));
    }
}
