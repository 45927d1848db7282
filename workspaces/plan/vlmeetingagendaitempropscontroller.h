#pragma once

#include "workspaces/plan/planroweditorpopover.h"

#include <QList>

#include <memory>

class AgendaTimePicker;
class KXTimePicker;
class MeetingLocationField;
class QComboBox;
class QLabel;
class ResponsibleComboBox;
class VLMeetingAgendaItem;
class VLParticipant;

// The editor of one agenda item, beside its row of the agenda section: title, start, duration,
// finish, responsible person and notes. A time field changes the item when its edit ends; the
// meeting then chains the following items' times again. The responsible box lists the
// project's participants and narrows the list to those whose last name, first name or company
// contains the typed text.
class VLMeetingAgendaItemPropsController : public PlanRowEditorPopover
{
    Q_OBJECT

public:
    static const QString doneItemIdentifier;
    enum Field { TitleField, NotesField, ResponsibleField, StartField, DurationField, EndField };

    VLMeetingAgendaItemPropsController();
    ~VLMeetingAgendaItemPropsController() override;

    std::shared_ptr<VLMeetingAgendaItem> agendaItem() const;

    MeetingLocationField& titleField() const { return *m_edtTitle; }
    MeetingLocationField& notesField() const { return *m_edtNotes; }
    KXTimePicker& beginPicker() const;
    KXTimePicker& durationPicker() const;
    KXTimePicker& endPicker() const;
    QComboBox& responsibleBox() const;
    // The names the responsible box lists now.
    QStringList responsibleEntries() const;

protected:
    void loadRecord() override;
    QWidget* firstField() const override;

private:
    void loadParticipants();
    void responsibleTextEdited(const QString& text);
    // The participant the box names: the chosen entry, else the one whose display name the
    // text is; null for blank text or no match.
    std::shared_ptr<VLParticipant> responsibleForText(const QString& text) const;
    bool responsibleTextNamesSomeone() const;
    void onTitleChanged();
    void onNotesChanged();
    void onBeginChanged();
    void onDurationChanged();
    void onEndChanged();
    void onResponsibleChanged();
    void change(const QVariant& value, const QString& key, const QString& undoNameKey);

    QLabel* m_lblBegin;
    QLabel* m_lblDuration;
    QLabel* m_lblEnd;
    MeetingLocationField* m_edtTitle;
    AgendaTimePicker* m_tpBegin;
    AgendaTimePicker* m_tpDuration;
    AgendaTimePicker* m_tpEnd;
    ResponsibleComboBox* m_cbResponsible;
    MeetingLocationField* m_edtNotes;
    QList<std::shared_ptr<VLParticipant>> m_projectParticipants;
    QList<std::shared_ptr<VLParticipant>> m_participants;
};
