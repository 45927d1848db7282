#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class KXPopover;
class KXPopoverDelegate;
class QLabel;
class QListView;
class QPushButton;
class VLActivityListModel;
class VLActivityTableCellDelegate;
class VLPopover;
class VLTaskList;

// The activity list: a popover under a window's activity button with every background task,
// its progress and status, a button per row to cancel or restart it, and one to cancel or
// restart them all. Holding Alt turns restart into cancel. One shared instance exists while
// the list is open; closing drops it. The list takes the keyboard when it opens and keeps it:
// Tab goes round its rows, their buttons and the all-tasks button (VLActivityListView), and
// Escape closes it.
class VLActivityListPopoverController : public QObject
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 62;
    static constexpr int maximumTableHeight = 310;

    // The shared instance, made on first use.
    static VLActivityListPopoverController* sharedActivityListController(VLTaskList& tasks);
    // The shared instance, or null while there is none.
    static VLActivityListPopoverController* existingController();

    ~VLActivityListPopoverController() override;

    // Shows the list under the button.
    void showForButton(QWidget* button);
    // Closes the list and drops the shared instance.
    void hidePopover();
    bool popoverVisible() const;

    // Title, the all-tasks button and the table height for the tasks of the moment.
    void checkHeight();
    bool alternateState() const { return m_alternateState; }

    KXPopover* popover() const;
    QLabel* titleLabel() const { return m_titleLabel; }
    QPushButton* button() const { return m_button; }
    QListView* tableView() const { return m_tableView; }
    VLActivityListModel* model() const { return m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit VLActivityListPopoverController(VLTaskList& tasks);

    void popoverDidClose();
    void checkButtonTitle();
    void flagsChanged(bool alternate);
    void onButtonClicked();
    void showLastError(const QModelIndex& index, const QRect& rect);

    VLTaskList& m_tasks;
    bool m_alternateState = false;
    QWidget* m_content;
    QLabel* m_titleLabel;
    QPushButton* m_button;
    QListView* m_tableView;
    VLActivityListModel* m_model;
    VLActivityTableCellDelegate* m_cellDelegate;
    std::unique_ptr<KXPopoverDelegate> m_popoverDelegate;
    VLPopover* m_popover;
    QPointer<QWidget> m_anchor;
};
