// The commands of the Plan workspace: new meetings and templates, duplicates, templates from
// meetings and meetings from templates, deletion and archiving, the invitations; the menus, keys,
// toolbar items and Touch Bar that offer them, and when each can run.

#include "workspaces/plan/vlplancontroller.h"

#include "app/mail/vlmeetingmail.h"
#include "app/meetingmailhost.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/kxmenu.h"
#include "controls/plaintext.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/touchbar.h"
#include "controls/vltoolbaritem.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/errorpresenter.h"
#include "kit/kxclock.h"
#include "kit/kxerror.h"
#include "kit/kxexception.h"
#include "kit/strings.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "workspaces/plan/plannamesearch.h"
#include "workspaces/plan/planrecordlistmodel.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"
#include "workspaces/plan/vlmeetingattachmentsviewcontroller.h"
#include "workspaces/plan/vlmeetingobjectivesviewcontroller.h"
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"
#include "workspaces/plan/vlmeetingpropsviewcontroller.h"
#include "workspaces/plan/vlplanlist.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

using Meeting = std::shared_ptr<VLMeeting>;

const QString sharedStrings = u"LocalizeableStrings"_s;
// Prefix of the Touch Bar identifiers; makeTouchBarItem compares whole identifiers, prefix
// included.
const QString touchBarPrefix = u"falkenrod.velmora.planning."_s;
constexpr int meetingLength = 3600; // seconds

QString text(const QString& key)
{
    return Strings::text(VLPlanController::stringsTable, key);
}

// Returns the rows ascending and without repeats. The sort has to come first because std::unique
// drops only neighbouring equals: {4, 1, 4} becomes {1, 4, 4} and then {1, 4}.
QList<int> sortedRows(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// A window-modal informational alert over the window with the buttons' titles (keys of the
// shared table); `answered` learns the index of the button chosen, -1 for none.
void ask(QWidget* window, const QString& title, const QString& message,
         const QStringList& buttonKeys, QObject* context, std::function<void(int)> answered)
{
    // The alert is opened without blocking, so ask returns before there is an answer; whatever
    // depends on the answer belongs in the callback. At least one button key is required, since
    // the first and last buttons are used below.
    auto* alert = new QMessageBox(QMessageBox::Information, QString(), QString(),
                                  QMessageBox::NoButton, window);
    plaintext::setMessageTexts(*alert, title, message);
    QList<QPushButton*> buttons;
    for (const QString& key : buttonKeys) {
        // The first title gets the Yes role whatever its key, "Cancel" gets the reject role, and
        // others get the No role.
        const QMessageBox::ButtonRole role = buttons.isEmpty()  ? QMessageBox::YesRole
                                             : key == u"Cancel" ? QMessageBox::RejectRole
                                                                : QMessageBox::NoRole;
        buttons << alert->addButton(Strings::text(sharedStrings, key), role);
    }
    alert->setDefaultButton(buttons.first());
    // Escape counts as the last button, so the order of the keys matters: with Yes and No it
    // answers 1, with Yes, No and Cancel it answers 2.
    alert->setEscapeButton(buttons.last());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    // The context object ends the connection when it is destroyed, so the callback does not run
    // for an owner that is gone. If no button was clicked, the lookup is for a null pointer, which
    // is not in the list and gives -1.
    QObject::connect(
        alert, &QDialog::finished, context, [alert, buttons, answered = std::move(answered)] {
            answered(int(buttons.indexOf(qobject_cast<QPushButton*>(alert->clickedButton()))));
        });
    alert->open();
}

} // namespace

// Menus

void VLPlanController::buildMenus()
{
    // Pairs with an empty title only mark a separator; the command written beside them is ignored
    // by buildListMenu.
    m_meetingsMenu.reset(
        buildListMenu(*m_meetings, {{u"AddMeeting"_s, Command::NewMeeting},
                                    {u"DuplicateMeeting"_s, Command::DuplicateMeeting},
                                    {u"SaveMeetingAsTemplate"_s, Command::SaveMeetingAsTemplate},
                                    {{}, Command::NewMeeting},
                                    {u"SendMeetingInvitation"_s, Command::SendInvitations},
                                    {u"PrintMeetingInvitation"_s, Command::PrintInvitations},
                                    {{}, Command::NewMeeting},
                                    {u"CloseMeeting"_s, Command::ArchiveMeeting},
                                    {u"DeleteMeeting"_s, Command::DeleteMeeting}}));
    m_meetingsMenu->setObjectName(u"meetingsMenu"_s);
    m_templatesMenu.reset(
        buildListMenu(*m_templates, {{u"AddTemplate"_s, Command::NewTemplate},
                                     {u"CreateMeeting"_s, Command::NewMeetingFromTemplate},
                                     {{}, Command::NewTemplate},
                                     {u"DeleteTemplate"_s, Command::DeleteTemplate}}));
    m_templatesMenu->setObjectName(u"templatesMenu"_s);

    m_itemsMenu = std::make_unique<QMenu>();
    m_itemsMenu->setObjectName(u"itemsMenu"_s);
    QMenu& items = *m_itemsMenu;
    const auto shared = [](const QString& key) {
        return Strings::text(sharedStrings, key);
    };
    // The tag tells apart items that share a command. For AddNewItem 1 means a meeting and 2 a
    // template; for AddNewDetailItem 1 to 4 mean participant, objective, agenda item and
    // attachment. canRunCommand, runCommand and the Touch Bar buttons use the same numbers, so
    // they have to change together.
    addCommand(items, shared(u"AddMeeting"_s), Command::AddNewItem, 1, u"1"_s);
    addCommand(items, shared(u"AddTemplate"_s), Command::AddNewItem, 2, u"2"_s);
    kx::addSeparator(items);
    addCommand(items, shared(u"AddMeetingParticipant"_s), Command::AddNewDetailItem, 1, u"3"_s);
    addCommand(items, shared(u"AddMeetingObjective"_s), Command::AddNewDetailItem, 2, u"4"_s);
    addCommand(items, shared(u"AddMeetingAgendaItem"_s), Command::AddNewDetailItem, 3, u"5"_s);
    addCommand(items, shared(u"AddMeetingAttachment"_s), Command::AddNewDetailItem, 4, u"6"_s);
    connect(m_itemsMenu.get(), &QMenu::aboutToShow, this, [this] { validateMenu(*m_itemsMenu); });
    // The shortcuts work while the workspace shows, its menu open or not.
    view()->addActions(m_itemsMenu->actions());
    // Gives the actions a correct enabled state from the start, since aboutToShow comes only once
    // the menu is opened.
    validateMenu(items);
}

// The context menu of the list, also its options button's menu. An empty title is a separator.
QMenu* VLPlanController::buildListMenu(List& list,
                                       const std::vector<std::pair<QString, Command>>& items)
{
    auto* menu = new QMenu;
    for (const auto& [titleKey, command] : items) {
        if (titleKey.isEmpty())
            kx::addSeparator(*menu);
        else
            addCommand(*menu, text(titleKey), command);
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(*menu); });
    // The clicked row counts until the chosen item has run.
    connect(menu, &QMenu::aboutToHide, this, [this, &list] {
        // QMenu announces that it is hiding before it triggers the chosen action. Resetting the
        // row directly would make the command fall back to the selection, so the reset is queued
        // to run after it.
        QMetaObject::invokeMethod(
            this, [&list] { list.clickedRow = -1; }, Qt::QueuedConnection);
    });
    // A Qt button does not take ownership of its menu, and the menu was made without a parent; the
    // caller has to keep the returned pointer. Opened from this button, the menu has no clicked
    // row and its commands use the selection.
    list.optionsButton->setMenu(menu);
    return menu;
}

QAction* VLPlanController::addCommand(QMenu& menu, const QString& title, Command command, int tag,
                                      const QString& keyEquivalent)
{
    QAction* item = kx::addItemWithTitle(
        menu, title, this, [this, command, tag] { runCommand(command, tag); }, keyEquivalent, tag);
    // Remembers which command the action stands for, so that validateMenuItem can ask
    // canRunCommand the same question that runCommand asks later. The tag travels on the action
    // itself.
    m_commands.insert(item, command);
    return item;
}

void VLPlanController::validateMenu(QMenu& menu) const
{
    const QList<QAction*> items = menu.actions();
    for (QAction* item : items)
        item->setEnabled(item->isSeparator() || validateMenuItem(*item));
}

void VLPlanController::showContextMenu(List& list, const QPoint& position)
{
    // Set before the popup, because the menu is validated as it is about to show and that already
    // depends on the clicked row. Below the last row rowAt gives -1, which leaves the selection as
    // the target.
    list.clickedRow = list.table->rowAt(position.y());
    QMenu& menu = list.isMeetings ? *m_meetingsMenu : *m_templatesMenu;
    menu.popup(list.table->viewport()->mapToGlobal(position));
}

QMenu* VLPlanController::itemsMenu() const
{
    return m_itemsMenu.get();
}

QString VLPlanController::localizedAddButtonTooltip() const
{
    return Strings::text(sharedStrings, u"PlanAddBtnTooltip"_s);
}

// Validation

QList<int> VLPlanController::targetRows(const List& list) const
{
    // Finds the rows a command works on. A clicked row outside the selection stands alone, while
    // one inside it stands for the whole selection: with rows 1 and 3 selected, a click on 5 gives
    // {5} and a click on 3 gives {1, 3}. A clicked row beyond the end of the model is ignored.
    QList<int> selected;
    const QModelIndexList indexes = list.table->selectionModel()->selectedRows();
    for (const QModelIndex& index : indexes)
        selected << index.row();
    if (list.clickedRow >= 0 && list.clickedRow < list.model->rowCount() &&
        !selected.contains(list.clickedRow))
        return {list.clickedRow};
    return sortedRows(selected);
}

QList<int> VLPlanController::meetingTargetRows() const
{
    return targetRows(*m_meetings);
}

QList<int> VLPlanController::templateTargetRows() const
{
    return targetRows(*m_templates);
}

// The single rule for when a command can run, used both to enable menu items and as a check in
// runCommand. The cases in runCommand rely on it for non-empty target rows and for tags within
// range.
bool VLPlanController::canRunCommand(Command command, int tag) const
{
    switch (command) {
    case Command::NewMeeting:
    case Command::NewTemplate:
        return true;
    case Command::AddNewItem:
        return tag == 1 || tag == 2;
    case Command::DuplicateMeeting:
    case Command::SaveMeetingAsTemplate:
    case Command::ArchiveMeeting:
    case Command::DeleteMeeting:
        return !meetingTargetRows().isEmpty();
    case Command::SendInvitations:
    case Command::PrintInvitations:
        // One invitation is handled at a time, so exactly one row is needed; runCommand takes the
        // first target row on that basis.
        return meetingTargetRows().size() == 1;
    case Command::NewMeetingFromTemplate:
    case Command::DeleteTemplate:
        return !templateTargetRows().isEmpty();
    case Command::AddNewDetailItem:
        // The details are added to the meeting being shown, so besides a single target row there
        // has to be a current meeting.
        return tag >= 1 && tag <= 4 && meetingTargetRows().size() == 1 && m_currentMeeting;
    }
    return false;
}

bool VLPlanController::validateMenuItem(const QAction& item) const
{
    const auto command = m_commands.constFind(&item);
    // Actions that were not registered through addCommand have no rule here and stay enabled.
    if (command == m_commands.cend())
        return true;
    return canRunCommand(*command, kx::menuItemTag(item));
}

bool VLPlanController::validateToolbarItem(const VLToolbarItem& item) const
{
    const QString identifier = item.itemIdentifier();
    // This is the same condition canRunCommand sets for the two invitation commands; keep both in
    // step. Other toolbar items are always enabled here.
    if (identifier == u"VLSendInvitations" || identifier == u"VLPrintInvitations")
        return meetingTargetRows().size() == 1;
    return true;
}

void VLPlanController::handleToolbarSend(QObject*)
{
    runCommand(Command::SendInvitations);
}

void VLPlanController::handleToolbarPrint(QObject*)
{
    runCommand(Command::PrintInvitations);
}

// Running

void VLPlanController::runCommand(Command command, int tag)
{
    // The command works on what is being typed. A shortcut or a stale menu may ask for what
    // cannot run now.
    if (!endEditing() || !canRunCommand(command, tag))
        return;
    // The target rows are read inside the cases, after editing has ended, so they reflect the
    // lists as they are at that point.
    switch (command) {
    case Command::NewMeeting:
        m_meetingsTable->setFocus();
        addMeeting();
        break;
    case Command::NewTemplate:
        m_templatesTable->setFocus();
        addTemplate();
        break;
    case Command::AddNewItem:
        // Goes through runCommand again, so the concrete command passes its own check and sets the
        // focus. Only tags 1 and 2 get here, which is why everything but 1 means a template.
        runCommand(tag == 1 ? Command::NewMeeting : Command::NewTemplate);
        break;
    case Command::DuplicateMeeting:
        m_meetingsTable->setFocus();
        makeDuplicatesFromMeetingsAtRowIndexes(meetingTargetRows());
        break;
    case Command::SaveMeetingAsTemplate:
        makeTemplatesFromMeetingsAtRowIndexes(meetingTargetRows());
        break;
    case Command::SendInvitations:
        sendInvitationsForMeetingAtIndex(meetingTargetRows().first());
        break;
    case Command::PrintInvitations:
        printInvitationsForMeetingAtIndex(meetingTargetRows().first());
        break;
    case Command::ArchiveMeeting:
        m_meetingsTable->setFocus();
        archiveMeetingsAtIndexes(meetingTargetRows());
        break;
    case Command::DeleteMeeting:
        m_meetingsTable->setFocus();
        removeMeetingsAtRowIndexes(meetingTargetRows());
        break;
    case Command::NewMeetingFromTemplate:
        makeMeetingsFromTemplatesAtRowIndexes(templateTargetRows());
        break;
    case Command::DeleteTemplate:
        m_templatesTable->setFocus();
        removeTemplatesAtRowIndexes(templateTargetRows());
        break;
    case Command::AddNewDetailItem:
        // The check above admits only tags 1 to 4, so the last branch stands for 4, an attachment.
        if (tag == 1)
            m_participantsController->onAddParticipant();
        else if (tag == 2)
            m_objectivesController->onAddObjective();
        else if (tag == 3)
            m_agendaController->onAddAgendaItem();
        else
            m_attachmentsController->onAddAttachment();
        break;
    }
}

// Returns whether the view is one of the two lists, not whether a record was made: the result is
// true even if runCommand declines. The new record goes to the end of the list, not after the
// selected row.
bool VLPlanController::insertAfter(QAbstractItemView* sender)
{
    if (sender != m_meetingsTable && sender != m_templatesTable)
        return false;
    runCommand(sender == m_meetingsTable ? Command::NewMeeting : Command::NewTemplate);
    return true;
}

bool VLPlanController::deleteSelection(QAbstractItemView* sender)
{
    if (sender != m_meetingsTable && sender != m_templatesTable)
        return false;
    // The rows come from targetRows within runCommand, so the sender decides only which list is
    // meant. As with insertion, true says the view was recognised, even when there was nothing to
    // delete.
    runCommand(sender == m_meetingsTable ? Command::DeleteMeeting : Command::DeleteTemplate);
    return true;
}

// New records

Meeting VLPlanController::newRecord(int state, const QString& nameKey) const
{
    // The record is built complete but not yet added to the document; the caller does that inside
    // a change batch. A project must exist, as it supplies the id and is dereferenced without a
    // check.
    VLProject& project = *document().project();
    auto record = std::make_shared<VLMeeting>();
    record->setUid(project.nextMeetingId());
    record->setProject(&project);
    record->setState(state);
    record->setName(text(nameKey));
    // On the hour, whatever the seconds of now.
    const QDateTime start(kx::Clock::today(), QTime(8, 0), QTimeZone::utc());
    record->setStart(start);
    // With the length of 3600 seconds, a new record runs from 08:00 to 09:00 UTC on the current
    // day.
    record->setFinish(start.addSecs(meetingLength));
    return record;
}

void VLPlanController::nameNewMeeting(const Meeting& meeting) const
{
    // The project turns the wished name into a valid one, with the record itself passed as the one
    // to leave out. The display name is made afterwards, when the final name is set.
    meeting->setName(
        document().project()->getValidMeetingNameExclude(meeting->name(), meeting.get()));
    meeting->makeDisplayName();
}

// The record goes at the end of the list, whatever its filters say until the next reload,
// selected alone and current, its name ready to be typed over.
void VLPlanController::appendNewRecord(List& list, const Meeting& record, const QString& undoKey)
{
    {
        // The inner block ends the change batch before the list is touched, so the undo step
        // covers only the addition to the document and not the display work.
        const VLChangeBatch batch(document(), text(undoKey));
        document().addMeeting(record);
    }
    // The lists all and foldedNames run in parallel: entry i of one belongs to entry i of the
    // other. What is appended or removed in one must be in the other too.
    list.all << record;
    list.foldedNames << PlanNameSearch::fold(record->name());
    // Starts from the rows now shown rather than from list.all, so an active filter keeps its
    // result and the new record is added below it.
    QList<Meeting> rows = list.model->records();
    rows << record;
    // The mute covers only the replacement of the records; it is lifted before the selection is
    // changed on purpose below.
    list.selectionMuted = true;
    list.model->setRecords(std::move(rows));
    list.selectionMuted = false;
    List& other = list.isMeetings ? *m_templates : *m_meetings;
    // Only one of the two lists holds a selection after an addition, so the other one gives up its
    // selection and its current record first.
    other.table->clearSelection();
    const int row = list.model->rowCount() - 1;
    list.table->selectRow(row);
    if (list.isMeetings)
        list.table->scrollTo(list.model->index(row, 0));
    setCurrentRecord(other, nullptr);
    setCurrentRecord(list, record);
    // Comes last, because the name field belongs to the current record and the new one becomes
    // current only in the line above.
    m_propsController->focusNewName();
}

QList<Meeting> VLPlanController::recordsAtRows(const List& list, const QList<int>& rows) const
{
    QList<Meeting> records;
    // The records come back in row order, each row once. Rows without a record are skipped, so the
    // result can be shorter than the input and its positions must not be matched against the given
    // rows.
    for (int row : sortedRows(rows)) {
        if (Meeting record = list.model->recordAt(row))
            records << record;
    }
    return records;
}

void VLPlanController::addMeeting()
{
    const Meeting meeting = newRecord(VLMeeting::Active, u"DefaultNewMeetingName"_s);
    nameNewMeeting(meeting);
    appendNewRecord(*m_meetings, meeting, u"UndoMeetingAddition"_s);
}

void VLPlanController::addTemplate()
{
    // Unlike addMeeting, this keeps the default name as it is without asking the project for a
    // valid one; only the display name is made.
    const Meeting meeting = newRecord(VLMeeting::Template, u"DefaultNewTemplateName"_s);
    meeting->makeDisplayName();
    appendNewRecord(*m_templates, meeting, u"UndoTemplateAddition"_s);
}

// Runs the work as one undoable batch with m_ignoreReload set. Callers refresh their list
// themselves afterwards, once for the batch instead of once for each record.
void VLPlanController::runBatch(const QString& undoKey, const std::function<void()>& work)
{
    m_ignoreReload = true;
    try {
        // The batch lives inside the try block, so it has ended before m_ignoreReload is cleared,
        // also when the work throws.
        const VLChangeBatch batch(document(), text(undoKey));
        work();
    } catch (const KXException& exception) {
        // A KXException ends the work at the record that raised it. It is logged and not passed
        // on, so callers continue with their refresh.
        qWarning("A batch of changes ended early: %s", exception.what());
    }
    m_ignoreReload = false;
}

void VLPlanController::makeDuplicatesFromMeetingsAtRowIndexes(const QList<int>& rows)
{
    // The rows are turned into records before anything is added, so later changes to the list
    // cannot shift what is being copied.
    const QList<Meeting> meetings = recordsAtRows(*m_meetings, rows);
    if (meetings.isEmpty())
        return;
    runBatch(u"UndoMeetingAddition"_s, [this, &meetings] {
        for (const Meeting& meeting : meetings) {
            const Meeting copy = meeting->makeCopy();
            // Each copy is named and added before the next one is named, so the project already
            // holds the earlier copies when it is asked for the next name.
            nameNewMeeting(copy);
            document().addMeeting(copy);
        }
    });
    reloadMeetings();
}

void VLPlanController::makeTemplatesFromMeetingsAtRowIndexes(const QList<int>& rows)
{
    const QList<Meeting> meetings = recordsAtRows(*m_meetings, rows);
    if (meetings.isEmpty())
        return;
    runBatch(u"UndoTemplateAddition"_s, [this, &meetings] {
        for (const Meeting& meeting : meetings)
            document().addMeeting(meeting->makeTemplate());
    });
    reloadTemplates();
}

void VLPlanController::makeMeetingsFromTemplatesAtRowIndexes(const QList<int>& rows)
{
    const QList<Meeting> templates = recordsAtRows(*m_templates, rows);
    if (templates.isEmpty())
        return;
    // Keeps the first meeting that was added, which is selected at the end. It stays null if the
    // batch ended before one was added, and the selection is then left alone.
    Meeting first;
    runBatch(u"UndoMeetingAddition"_s, [this, &templates, &first] {
        for (const Meeting& record : templates) {
            const Meeting meeting = record->makeMeeting();
            nameNewMeeting(meeting);
            document().addMeeting(meeting);
            if (!first)
                first = meeting;
        }
    });
    // The reload must precede the search for the row below, because the new meetings went only to
    // the document and not to the list model.
    reloadMeetings();
    if (!first)
        return;
    m_templatesTable->clearSelection();
    const int row = m_meetings->model->rowOf(first.get());
    // A negative row means the new meeting is not among those shown; the templates are deselected
    // even so, but no meeting is selected.
    if (row >= 0) {
        m_meetingsTable->setFocus();
        m_meetingsTable->selectRow(row);
    }
}

// Removal

// The records of the rows leave the project, from the last row up; the next filtering selects
// the row before the first removed one.
void VLPlanController::removeRecords(List& list, const QList<int>& rows, const QString& undoKey,
                                     void (VLDocument::*remove)(const Meeting&))
{
    const QList<Meeting> records = recordsAtRows(list, rows);
    if (records.isEmpty())
        return;
    // The lowest row counts, in whatever order the rows came: {5, 2, 3} gives 2. It is noted
    // before the removal, while the row numbers still fit the list, and the check above makes sure
    // there is one.
    list.firstDeletedIndex = sortedRows(rows).first();
    runBatch(undoKey, [this, &list, &records, remove] {
        for (auto record = records.crbegin(); record != records.crend(); ++record) {
            // The current record is given up before it leaves the document, so the sections are
            // not left showing a record that has been removed.
            if (*record == (list.isMeetings ? m_currentMeeting : m_currentTemplate))
                setCurrentRecord(list, nullptr);
            (document().*remove)(*record);
            // The position is looked up because list.all can hold more records than the rows
            // shown: shown row 2 may be entry 7 there. The folded name at the same position goes
            // with it.
            const qsizetype index = list.all.indexOf(*record);
            if (index >= 0) {
                list.all.removeAt(index);
                list.foldedNames.removeAt(index);
            }
        }
    });
    // Builds the shown rows anew from list.all, which the loop has already brought up to date, so
    // no full reload is needed.
    filter(list);
}

void VLPlanController::removeMeetingsAtRowIndexes(const QList<int>& rows)
{
    removeRecords(*m_meetings, rows, u"UndoMeetingDeletion"_s, &VLDocument::removeMeeting);
}

void VLPlanController::removeTemplatesAtRowIndexes(const QList<int>& rows)
{
    // Templates are stored in the document in the same way as meetings, so the same removal serves
    // both; the list and the undo text make the difference.
    removeRecords(*m_templates, rows, u"UndoTemplateDeletion"_s, &VLDocument::removeMeeting);
}

void VLPlanController::archiveMeetingsAtIndexes(const QList<int>& rows)
{
    const QList<Meeting> meetings = recordsAtRows(*m_meetings, rows);
    if (meetings.isEmpty())
        return;
    // The number of meetings chooses the ending of the string keys: one gives
    // "VLMeetingArchiveWarningTitleSingular", three give "VLMeetingArchiveWarningTitlePlural".
    const QString number = meetings.size() == 1 ? u"Singular"_s : u"Plural"_s;
    const auto perform = [](const QString& key) {
        return Strings::text(u"VLPerformViewStrings"_s, key);
    };
    const QPointer<VLPlanController> self(this);
    // The callback holds the meetings themselves, not their rows, since rows can shift while the
    // alert is open. Only answer 0, Yes, archives; No, Escape and a closed alert change nothing.
    ask(view()->window(), perform(u"VLMeetingArchiveWarningTitle"_s + number),
        perform(u"VLMeetingArchiveWarningMessage"_s + number), {u"Yes"_s, u"No"_s}, this,
        [self, meetings](int answer) {
            if (self && answer == 0)
                self->archiveMeetings(meetings);
        });
}

// The meetings the warning was shown for, at their rows now; those gone meanwhile are left out.
void VLPlanController::archiveMeetings(const QList<Meeting>& meetings)
{
    QList<int> rows;
    for (const Meeting& meeting : meetings) {
        // A meeting may have changed its state while the warning was open; one that is no longer
        // active is left out.
        if (meeting->state() != VLMeeting::Active)
            continue;
        if (const int row = m_meetings->model->rowOf(meeting.get()); row >= 0)
            rows << row;
    }
    // Archiving takes the same path as deletion, with a different document method, because the
    // meeting leaves this list either way. If no rows remain, removeRecords returns without
    // opening a batch.
    removeRecords(*m_meetings, rows, u"UndoMeetingMakeArchive"_s, &VLDocument::meetingMakeArchive);
}

// Invitations

void VLPlanController::sendInvitationsForMeetingAtIndex(int row)
{
    invitationForMeetingAtIndex(row, InvitationUse::Send);
}

void VLPlanController::printInvitationsForMeetingAtIndex(int row)
{
    invitationForMeetingAtIndex(row, InvitationUse::Print);
}

void VLPlanController::invitationForMeetingAtIndex(int row, InvitationUse use)
{
    const Meeting meeting = m_meetings->model->recordAt(row);
    if (!meeting)
        return;
    const std::shared_ptr<VLAttachmentItem>& invitation = meeting->lastInvitation();
    // Printing needs an invitation to exist, so one is made first, and nothing is printed if that
    // fails.
    if (!invitation) {
        // Mail makes the missing invitation itself.
        if (use == InvitationUse::Send || makeInvitation(meeting, use))
            useInvitation(meeting, use);
        return;
    }
    // The invitation is current while its change count has reached that of the meeting. With 4 on
    // both sides it is used at once; if the meeting has gone on to 6, the user is asked whether to
    // make a new one.
    if (invitation->changeCount() >= meeting->invitationChangeCount()) {
        useInvitation(meeting, use);
        return;
    }
    const QPointer<VLPlanController> self(this);
    ask(view()->window(), text(u"InvitationGenerationTitle"_s),
        text(u"InvitationGenerationMessage"_s), {u"Yes"_s, u"No"_s, u"Cancel"_s}, this,
        [self, meeting, use](int answer) {
            // Yes (0) makes a new invitation and uses it, No (1) uses the existing one, and Cancel
            // (2) or no answer (-1) stops here.
            if (!self || answer < 0 || answer > 1)
                return;
            // makeInvitation has already shown the error, so a failure only has to end the action.
            if (answer == 0 && !self->makeInvitation(meeting, use))
                return;
            self->useInvitation(meeting, use);
        });
}

// Through the document, so that the new invitation is one undo step and the document edited.
bool VLPlanController::makeInvitation(const Meeting& meeting, InvitationUse use)
{
    // Returns false after presenting the error itself; callers stop without reporting it again.
    KXError error;
    if (!document().meetingMakeInvitation(meeting, &error)) {
        kx::presentError(error);
        return false;
    }
    // The sections show only the current meeting, so an invitation for another one needs no
    // refresh. For printing, the properties are read again too, as their state text is built from
    // the invitation date.
    if (meeting == m_currentMeeting) {
        if (use == InvitationUse::Print)
            m_propsController->initProps();
        m_attachmentsController->reloadData();
    }
    return true;
}

void VLPlanController::useInvitation(const Meeting& meeting, InvitationUse use)
{
    if (use == InvitationUse::Send) {
        VLMeetingMail(document(), meeting, meetingMailHost()).sendInviations();
        return;
    }
    // Read again here rather than passed in, because makeInvitation may have run just before.
    // Without an invitation or a window controller nothing is printed.
    const std::shared_ptr<VLAttachmentItem>& invitation = meeting->lastInvitation();
    VLDocumentWindowController* controller = windowController();
    if (invitation && controller)
        controller->printPDF(invitation->filePath(), invitation->title());
}

// Touch Bar

TouchBar* VLPlanController::touchBar()
{
    // The bar is made on first request and kept, so later calls return the same object. Its items
    // are made by makeTouchBarItem, by identifier.
    if (!m_touchBar) {
        m_touchBar = std::make_unique<TouchBar>(
            QStringList{touchBarPrefix + u"additem"_s, TouchBar::otherItemsProxyItemIdentifier},
            [this](const QString& identifier) { return makeTouchBarItem(identifier); });
    }
    return m_touchBar.get();
}

std::unique_ptr<TouchBarItem> VLPlanController::makeTouchBarItem(const QString& identifier)
{
    // Items are made in two steps: "additem" gives a popover with a bar of its own, and that bar
    // calls this method again with "addgroupitem" to get the group of four buttons. Other
    // identifiers give null.
    if (identifier == touchBarPrefix + u"additem"_s) {
        // A tap makes a meeting; holding offers the details of the current meeting.
        auto bar = std::make_unique<TouchBar>(
            QStringList{touchBarPrefix + u"addgroupitem"_s},
            [this](const QString& identifier) { return makeTouchBarItem(identifier); });
        auto item = std::make_unique<TouchBarPopoverItem>(identifier, std::move(bar));
        TouchBarButtonItem& collapsed = item->collapsedRepresentation();
        collapsed.setTitle(u"Popover"_s);
        collapsed.setImageName(u"NSTouchBarAddDetailTemplate"_s);
        collapsed.setAction([this] { runCommand(Command::NewMeeting); });
        return item;
    }
    if (identifier != touchBarPrefix + u"addgroupitem"_s)
        return nullptr;
    struct Detail
    {
        QString name;
        QString image;
        int tag;
    };
    // The last value is the tag of AddNewDetailItem and has to match the numbering used in the
    // items menu.
    static const Detail details[] = {
        {u"addparticipant"_s, u"NSTouchBarUserTemplate"_s, 1},
        {u"addobjective"_s, u"DB-VLObjective16Template"_s, 2},
        {u"addagenda"_s, u"NSTouchBarTextListTemplate"_s, 3},
        {u"addattachment"_s, u"DB-AttachmentIconTemplate"_s, 4},
    };
    std::vector<std::unique_ptr<TouchBarItem>> buttons;
    for (const Detail& detail : details) {
        auto button = std::make_unique<TouchBarButtonItem>(
            touchBarPrefix + detail.name, QString(),
            [this, tag = detail.tag] { runCommand(Command::AddNewDetailItem, tag); });
        button->setImageName(detail.image);
        button->setTag(detail.tag);
        button->setEnabled(m_currentMeeting != nullptr);
        // Only a plain pointer is kept here, taken before the button is moved away; the group item
        // owns the buttons, so these pointers hold no longer than it does.
        m_touchBarAddButtons.push_back(button.get());
        buttons.push_back(std::move(button));
    }
    return std::make_unique<TouchBarGroupItem>(identifier, std::move(buttons));
}
