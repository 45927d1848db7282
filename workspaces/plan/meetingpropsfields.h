#pragma once

#include <QObject>
#include <QString>

#include <memory>

class CompletionPopup;
class KXDatePicker;
class MeetingLocationField;
class QComboBox;
class QLineEdit;
class VLDocument;
class VLMeeting;

// The name, meeting type, start, finish and location fields of a meeting or template, with the
// rules the properties section and the meeting popover share: what they show, the completion
// of name and location from the project's meetings, and writing an edit back through the
// document once it ends, when the user changed the field since the record was shown and the
// value differs, named for undo from the owner's strings table.
//
// A start or finish that is no date, and a finish before the start or before the start of the
// last agenda item, are refused: a beep, the stored date shows again and nothing is written;
// the error popover under the finish says why it was refused.
class MeetingPropsFields : public QObject
{
    Q_OBJECT

public:
    enum Field { Name, Type, Start, Finish, Location };

    // stringsTable holds the undo names and refusal texts; locationReturnBreaksLine makes
    // Return in the location field a line break instead of the end of the edit.
    MeetingPropsFields(QString stringsTable, bool locationReturnBreaksLine,
                       QObject* parent = nullptr);
    ~MeetingPropsFields() override;

    // The widgets, for the owner to lay out; they belong to whatever the owner puts them in.
    QLineEdit& nameField() const { return *m_name; }
    QComboBox& typePopUp() const { return *m_type; }
    KXDatePicker& startPicker() const { return *m_start; }
    KXDatePicker& finishPicker() const { return *m_finish; }
    MeetingLocationField& locationField() const { return *m_location; }
    CompletionPopup& nameCompletion() const { return *m_nameCompletion; }
    CompletionPopup& locationCompletion() const { return *m_locationCompletion; }

    VLDocument* document() const { return m_document; }
    void setDocument(VLDocument* document) { m_document = document; }
    const std::shared_ptr<VLMeeting>& meeting() const { return m_meeting; }
    // Shows the record, or empties every field without one; no field counts as edited then.
    void showMeeting(std::shared_ptr<VLMeeting> meeting);
    // "-" for no type, then the project's meeting types in order; the record's type selected.
    void initMeetingTypes();
    // The completion lists from every meeting, template and archived meeting of the project.
    void initLookupTables();
    bool wasEdited(Field field) const { return m_edited & (1u << field); }

private:
    void noteEdited(Field field);
    void clearEdited(Field field) { m_edited &= ~(1u << field); }
    void selectMeetingType();
    void commitText(Field field);
    void commitType();
    void commitDate(Field field);
    void refuseDate(KXDatePicker& picker, const QString& reasonKey);
    void change(const QVariant& value, const QString& key, const QString& undoNameKey);

    QString m_stringsTable;
    QLineEdit* m_name;
    QComboBox* m_type;
    KXDatePicker* m_start;
    KXDatePicker* m_finish;
    MeetingLocationField* m_location;
    CompletionPopup* m_nameCompletion;
    CompletionPopup* m_locationCompletion;
    VLDocument* m_document = nullptr;
    std::shared_ptr<VLMeeting> m_meeting;
    quint32 m_edited = 0;
    bool m_showing = false;
};
