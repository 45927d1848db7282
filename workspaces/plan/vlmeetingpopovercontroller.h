#pragma once

#include "controls/kxpopover.h"
#include "kit/notificationcenter.h"

#include <QObject>
#include <QPointer>

#include <memory>

class MeetingPropsFields;
class QLineEdit;
class QPushButton;
class VLDocument;
class VLMeeting;
class VLPopover;

// A popover beside a view that edits a meeting's name, type, start, finish and location with
// the rules of the properties section, shows its duration and sends its invitation again. One
// shared instance exists while it is open: showing it again re-targets it, and Done or the
// popover's closing drops it. No command of the application opens it yet.
class VLMeetingPopoverController : public QObject, public KXPopoverDelegate
{
    Q_OBJECT

public:
    static const QString stringsTable;

    // The shared instance, or null.
    static VLMeetingPopoverController* sharedController();
    // Makes the shared instance when there is none, gives it the document and the meeting and
    // shows it beside the view's bounds at the edge.
    static void showForDocumentMeetingViewPreferredEdge(VLDocument& document,
                                                        std::shared_ptr<VLMeeting> meeting,
                                                        QWidget* view, unsigned preferredEdge);

    ~VLMeetingPopoverController() override;

    VLDocument* document() const { return m_document; }
    // Follows the document's meeting changes and takes its meeting types and completions.
    void setDocument(VLDocument* document);
    const std::shared_ptr<VLMeeting>& meeting() const { return m_meeting; }
    // Shows the meeting's values, also when it is the meeting shown already.
    void setMeeting(std::shared_ptr<VLMeeting> meeting);

    MeetingPropsFields& fields() const { return *m_fields; }
    QLineEdit& durationField() const { return *m_edtDuration; }
    QLineEdit& invitationDateField() const { return *m_edtInvitationDate; }
    QPushButton& resendInvitationButton() const { return *m_btnResendInvitation; }
    QPushButton& doneButton() const { return *m_btnDone; }

    VLPopover& popover() const { return *m_popover; }
    bool popoverVisible() const;
    // rect in the view's coordinates, its bounds when empty.
    void showRelativeToRectOfView(const QRect& rect, QWidget* view, unsigned preferredEdge);
    // Closes a shown popover and drops the shared instance.
    void hidePopover();
    // Mails the meeting's invitation, made first when it has none.
    void onResendInvitations();

    void popoverDidClose(KXPopover* popover) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VLMeetingPopoverController();
    void initProps();
    void dropShared();

    MeetingPropsFields* m_fields;
    QWidget* m_content;
    QLineEdit* m_edtDuration;
    QLineEdit* m_edtInvitationDate;
    QPushButton* m_btnResendInvitation;
    QPushButton* m_btnDone;
    VLPopover* m_popover;
    VLDocument* m_document = nullptr;
    std::shared_ptr<VLMeeting> m_meeting;
    ObserverToken m_observation;
    QPointer<QWidget> m_anchorView;
    QRect m_anchorRect;
    unsigned m_preferredEdge = 0;
};
