/*
 * Edits one agenda item at a time: its title, notes, start, duration, finish and responsible
 * person. loadRecord() fills the fields from the item; typing or picking marks a field as edited,
 * and the end of the edit runs that field's handler. The handler checks the mark and the input,
 * clears the mark, compares with the item and lets change() write a differing value to the
 * document as a named undo step. The responsible box works on two shared lists: all project
 * participants, which names are looked up in, and the subset whose order matches the box's rows.
 */
#include "workspaces/plan/vlmeetingagendaitempropscontroller.h"

#include "controls/accessiblelabels.h"
#include "controls/editingveto.h"
#include "controls/kithooks.h"
#include "controls/kxtimepicker.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxdateextensions.h"
#include "kit/kxeditingdateformatter.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlparticipant.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/common/participantlistrules.h"
#include "workspaces/plan/agendatablemodel.h"
#include "workspaces/plan/plantablesection.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"

#include <QCollator>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Used as the length from which a duration no longer fits the HH:mm field, and as the step that
// carries a finish past midnight.
constexpr int secondsPerDay = 86400;

QString text(const QString& key)
{
    return Strings::text(VLMeetingAgendaViewController::stringsTable, key);
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Keeps the focus on the widget after the focus left it, with a beep.
void refocusLater(QWidget* widget)
{
    kx::beep();
    // The zero timer waits until the current focus change is over, since focus set during it could
    // be taken away again. The widget is also the timer's context, so nothing runs if it is
    // destroyed first.
    QTimer::singleShot(0, widget, [widget] { widget->setFocus(Qt::OtherFocusReason); });
}

} // namespace

// A time field that may not be left empty or as its unfilled mask.
class AgendaTimePicker : public KXTimePicker, public EditingVeto
{
public:
    using KXTimePicker::KXTimePicker;

    bool canEndEditing() override
    {
        // A read-only duration shows a text for a day or more, which the user cannot correct, so
        // it must not hold the focus back.
        if (isReadOnly())
            return true;
        const QString typed = text();
        if (isBlank(typed) || typed.toLower() == editFormat()) {
            kx::beep();
            return false;
        }
        return true;
    }

protected:
    // The beep comes from canEndEditing(); this adds the return of the focus, delayed until the
    // focus change under way is finished.
    bool shouldEndEditing() override
    {
        if (canEndEditing())
            return true;
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        return false;
    }
    // Escape drops what was typed and goes on to the editor, which closes.
    void keyPressEvent(QKeyEvent* event) override
    {
        KXTimePicker::keyPressEvent(event);
        // Must follow the base call, which may have accepted the event; an ignored key event goes
        // on to the parent widget.
        if (event->key() == Qt::Key_Escape)
            event->ignore();
    }
};

// The responsible box: left only blank or naming someone.
class ResponsibleComboBox : public QComboBox, public EditingVeto
{
public:
    // The check is passed in because the lists of participants belong to the controller, not to
    // the box. It must be callable, as it is called without a test for empty.
    explicit ResponsibleComboBox(std::function<bool()> namesSomeone)
        : m_namesSomeone(std::move(namesSomeone))
    {}

    bool canEndEditing() override
    {
        if (m_namesSomeone())
            return true;
        kx::beep();
        return false;
    }

protected:
    // Opening the drop-down list also takes the focus, with the popup reason; that is not leaving
    // the box, so an unfinished name is tolerated then. The base call comes first so that the line
    // edit handles its own loss of focus before the text is judged.
    void focusOutEvent(QFocusEvent* event) override
    {
        QComboBox::focusOutEvent(event);
        if (event->reason() != Qt::PopupFocusReason && !m_namesSomeone())
            refocusLater(this);
    }

private:
    std::function<bool()> m_namesSomeone;
};

const QString VLMeetingAgendaItemPropsController::doneItemIdentifier =
    u"falkenrod.velmora.meetingagenda.done"_s;

VLMeetingAgendaItemPropsController::VLMeetingAgendaItemPropsController()
    : PlanRowEditorPopover(doneItemIdentifier)
    , m_lblBegin(new QLabel(text(u"ColumnStart"_s)))
    , m_lblDuration(new QLabel(text(u"ColumnDuration"_s)))
    , m_lblEnd(new QLabel(text(u"ColumnFinish"_s)))
    , m_edtTitle(new MeetingLocationField(true))
    , m_tpBegin(new AgendaTimePicker)
    , m_tpDuration(new AgendaTimePicker)
    , m_tpEnd(new AgendaTimePicker)
    , m_cbResponsible(new ResponsibleComboBox([this] { return responsibleTextNamesSomeone(); }))
    , m_edtNotes(new MeetingLocationField(true))
{
    auto* fields = new QWidget;
    fields->setMinimumWidth(320);
    // The fields were made without a parent; adding them to this layout makes them children of the
    // fields widget, which then owns them.
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    for (MeetingLocationField* field : {m_edtTitle, m_edtNotes}) {
        field->setMinSize({0, 58});
        field->setMaxSize({0, 400});
    }
    m_edtTitle->setPlaceholderText(text(u"ColumnTitle"_s));
    m_edtTitle->setAccessibleName(text(u"ColumnTitle"_s));
    m_edtNotes->setPlaceholderText(text(u"Notes"_s));
    m_edtNotes->setAccessibleName(text(u"Notes"_s));
    m_tpBegin->setAccessibleName(m_lblBegin->text());
    m_tpDuration->setAccessibleName(m_lblDuration->text());
    m_tpEnd->setAccessibleName(m_lblEnd->text());
    m_tpDuration->setEditFormat(u"HH:mm"_s);
    m_tpDuration->setHasFixedFormat(true);
    // Hours and minutes on a 24-hour clock, whatever the user's locale.
    m_tpDuration->formatter()->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    m_cbResponsible->setEditable(true);
    // responsibleTextEdited() narrows the list while typing, so the standard completer, which
    // would complete the text by itself, is switched off.
    m_cbResponsible->setCompleter(nullptr);
    // Enter would otherwise add the typed text as a new row, and the rows would no longer
    // correspond to m_participants.
    m_cbResponsible->setInsertPolicy(QComboBox::NoInsert);
    m_cbResponsible->lineEdit()->setPlaceholderText(text(u"ColumnResponsible"_s));
    m_cbResponsible->setAccessibleName(text(u"ColumnResponsible"_s));
    auto* lblResponsible = new QLabel(text(u"ColumnResponsible"_s));
    kx::labelControl(*lblResponsible, *m_cbResponsible);

    grid->addWidget(m_edtTitle, 0, 0, 1, 3);
    grid->addWidget(m_lblBegin, 1, 0);
    grid->addWidget(m_lblDuration, 1, 1);
    grid->addWidget(m_lblEnd, 1, 2);
    grid->addWidget(m_tpBegin, 2, 0);
    grid->addWidget(m_tpDuration, 2, 1);
    grid->addWidget(m_tpEnd, 2, 2);
    grid->addWidget(lblResponsible, 3, 0, 1, 3);
    grid->addWidget(m_cbResponsible, 4, 0, 1, 3);
    grid->addWidget(m_edtNotes, 5, 0, 1, 3);
    setFieldsView(fields, text(u"EditAgendaItem"_s));

    // These connections just mark the field; the ones further down commit it. A handler ignores a
    // field without its mark, so passing through a field with Tab changes nothing.
    connect(m_edtTitle, &MeetingLocationField::textEdited, this,
            [this] { noteFieldEdited(TitleField); });
    connect(m_edtNotes, &MeetingLocationField::textEdited, this,
            [this] { noteFieldEdited(NotesField); });
    connect(m_tpBegin, &KXTimePicker::editingTextChanged, this,
            [this] { noteFieldEdited(StartField); });
    connect(m_tpDuration, &KXTimePicker::editingTextChanged, this,
            [this] { noteFieldEdited(DurationField); });
    connect(m_tpEnd, &KXTimePicker::editingTextChanged, this,
            [this] { noteFieldEdited(EndField); });
    // textEdited reports typing but not text set by the program, so filling the box in
    // loadRecord() does not mark it.
    connect(m_cbResponsible->lineEdit(), &QLineEdit::textEdited, this,
            &VLMeetingAgendaItemPropsController::responsibleTextEdited);
    // Must be connected before onResponsibleChanged() is connected to the same signal below: slots
    // run in the order of connection, and without the mark the pick would be ignored.
    connect(m_cbResponsible, &QComboBox::activated, this,
            [this] { noteFieldEdited(ResponsibleField); });

    connect(m_edtTitle, &MeetingLocationField::editingFinished, this,
            &VLMeetingAgendaItemPropsController::onTitleChanged);
    connect(m_edtNotes, &MeetingLocationField::editingFinished, this,
            &VLMeetingAgendaItemPropsController::onNotesChanged);
    connect(m_tpBegin, &KXTimePicker::action, this,
            &VLMeetingAgendaItemPropsController::onBeginChanged);
    connect(m_tpDuration, &KXTimePicker::action, this,
            &VLMeetingAgendaItemPropsController::onDurationChanged);
    connect(m_tpEnd, &KXTimePicker::action, this,
            &VLMeetingAgendaItemPropsController::onEndChanged);
    connect(m_cbResponsible->lineEdit(), &QLineEdit::editingFinished, this,
            &VLMeetingAgendaItemPropsController::onResponsibleChanged);
    connect(m_cbResponsible, &QComboBox::activated, this,
            &VLMeetingAgendaItemPropsController::onResponsibleChanged);
}

VLMeetingAgendaItemPropsController::~VLMeetingAgendaItemPropsController() = default;

std::shared_ptr<VLMeetingAgendaItem> VLMeetingAgendaItemPropsController::agendaItem() const
{
    // The cast is unchecked, so the section must hand this editor agenda items and no other
    // records; a null record stays null.
    return std::static_pointer_cast<VLMeetingAgendaItem>(record());
}

KXTimePicker& VLMeetingAgendaItemPropsController::beginPicker() const
{
    return *m_tpBegin;
}

KXTimePicker& VLMeetingAgendaItemPropsController::durationPicker() const
{
    return *m_tpDuration;
}

KXTimePicker& VLMeetingAgendaItemPropsController::endPicker() const
{
    return *m_tpEnd;
}

QComboBox& VLMeetingAgendaItemPropsController::responsibleBox() const
{
    return *m_cbResponsible;
}

// The names offered at the moment: all participants after loading, the matching ones once
// something was typed.
QStringList VLMeetingAgendaItemPropsController::responsibleEntries() const
{
    QStringList names;
    for (int index = 0; index < m_cbResponsible->count(); ++index)
        names << m_cbResponsible->itemText(index);
    return names;
}

QWidget* VLMeetingAgendaItemPropsController::firstField() const
{
    return m_edtTitle;
}

// Without a controller or document the list ends up empty. Its order matters beyond display:
// responsibleForText() takes the first match in it.
void VLMeetingAgendaItemPropsController::loadParticipants()
{
    QList<std::shared_ptr<VLParticipant>> all;
    if (controller() && controller()->document()) {
        for (const auto& [uid, participant] : controller()->document()->project()->participants())
            all << participant;
    }
    m_projectParticipants =
        ParticipantListRules::sorted(std::move(all), ParticipantListRules::currentTwoKeyOrder());
}

void VLMeetingAgendaItemPropsController::loadRecord()
{
    // The editor may have moved to another project's agenda, and the people may have changed.
    loadParticipants();
    const auto item = agendaItem();
    // From here on row i of the box stands for m_participants[i]; whoever changes one must change
    // the other.
    m_participants = m_projectParticipants;
    // Clearing and refilling moves the current index, which must not go out as signals of the box.
    const QSignalBlocker blocker(m_cbResponsible);
    m_cbResponsible->clear();
    for (const auto& participant : std::as_const(m_participants))
        m_cbResponsible->addItem(participant->displayName());
    if (!item) {
        m_cbResponsible->setEditText({});
        return;
    }
    m_edtTitle->setObjectValue(item->title());
    m_edtNotes->setObjectValue(item->notes());
    // Seconds are dropped: 09:30:45 becomes 9 * 60 + 30 = 570.
    const auto minutesOfDay = [](const QDateTime& date) {
        return qint64(date.time().hour()) * 60 + date.time().minute();
    };
    m_tpBegin->setObjectValue(minutesOfDay(item->start()));
    m_tpEnd->setObjectValue(minutesOfDay(item->finish()));
    const qint64 seconds = item->start().secsTo(item->finish());
    // A day or more does not fit the duration's hours; the finish changes it.
    const bool fullDays = seconds >= secondsPerDay;
    // Set on each load, not just for long items, because the same editor goes on to show other
    // records and must become editable again.
    m_tpDuration->setReadOnly(fullDays);
    m_tpDuration->setFocusPolicy(fullDays ? Qt::NoFocus : Qt::StrongFocus);
    // From 09:00 to 09:00 the next day is 86400 seconds and shown as text; 23 hours 59 minutes is
    // 86340 and gives 1439 minutes. A finish before the start shows as 0.
    if (fullDays)
        m_tpDuration->setText(AgendaTableModel::durationText(double(seconds)));
    else
        m_tpDuration->setObjectValue(std::max<qint64>(seconds, 0) / 60);
    const auto& responsible = item->responsible();
    // A responsible person missing from the list gives index -1; the text set afterwards still
    // shows the name.
    m_cbResponsible->setCurrentIndex(
        responsible ? int(m_participants.indexOf(responsible)) : -1);
    m_cbResponsible->setEditText(responsible ? responsible->displayName() : QString());
}

// Narrows the box to the participants matching the typed text. The whole project list is filtered
// each time, so deleting characters brings names back.
void VLMeetingAgendaItemPropsController::responsibleTextEdited(const QString& typed)
{
    noteFieldEdited(ResponsibleField);
    m_participants = ParticipantListRules::participantsMatching(m_projectParticipants, typed);
    const QSignalBlocker blocker(m_cbResponsible);
    m_cbResponsible->clear();
    for (const auto& participant : std::as_const(m_participants))
        m_cbResponsible->addItem(participant->displayName());
    // Adding rows to an empty box can make the first one current, and clearing has emptied the
    // text. The index is reset so that no match counts as chosen, then the user's text is put
    // back.
    m_cbResponsible->setCurrentIndex(-1);
    m_cbResponsible->setEditText(typed);
}

// Finds the participant a text stands for, or null for a blank or unknown one. A part of a name is
// not enough: "an" may list "Anna" but does not name her.
std::shared_ptr<VLParticipant>
VLMeetingAgendaItemPropsController::responsibleForText(const QString& typed) const
{
    if (isBlank(typed))
        return nullptr;
    // The chosen row goes first so that, of two people with the same display name, the picked one
    // is returned and not the first in the list. The text must still equal that row's name, as it
    // may have been changed since.
    const int chosen = m_cbResponsible->currentIndex();
    if (chosen >= 0 && chosen < m_participants.size() &&
        m_participants.at(chosen)->displayName() == typed) {
        return m_participants.at(chosen);
    }
    // Typed names match regardless of case and surrounding spaces, so "anna " finds "Anna".
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (const auto& participant : m_projectParticipants) {
        if (collator.compare(participant->displayName(), typed.trimmed()) == 0)
            return participant;
    }
    return nullptr;
}

// Blank text passes because it is the way to remove the responsible person.
bool VLMeetingAgendaItemPropsController::responsibleTextNamesSomeone() const
{
    const QString typed = m_cbResponsible->currentText();
    return isBlank(typed) || responsibleForText(typed);
}

// Writes one property, named by key, through the document; undoNameKey is looked up in the strings
// table. The action name is set after the change so that it labels the step just made. Callers
// compare first, so an unchanged value leaves no undo step.
void VLMeetingAgendaItemPropsController::change(const QVariant& value, const QString& key,
                                                const QString& undoNameKey)
{
    const auto item = agendaItem();
    if (!item || !controller())
        return;
    VLDocument& document = *controller()->document();
    document.changeMeetingAgendaItemValueForKey(item, value, key);
    document.undoManager().setActionName(text(undoNameKey));
}

// The pattern of the commit handlers: nothing happens while the editor is being filled, without an
// item or without the field's mark.
void VLMeetingAgendaItemPropsController::onTitleChanged()
{
    const auto item = agendaItem();
    if (isInInit() || !item || !fieldWasEdited(TitleField))
        return;
    // Cleared before the change, so that a further end-of-editing signal finds nothing left to do.
    clearFieldEdited(TitleField);
    const QString title = m_edtTitle->toPlainText();
    if (title != item->title())
        change(title, u"title"_s, u"UndoAgendaItemDescription"_s);
}

void VLMeetingAgendaItemPropsController::onNotesChanged()
{
    const auto item = agendaItem();
    if (isInInit() || !item || !fieldWasEdited(NotesField))
        return;
    clearFieldEdited(NotesField);
    const QString notes = m_edtNotes->toPlainText();
    if (notes != item->notes())
        change(notes, u"notes"_s, u"UndoAgendaItemNotes"_s);
}

// Puts the typed minutes on the start's own day: 570 gives 09:30 of that day. A negative value,
// which stands for no usable time here, returns before the mark is cleared, so the edit stays
// pending.
void VLMeetingAgendaItemPropsController::onBeginChanged()
{
    const auto item = agendaItem();
    if (isInInit() || !item || !fieldWasEdited(StartField) || m_tpBegin->intValue() < 0)
        return;
    clearFieldEdited(StartField);
    const QDateTime start = KXDateExtensions::dateByStrippingTime(item->start())
                                .addSecs(m_tpBegin->intValue() * 60);
    if (start != item->start())
        change(start, u"start"_s, u"UndoAgendaItemStart"_s);
}

// The duration is not stored; it moves the finish, counted from the start. 75 minutes from 09:30
// gives 10:45, and 60 minutes from 23:30 gives 00:30 on the next day. The read-only text of a
// longer item is no number of minutes and is left alone.
void VLMeetingAgendaItemPropsController::onDurationChanged()
{
    const auto item = agendaItem();
    if (isInInit() || !item || !fieldWasEdited(DurationField) || m_tpDuration->isReadOnly() ||
        m_tpDuration->intValue() < 0) {
        return;
    }
    clearFieldEdited(DurationField);
    const QDateTime finish = item->start().addSecs(m_tpDuration->intValue() * 60);
    if (finish != item->finish())
        change(finish, u"finish"_s, u"UndoAgendaItemFinish"_s);
}

void VLMeetingAgendaItemPropsController::onEndChanged()
{
    const auto item = agendaItem();
    if (isInInit() || !item || !fieldWasEdited(EndField) || m_tpEnd->intValue() < 0)
        return;
    clearFieldEdited(EndField);
    // The time goes on the day the item finishes now, so an item over several days keeps its last
    // day.
    QDateTime finish = KXDateExtensions::dateByStrippingTime(item->finish())
                           .addSecs(m_tpEnd->intValue() * 60);
    // A finish before the start is taken as past midnight: for an item from 22:00 to 23:00, typing
    // 00:30 first gives 00:30 of the same day, then of the next. A finish equal to the start
    // stays, as a duration of zero.
    if (finish < item->start())
        finish = finish.addSecs(secondsPerDay);
    if (finish != item->finish())
        change(finish, u"finish"_s, u"UndoAgendaItemFinish"_s);
}

// Runs both for a pick from the list and at the end of typing; after a pick the cleared mark makes
// the later signal do nothing. An unknown name returns with the mark still set, so the corrected
// text is committed later.
void VLMeetingAgendaItemPropsController::onResponsibleChanged()
{
    const auto item = agendaItem();
    if (isInInit() || !item || !fieldWasEdited(ResponsibleField) ||
        !responsibleTextNamesSomeone()) {
        return;
    }
    clearFieldEdited(ResponsibleField);
    const auto responsible = responsibleForText(m_cbResponsible->currentText());
    // Compares the participants themselves, not their names, so changing to a namesake counts as a
    // change. Blank text gives a null pointer, which is written as no responsible person.
    if (responsible != item->responsible())
        change(QVariant::fromValue(responsible), u"responsible"_s, u"UndoAgendaItemResponsible"_s);
}
