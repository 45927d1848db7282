/*
 * Binds the name, type, start, finish and location widgets to one meeting and hands finished edits
 * to the document under a named undo action. showMeeting() fills the widgets; edits of text and
 * dates set a bit per field in m_edited. When an edit ends, its commit method skips a field
 * without that bit, compares the value with the meeting's and passes a differing one to change().
 * initMeetingTypes() and initLookupTables() read the choices from the project, so they have to run
 * again when the document changes.
 */
#include "workspaces/plan/meetingpropsfields.h"

#include "controls/kithooks.h"
#include "controls/kxdatepicker.h"
#include "controls/kxerrorpopover.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingtype.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/plan/completionpopup.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every non-blank value of the key among the project's records, each once, in their order.
QStringList knownValues(VLProject& project, const QString& key)
{
    QStringList values;
    QSet<QString> seen;
    for (const auto& [uid, meeting] : project.meetings()) {
        const QString value = meeting->valueForKey(key).toString();
        // The set finds repeats while the list keeps the order: "Board", "", "Review", "Board"
        // gives "Board" and "Review".
        if (!kx::isNullOrEmpty(value) && !seen.contains(value)) {
            seen.insert(value);
            values << value;
        }
    }
    return values;
}

} // namespace

// Both completion popups attach to their field on construction, so the name and location fields
// must exist before them.
MeetingPropsFields::MeetingPropsFields(QString stringsTable, bool locationReturnBreaksLine,
                                       QObject* parent)
    : QObject(parent)
    , m_stringsTable(std::move(stringsTable))
    , m_name(new QLineEdit)
    , m_type(new QComboBox)
    , m_start(new KXDatePicker)
    , m_finish(new KXDatePicker)
    , m_location(new MeetingLocationField(locationReturnBreaksLine))
    , m_nameCompletion(new CompletionPopup(m_name))
    , m_locationCompletion(new CompletionPopup(m_location))
{
    // QLineEdit sends textEdited for typing but not for setText(), so filling the field in
    // showMeeting() opens no list. A chosen completion is also set by setText(), which is why it
    // needs its own connection below.
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        noteEdited(Name);
        m_nameCompletion->update();
    });
    connect(m_location, &MeetingLocationField::textEdited, this, [this] {
        noteEdited(Location);
        m_locationCompletion->update();
    });
    connect(m_start, &KXDatePicker::editingTextChanged, this, [this] { noteEdited(Start); });
    connect(m_finish, &KXDatePicker::editingTextChanged, this, [this] { noteEdited(Finish); });
    connect(m_name, &QLineEdit::editingFinished, this, [this] { commitText(Name); });
    connect(m_location, &MeetingLocationField::editingFinished, this,
            [this] { commitText(Location); });
    // activated comes from a choice of the user only, so the setCurrentIndex() calls in
    // selectMeetingType() commit nothing.
    connect(m_type, &QComboBox::activated, this, &MeetingPropsFields::commitType);
    connect(m_start, &KXDatePicker::action, this, [this] { commitDate(Start); });
    connect(m_finish, &KXDatePicker::action, this, [this] { commitDate(Finish); });
    // A completion chosen from the list is an edit of the user.
    connect(&m_nameCompletion->completer(), qOverload<const QString&>(&QCompleter::activated), this,
            [this] { noteEdited(Name); });
    connect(&m_locationCompletion->completer(), qOverload<const QString&>(&QCompleter::activated),
            this, [this] { noteEdited(Location); });
}

MeetingPropsFields::~MeetingPropsFields() = default;

void MeetingPropsFields::showMeeting(std::shared_ptr<VLMeeting> meeting)
{
    m_meeting = std::move(meeting);
    // Setting the widgets can send the same signals as an edit; while this is true, noteEdited()
    // ignores them.
    m_showing = true;
    m_name->setText(m_meeting ? m_meeting->name() : QString());
    m_start->setObjectValue(m_meeting ? m_meeting->start() : QDateTime());
    m_finish->setObjectValue(m_meeting ? m_meeting->finish() : QDateTime());
    m_location->setObjectValue(m_meeting ? m_meeting->location() : QString());
    selectMeetingType();
    m_showing = false;
    // Edits not yet committed for the meeting shown before are forgotten here, so they cannot be
    // written to the new one.
    m_edited = 0;
}

void MeetingPropsFields::initMeetingTypes()
{
    m_type->clear();
    // The uid 0 stands for no type: selectMeetingType() looks it up for a meeting without one, and
    // commitType() turns it back into null.
    m_type->addItem(u"-"_s, 0ULL);
    if (m_document) {
        for (const auto& type : std::as_const(m_document->project()->meetingTypes()))
            m_type->addItem(type->name(), type->uid());
    }
    // Clearing the box lost its selection, so it is found again from the meeting. This also lets
    // the types be loaded before or after showMeeting().
    selectMeetingType();
}

void MeetingPropsFields::initLookupTables()
{
    VLProject* project = m_document ? m_document->project() : nullptr;
    m_nameCompletion->setKnownValues(project ? knownValues(*project, u"name"_s) : QStringList());
    m_locationCompletion->setKnownValues(project ? knownValues(*project, u"location"_s)
                                                 : QStringList());
}

void MeetingPropsFields::noteEdited(Field field)
{
    if (!m_showing)
        m_edited |= 1u << field;
}

void MeetingPropsFields::selectMeetingType()
{
    if (!m_meeting) {
        // No entry at all without a meeting, as distinct from "-" for a meeting without a type. A
        // type that is not in the list also ends at -1, as findData() finds nothing.
        m_type->setCurrentIndex(-1);
        return;
    }
    const auto& type = m_meeting->meetingType();
    m_type->setCurrentIndex(m_type->findData(type ? type->uid() : 0ULL));
}

void MeetingPropsFields::commitText(Field field)
{
    const bool isName = field == Name;
    CompletionPopup& completion = isName ? *m_nameCompletion : *m_locationCompletion;
    // Comes before the early return, because the list must go when the edit ends even if nothing
    // was typed.
    completion.hide();
    if (!m_meeting || !wasEdited(field))
        return;
    // QLineEdit can report the end of one edit twice, on Return and again on losing focus; with
    // the bit cleared the second call does nothing.
    clearEdited(field);
    const QString key = isName ? u"name"_s : u"location"_s;
    const QString value = isName ? m_name->text() : m_location->toPlainText();
    // Typing the old text again makes no change and so no undo step.
    if (value != m_meeting->valueForKey(key).toString())
        change(value, key, isName ? u"UndoMeetingNameChange"_s : u"UndoMeetingLocationChange"_s);
    // Collected anew so that the value just stored is offered next time, and one that no meeting
    // uses any more is not.
    if (m_document)
        completion.setKnownValues(knownValues(*m_document->project(), key));
}

void MeetingPropsFields::commitType()
{
    if (!m_meeting || !m_document)
        return;
    const quint64 uid = m_type->currentData().toULongLong();
    const std::shared_ptr<VLMeetingType> type =
        uid == 0 ? nullptr : m_document->project()->meetingTypeWithUID(uid);
    // Compares the pointers, so choosing the current type again changes nothing.
    if (type != m_meeting->meetingType())
        change(QVariant::fromValue(type), u"meetingType"_s, u"UndoMeetingTypeChange"_s);
}

void MeetingPropsFields::commitDate(Field field)
{
    if (!m_meeting || !wasEdited(field))
        return;
    const bool isStart = field == Start;
    KXDatePicker& picker = isStart ? *m_start : *m_finish;
    const QDateTime value = picker.objectValue();
    if (!value.isValid()) {
        // An unreadable date is refused with a beep and the old value, but with no message.
        refuseDate(picker, {});
        return;
    }
    // With a start of 10:00 and a last agenda item starting at 11:30, a finish of 09:00 gets the
    // first message and 11:00 the second, while 11:30 is accepted.
    if (!isStart) {
        const auto& items = m_meeting->agendaItems();
        if (value < m_meeting->start()) {
            refuseDate(picker, u"FinishBeforeStart"_s);
            return;
        }
        if (!items.isEmpty() && value < items.last()->start()) {
            refuseDate(picker, u"FinishBeforeLastAgendaItem"_s);
            return;
        }
    }
    // Reached only by an accepted date, since each refusal returns earlier with the bit still set.
    clearEdited(field);
    const QString key = isStart ? u"start"_s : u"finish"_s;
    if (value != m_meeting->valueForKey(key).toDateTime())
        change(value, key, isStart ? u"UndoMeetingStartChange"_s : u"UndoMeetingFinishChange"_s);
}

// The field keeps counting as edited, so leaving it again tries once more.
void MeetingPropsFields::refuseDate(KXDatePicker& picker, const QString& reasonKey)
{
    kx::beep();
    // Reads the meeting without a check, so callers must have made sure that one is shown, as
    // commitDate() does.
    picker.setObjectValue(&picker == m_start ? m_meeting->start() : m_meeting->finish());
    if (!reasonKey.isEmpty())
        KXErrorPopover::showRelativeToRectOfViewErrorString(
            {}, &picker, Strings::text(m_stringsTable, reasonKey));
}

void MeetingPropsFields::change(const QVariant& value, const QString& key,
                                const QString& undoNameKey)
{
    if (!m_document)
        return;
    // A copy of its own keeps the meeting alive and the same for the whole call, even if the
    // change leads back into showMeeting() and m_meeting is replaced.
    const std::shared_ptr<VLMeeting> meeting = m_meeting;
    m_document->changeMeetingValueForKey(meeting, value, key);
    m_document->undoManager().setActionName(Strings::text(m_stringsTable, undoNameKey));
}
