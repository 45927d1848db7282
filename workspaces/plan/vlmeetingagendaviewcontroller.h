#pragma once

#include "workspaces/plan/plantablesection.h"

#include <QVariantAnimation>

#include <memory>

class AgendaTableModel;
class MeetingLocationField;
class QAction;
class QMimeData;
class QLabel;
class QToolButton;
class VLMeetingAgendaItem;

// The agenda section of the Plan workspace ("PlanAgenda"): the current meeting's agenda items
// as rows of number, title, start, finish, duration and responsible person, the commands that
// add, insert, delete, move and change them, each one undo step, and the meeting's agenda notes
// below. Rows are moved by dragging them between other rows of the same table. The items are
// edited in VLMeetingAgendaItemPropsController.
class VLMeetingAgendaViewController : public PlanTableSection
{
    Q_OBJECT

public:
    static const QString stringsTable;
    static const QString selectionStateKey;
    static constexpr int collapsedResponsibleWidth = 21;
    static constexpr int expandedResponsibleWidth = 200;
    static constexpr int responsibleAnimationMs = 150;

    // The commands of the menus, as the items' tags.
    enum Command {
        AddAgendaItem = 1,
        EditAgendaItem,
        RemoveResponsible,
        ClearDelay,
        MoveUp,
        MoveDown,
        DeleteAgendaItem,
    };

    explicit VLMeetingAgendaViewController(VLDocument& document, QObject* parent = nullptr);
    ~VLMeetingAgendaViewController() override;

    AgendaTableModel& model() const { return *m_model; }
    MeetingLocationField& agendaNotesField() const { return *m_agendaNotes; }
    QMenu& contextMenu() const { return *m_contextMenu; }
    QMenu& optionsMenu() const { return *m_optionsMenu; }
    QToolButton& addButton() const { return *m_btnAdd; }
    QToolButton& deleteButton() const { return *m_btnDelete; }
    QToolButton& upButton() const { return *m_btnUp; }
    QToolButton& downButton() const { return *m_btnDown; }
    QVariantAnimation& responsibleColumnAnimation() { return m_columnAnimation; }

    std::shared_ptr<VLMeetingAgendaItem> agendaItemAtIndex(int row) const;

    // Appends an item; used by the Plan workspace's items menu as well.
    void onAddAgendaItem();
    // A new item at the index, starting and finishing where the item before it finishes (at
    // the meeting's start when it is the first), so no other item moves; it is selected and
    // its editor opens shortly after.
    void addAgendaItemAtIndex(int index);
    void onEditAgendaItem();
    void onRemoveResponsible();
    void onClearDelay();
    void onMoveItemUp();
    void onMoveItemDown();
    void onDeleteAgendaItem();
    // One undo step; the row before the first deleted one is selected afterwards.
    void removeAgendaItemsAtIndexes(const QList<int>& rows);
    // Whether the command of the item (its tag) can act on the target rows now.
    bool validateMenuItem(const QAction& item) const;
    // Widens the responsible column when it is narrow, else narrows it, animated.
    void toggleResponsibleColumn();
    // A drop of dragged rows at the position in the table's viewport is taken only from a
    // view of the table's window, between rows, naming rows of the agenda.
    bool acceptsDrop(const QMimeData& data, const QPoint& position, const QObject* source) const;
    // Moves the dragged rows there as one block; false when the drop is not taken.
    bool dropRows(const QMimeData& data, const QPoint& position, const QObject* source);

    QVariantMap viewState() const override;
    void setViewState(const QVariantMap& state) override;
    void viewDidAppear() override;

    std::shared_ptr<VLDataObject> recordAtRow(int row) const override;
    void addRow() override;
    void removeRows(const QList<int>& rows) override;

protected:
    void currentMeetingDidChange() override;
    void reloadRows() override;
    PlanRowEditorPopover* makeEditor() override;
    QMenu* tableContextMenu() override { return m_contextMenu; }
    void selectionDidChange() override;
    int extraContentHeight() const override { return 40; }
    QString measuringText(int row) const override;
    int measuringWidth() const override;
    bool insertAfter(QAbstractItemView* sender) override;
    bool insertBefore(QAbstractItemView* sender) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildView();
    QMenu* buildMenu(bool withEdit);
    void validateMenu(QMenu& menu) const;
    void agendaItemPropsDidChange(const Notification& notification);
    void meetingPropsDidChange(const Notification& notification);
    void showAgendaNotes();
    void agendaNotesDidEnd();
    void updateButtons();
    void moveSelectedItem(int direction);
    void changeFirstTargetItem(const QVariant& value, const QString& key,
                               const QString& undoNameKey);
    void setUndoActionName(const QString& key);
    // The row before which a drop at the position lands; none on a row's middle.
    std::optional<int> dropRowAt(const QPoint& position) const;

    AgendaTableModel* m_model;
    MeetingLocationField* m_agendaNotes = nullptr;
    QLabel* m_lblAgendaNotes = nullptr;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_optionsMenu = nullptr;
    QToolButton* m_btnAdd = nullptr;
    QToolButton* m_btnDelete = nullptr;
    QToolButton* m_btnUp = nullptr;
    QToolButton* m_btnDown = nullptr;
    QToolButton* m_btnOptions = nullptr;
    QVariantAnimation m_columnAnimation;
};
