#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class MeetingLocationField;
class ParticipantContactMenus;
class QComboBox;
class QLabel;
class VLMeetingParticipant;

// The body of a meeting participant's card: the person's picture (or initials), name, company
// and department, phone, e-mail and address, each of the last three with its contact menu,
// then the presence in the meeting and the meeting notes, which grow with their lines (Return
// breaks the line). The card only shows; it tells of the user's choices and edits, and the
// card that holds it stores them.
class MeetingParticipantCardView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumAddressHeight = 17;
    static constexpr int pictureSize = 64;

    // The presence states a participant can be given, in their order, with title and image.
    struct PresenceChoice
    {
        int state;
        QString title;
        QIcon image;
    };
    static QList<PresenceChoice> presenceChoices();

    explicit MeetingParticipantCardView(QWidget* parent = nullptr);
    ~MeetingParticipantCardView() override;

    // Fills the card; null empties it and disables the presence and the notes.
    void setParticipant(const std::shared_ptr<VLMeetingParticipant>& participant);

    QLabel& pictureView() const { return *m_ivParticipant; }
    QLabel& nameLabel() const { return *m_lblName; }
    QLabel& companyLabel() const { return *m_lblCompanyAndDepartment; }
    QLabel& phoneLabel() const { return *m_lblPhoneData; }
    QLabel& emailLabel() const { return *m_lblEmailData; }
    QLabel& addressLabel() const { return *m_lblAddressData; }
    QComboBox& statePopUp() const { return *m_pbState; }
    MeetingLocationField& notesField() const { return *m_edtNotes; }
    ParticipantContactMenus& contactMenus() const { return *m_contactMenus; }

signals:
    // The presence the user chose in the pop-up.
    void stateChosen(int state);
    // The user typed in the notes.
    void notesEdited();
    void notesEditingFinished();

private:
    QWidget* addContactRow(const QString& labelKey, QLabel* data);

    ParticipantContactMenus* m_contactMenus;
    QLabel* m_ivParticipant;
    QLabel* m_lblName;
    QLabel* m_lblCompanyAndDepartment;
    QLabel* m_lblPhoneData;
    QLabel* m_lblEmailData;
    QLabel* m_lblAddressData;
    QComboBox* m_pbState;
    MeetingLocationField* m_edtNotes;
};
