#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

#include "workspaces/common/participantcardview.h"

class MeetingLocationField;
class QComboBox;
class VLMeetingParticipant;

// The card of a meeting participant: the participant card's body, then the presence in the
// meeting and the meeting notes, which grow with their lines (Return breaks the line). The
// card only shows; it tells of the user's choices and edits, and the card that holds it
// stores them.
class MeetingParticipantCardView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumAddressHeight = ParticipantCardView::minimumAddressHeight;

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

    QLabel& pictureView() const { return m_card->pictureView(); }
    QLabel& nameLabel() const { return m_card->nameLabel(); }
    QLabel& companyLabel() const { return m_card->companyLabel(); }
    QLabel& phoneLabel() const { return m_card->phoneLabel(); }
    QLabel& emailLabel() const { return m_card->emailLabel(); }
    QLabel& addressLabel() const { return m_card->addressLabel(); }
    QComboBox& statePopUp() const { return *m_pbState; }
    MeetingLocationField& notesField() const { return *m_edtNotes; }
    ParticipantContactMenus& contactMenus() const { return m_card->contactMenus(); }

signals:
    // The presence the user chose in the pop-up.
    void stateChosen(int state);
    // The user typed in the notes.
    void notesEdited();
    void notesEditingFinished();

private:
    ParticipantCardView* m_card;
    QComboBox* m_pbState;
    MeetingLocationField* m_edtNotes;
};
