#pragma once

#include "controls/rwimageeditbutton.h"
#include "workspaces/initiate/picturechooser.h"

#include <QPointer>
#include <QStackedWidget>

#include <array>
#include <memory>

class ParticipantCardView;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class VLDocument;
class VLParticipant;

// The card of the participants page, one tab at a time: a message, the display of the
// participant (its contact rows with their menus) or the edit form of its picture and
// thirteen fields. A field is written, one undo step, when editing ends after the user typed
// into it; the document's change notice refills the form through participantDidChange().
class ParticipantCardTabView : public QStackedWidget, private RWImageEditButtonDelegate
{
    Q_OBJECT

public:
    enum Tab { MessageTab, DisplayTab, EditTab };
    enum Field {
        TitlePrefix,
        FirstName,
        LastName,
        TitleSuffix,
        Company,
        Department,
        Phone,
        Email,
        Street,
        State,
        Zip,
        City,
        Country,
        FieldCount
    };
    struct FieldInfo
    {
        // The placeholder's key for the name fields, else the label's.
        QString titleKey;
        QString key;
        QString undoNameKey;
    };
    static const std::array<FieldInfo, FieldCount>& fields();

    explicit ParticipantCardTabView(VLDocument& document, QWidget* parent = nullptr);
    ~ParticipantCardTabView() override;

    const std::shared_ptr<VLParticipant>& participant() const { return m_participant; }
    // Whom the card shows and edits; the tab stays until one of the init calls.
    void setParticipant(std::shared_ptr<VLParticipant> participant);
    // The display of the participant, else the "NoSelection" message.
    void initProps();
    // The edit form of the participant, its first name focused; else the "NoSelection" message
    // over an emptied form.
    void initEditProps();
    void initMultipleSelection();
    void showMessage(const QString& message);
    // The participant's data changed: the tab showing it is filled again; the focus stays.
    void participantDidChange(const std::shared_ptr<VLParticipant>& changed);

    void onBtnEditClicked();
    // Shows the display again once the field being typed in has stored its text; the keyboard,
    // when it was in the card, goes to Edit. Escape in the form does the same.
    void onBtnDoneClicked();
    void onBtnImageEditClicked();
    // Opens the picture chooser with the image, none for the file choice; nothing while open.
    void showPictureTakerWithImage(const QImage& image);

    // The fields the user typed into since the form was last filled, one bit each by Field.
    unsigned didChangeFlags() const { return m_didChangeFlags; }
    QLabel& messageLabel() const { return *m_lblMessage; }
    ParticipantCardView& displayView() const { return *m_displayView; }
    QPushButton& editButton() const { return *m_btnEdit; }
    QPushButton& doneButton() const { return *m_btnDone; }
    RWImageEditButton& pictureButton() const { return *m_btnImage; }
    QLineEdit& field(Field field) const { return *m_fields.at(field); }
    // The open picture chooser; null when none is open.
    PictureChooser* pictureChooser() const { return m_pictureTaker; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildDisplay();
    QWidget* buildEditForm();
    void fillEditForm();
    void commitField(Field field);
    void pictureTakerDidEnd(int result);
    void imageEditButtonUserDidDragImage(RWImageEditButton* button, const QImage& image) override;

    VLDocument& m_document;
    std::shared_ptr<VLParticipant> m_participant;
    QLabel* m_lblMessage;
    ParticipantCardView* m_displayView = nullptr;
    QPushButton* m_btnEdit = nullptr;
    QPushButton* m_btnDone = nullptr;
    RWImageEditButton* m_btnImage = nullptr;
    std::array<QLineEdit*, FieldCount> m_fields{};
    unsigned m_didChangeFlags = 0;
    QPointer<PictureChooser> m_pictureTaker;
};
