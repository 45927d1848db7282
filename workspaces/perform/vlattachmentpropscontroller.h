#pragma once

#include "controls/accessiblelabels.h"
#include "workspaces/perform/sharedpopovercontroller.h"

#include <memory>

class MeetingLocationField;
class QCheckBox;
class QLabel;
class VLAttachmentItem;

// The shared popover of one attachment of a meeting or an entry: its file's icon, title,
// type, size and date, and the two properties set by hand, whether it goes with mails and
// its description, each change one undo step.
class VLAttachmentPropsController : public SharedPopoverController
{
    Q_OBJECT

public:
    static const QString doneItemIdentifier;

    // Shows the shared popover, made when none shows, for the attachment beside the view.
    static VLAttachmentPropsController*
    showForDocument(VLDocument& document, const std::shared_ptr<VLAttachmentItem>& attachmentItem,
                    QWidget* view, unsigned preferredEdge);

    VLAttachmentPropsController();

    std::shared_ptr<VLAttachmentItem> attachmentItem() const { return m_attachmentItem.lock(); }
    // Fills the popover from the attachment.
    void setAttachmentItem(const std::shared_ptr<VLAttachmentItem>& attachmentItem);

    QLabel& nameLabel() const { return *m_edtName; }
    QLabel& typeLabel() const { return *m_lblTypeData; }
    QLabel& sizeLabel() const { return *m_lblSizeData; }
    QLabel& changedLabel() const { return *m_lblChangedData; }
    QCheckBox& includeInMailsBox() const { return *m_cbIncludeInMails; }
    MeetingLocationField& notesField() const { return *m_edtNotes; }

    void onIncludeInMailsDidChange();
    // The description field's commit.
    void onNotesDidChange();

private:
    // Through the operation of the attachment's parent: a meeting's, else an entry's.
    void change(const QVariant& value, const QString& key, const QString& undoNameKey);

    std::weak_ptr<VLAttachmentItem> m_attachmentItem;
    QLabel* m_fileIcon;
    QLabel* m_edtName;
    ValueLabel* m_lblTypeData;
    ValueLabel* m_lblSizeData;
    ValueLabel* m_lblChangedData;
    QCheckBox* m_cbIncludeInMails;
    MeetingLocationField* m_edtNotes;
    bool m_notesEdited = false;
};
