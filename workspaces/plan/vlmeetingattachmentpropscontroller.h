#pragma once

#include "controls/accessiblelabels.h"
#include "workspaces/plan/planroweditorpopover.h"

#include <memory>

class MeetingLocationField;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class VLAttachmentItem;
class VLMeetingAttachmentsViewController;

// The editor of one attachment, beside its row of the attachments section: the file's icon,
// type, size and modification date, and the attachment's title, description and whether it
// goes with mails. Its actions menu opens the file or saves a copy.
class VLMeetingAttachmentPropsController : public PlanRowEditorPopover
{
    Q_OBJECT

public:
    static const QString doneItemIdentifier;
    enum Field { NameField, NotesField };

    VLMeetingAttachmentPropsController();
    ~VLMeetingAttachmentPropsController() override;

    std::shared_ptr<VLAttachmentItem> attachmentItem() const;
    QLabel& typeLabel() const { return *m_lblTypeData; }
    QLabel& sizeLabel() const { return *m_lblSizeData; }
    QLabel& changedLabel() const { return *m_lblChangedData; }
    QLineEdit& nameField() const { return *m_edtName; }
    MeetingLocationField& notesField() const { return *m_edtNotes; }
    QCheckBox& includeInMailsBox() const { return *m_cbIncludeInMails; }
    QMenu& actionsMenu() const { return *m_actionsMenu; }

    void onOpenFile();
    void onSaveFile();

protected:
    void loadRecord() override;
    QWidget* firstField() const override;

private:
    VLMeetingAttachmentsViewController* section() const;
    void onNameDidChange();
    void onNotesDidChange();
    void onIncludeInMailsDidChange();
    void change(const QVariant& value, const QString& key, const QString& undoNameKey);

    QLabel* m_fileIcon;
    ValueLabel* m_lblTypeData;
    ValueLabel* m_lblSizeData;
    ValueLabel* m_lblChangedData;
    QLineEdit* m_edtName;
    MeetingLocationField* m_edtNotes;
    QCheckBox* m_cbIncludeInMails;
    QToolButton* m_btnActions;
    QMenu* m_actionsMenu;
};
