#pragma once

#include "controls/kxpopover.h"
// Completes the type that KXPopover keeps a QPointer to.
#include "controls/rwtokenfield.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <memory>

class QAbstractButton;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QUrl;
class VLFeedbackAttachmentItem;
class VLPopover;
class VLTaskList;

// The feedback popover under a window's feedback button: a message, attachments (files chosen
// or dropped, and a screenshot of the window taken at each opening, attached when its box is
// ticked) and a reply address, which a support request requires. Send queues a feedback task.
// One shared instance exists while the popover is open; only the controller closes it, and
// closing drops the instance.
class VLFeedbackPopoverController : public QObject,
                                    public KXPopoverDelegate,
                                    public RWTokenFieldDelegate
{
    Q_OBJECT

public:
    using Attachment = std::shared_ptr<VLFeedbackAttachmentItem>;

    // The shared instance, or null; it never makes one.
    static VLFeedbackPopoverController* sharedFeedbackController();
    // Makes the shared instance when there is none and opens it for the kind under the button.
    static void showForButton(QWidget* button, qint32 type, VLTaskList& tasks);

    ~VLFeedbackPopoverController() override;

    // Takes a new screenshot of the button's window, starts an empty form of the kind and
    // shows the popover below the button.
    void showForButton(QWidget* button, qint32 type);
    bool popoverVisible() const;
    void hidePopover();

    qint32 type() const { return m_type; }
    QImage screenShot() const { return m_screenShot; }
    // The screenshot's file; null when it could not be written.
    Attachment screenShotItem() const { return m_screenShotItem; }
    const QList<Attachment>& attachments() const { return m_attachments; }
    // Appends the files in order.
    void addAttachments(const QList<QUrl>& urls);

    KXPopover* popover() const;
    QLabel* titleLabel() const { return m_lblTitle; }
    QLabel* descriptionLabel() const { return m_lblDescription; }
    QPlainTextEdit* messageField() const { return m_edtMessage; }
    QCheckBox* includeScreenshotBox() const { return m_cbIncludeScreenshot; }
    RWTokenField* attachmentsField() const { return m_tvAttachments; }
    QFrame* attachmentsSeparator() const { return m_hlAttachments; }
    QPushButton* deleteAttachmentButton() const { return m_btnDeleteAttachment; }
    QCheckBox* includeEmailBox() const { return m_cbIncludeEmail; }
    QLineEdit* emailField() const { return m_edtEmail; }
    QPushButton* sendButton() const { return m_btnSend; }
    // Why Send queued nothing, beside the button.
    QLabel* noticeLabel() const { return m_lblNotice; }

    void popoverDidClose(KXPopover*) override;
    bool tokenFieldDeleteRepresentedObjects(RWTokenField*, const QList<RWTokenObject>&) override;
    bool tokenFieldDeleteTokenWithRepresentedObject(RWTokenField*, const RWTokenObject&) override;
    void tokenFieldSelectionDidChange(RWTokenField*) override;
    std::optional<bool> tokenFieldAcceptDragOperation(RWTokenField*, const QMimeData*) override;
    void tokenFieldDidPerformDragOperation(RWTokenField*, const QByteArray& data) override;

private:
    explicit VLFeedbackPopoverController(VLTaskList& tasks);

    void fitContent();
    void takeScreenShot(QWidget* window);
    bool canSend() const;
    void controlTextDidChange();
    void onIncludeEmailClicked();
    void onIncludeScreenshotClicked();
    void onAddAttachment();
    void onDeleteAttachment();
    void onBtnSendClicked();
    void removeAttachments(const QList<RWTokenObject>& objects);
    void refreshAttachments();

    VLTaskList& m_tasks;
    QList<Attachment> m_attachments;
    qint32 m_type = 0;
    QImage m_screenShot;
    Attachment m_screenShotItem;

    QWidget* m_content;
    QLabel* m_ivSmiley;
    QLabel* m_lblTitle;
    QLabel* m_lblDescription;
    QPlainTextEdit* m_edtMessage;
    QLabel* m_lblAttachments;
    QCheckBox* m_cbIncludeScreenshot;
    QScrollArea* m_attachmentsScrollView;
    RWTokenField* m_tvAttachments;
    QFrame* m_hlAttachments;
    QPushButton* m_btnAddAttachment;
    QPushButton* m_btnDeleteAttachment;
    QCheckBox* m_cbIncludeEmail;
    QLineEdit* m_edtEmail;
    QLabel* m_lblNotice;
    QPushButton* m_btnSend;
    VLPopover* m_popover;
};
