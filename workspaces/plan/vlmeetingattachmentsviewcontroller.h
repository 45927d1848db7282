#pragma once

#include "controls/vlattachmentscontainerview.h"
#include "workspaces/plan/plantablesection.h"

#include <QList>
#include <QUrl>

#include <memory>

class AttachmentsTableModel;
class QAction;
class QMimeData;
class QToolButton;
class VLAttachmentItem;

// The attachments section of the Plan workspace ("PlanAttachments"): the current meeting's
// attachments sorted by title, as rows of number, title and file type. Files are added through
// an open dialog or dropped from the file manager, one undo step for all of them; rows are
// removed, opened, saved as copies and dragged out as files, and titles are edited in place.
// An attachment is edited in VLMeetingAttachmentPropsController.
class VLMeetingAttachmentsViewController : public PlanTableSection,
                                           public VLAttachmentsContainerViewDelegate
{
    Q_OBJECT

public:
    static const QString stringsTable;
    static const QString selectionStateKey;

    // The commands of the menus, as the items' tags.
    enum Command { AddAttachment = 1, EditAttachment, SaveFile, OpenFile, DeleteAttachment };

    explicit VLMeetingAttachmentsViewController(VLDocument& document, QObject* parent = nullptr);
    ~VLMeetingAttachmentsViewController() override;

    AttachmentsTableModel& model() const { return *m_model; }
    VLAttachmentsContainerView& containerView() const { return *m_containerView; }
    QMenu& contextMenu() const { return *m_contextMenu; }
    QMenu& optionsMenu() const { return *m_optionsMenu; }
    QToolButton& addButton() const { return *footerButtons().add; }
    QToolButton& deleteButton() const { return *footerButtons().remove; }

    std::shared_ptr<VLAttachmentItem> attachmentItemAtIndex(int row) const;

    // Asks for files in a window-modal open dialog and adds them; also for the Plan workspace's
    // items menu.
    void onAddAttachment();
    // Copies the files into the project as attachments of the current meeting, one undo step,
    // and selects exactly their rows. A folder beeps; any other file that cannot be added is
    // named, with the reason, in one alert afterwards.
    void addAttachments(const QList<QUrl>& urls);
    void onDeleteAttachment() { onDeleteRows(); }
    void onOpenFile();
    void onSaveFile();
    // Opens a fresh copy of each file; a missing file is reported.
    void openAttachments(const QList<std::shared_ptr<VLAttachmentItem>>& attachments);
    // Asks for a place in a window-modal save dialog and copies the file there, replacing a
    // file the user agreed to replace; every failure is shown.
    void saveFileOfAttachment(const std::shared_ptr<VLAttachmentItem>& attachment);
    // The title typed in a row, stored (once the cell's editor closed, as the rows re-sort)
    // when at most one row is selected.
    void onTitleDidChange(int row, const QString& title);
    // Whether the command of the item (its tag) can act on the target rows now.
    bool validateMenuItem(const QAction& item) const override;
    // Dropped data with URLs: they are added, whatever row the drop points at.
    bool acceptsDrop(const QMimeData& data) const;
    bool dropUrls(const QMimeData& data);

    void containerViewDidDragUrlsOperation(VLAttachmentsContainerView* view,
                                           const QList<QUrl>& urls, unsigned operation) override;

    void viewDidAppear() override;

    std::shared_ptr<VLDataObject> recordAtRow(int row) const override;
    void addRow() override;
    void removeRows(const QList<int>& rows) override;

protected:
    void reloadRows() override;
    PlanRowEditorPopover* makeEditor() override;
    QMenu* tableContextMenu() override { return m_contextMenu; }
    bool insertAfter(QAbstractItemView* sender) override;
    bool insertBefore(QAbstractItemView* sender) override;
    // Return edits the first selected row's title; Return that ends such an edit stops there.
    bool performEnter(QAbstractItemView* sender) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildView();
    QMenu* buildMenu();
    void attachmentPropsDidChange(const Notification& notification);
    void meetingPropsDidChange(const Notification& notification);
    void setUndoActionName(const QString& key);

    AttachmentsTableModel* m_model;
    VLAttachmentsContainerView* m_containerView = nullptr;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_optionsMenu = nullptr;
};
