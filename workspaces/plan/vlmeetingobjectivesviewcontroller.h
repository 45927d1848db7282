#pragma once

#include "workspaces/plan/plantablesection.h"

#include <memory>
#include <optional>

class ObjectivesTableModel;
class QAction;
class QMimeData;
class QToolButton;
class VLMeetingObjective;

// The objectives section of the Plan workspace ("PlanObjectives"): the current meeting's
// objectives and non-objectives as rows of number, type and title. Type and title are edited in
// the rows (only while at most one row is selected); the commands add, insert, delete and move
// objectives, each one undo step, and rows are moved by dragging them between other rows of the
// same table. An objective is edited in VLMeetingObjectivePropsController.
class VLMeetingObjectivesViewController : public PlanTableSection
{
    Q_OBJECT

public:
    static const QString stringsTable;
    static const QString selectionStateKey;

    // The commands of the menus, as the items' tags.
    enum Command {
        AddObjective = 1,
        AddNonObjective,
        EditObjective,
        MoveUp,
        MoveDown,
        DeleteObjective
    };

    explicit VLMeetingObjectivesViewController(VLDocument& document, QObject* parent = nullptr);
    ~VLMeetingObjectivesViewController() override;

    ObjectivesTableModel& model() const { return *m_model; }
    QMenu& contextMenu() const { return *m_contextMenu; }
    QMenu& addMenu() const { return *m_addMenu; }
    QToolButton& addButton() const { return *footerButtons().add; }
    QToolButton& deleteButton() const { return *footerButtons().remove; }
    QToolButton& upButton() const { return *footerButtons().up; }
    QToolButton& downButton() const { return *footerButtons().down; }

    std::shared_ptr<VLMeetingObjective> objectiveAtIndex(int row) const;

    // Append an objective or a non-objective; the first also for the Plan workspace's items
    // menu.
    void onAddObjective();
    void onAddNoneObjective();
    // A new objective of the type at the index, selected alone; its editor opens shortly after.
    void addObjectiveOfTypeAtIndex(int type, int index);
    void onMoveItemUp();
    void onMoveItemDown();
    void onDeleteObjective() { onDeleteRows(); }
    // The type chosen in a row's pop-up: the row becomes the selection unless it is its first
    // row; the type is stored when at most one row is selected.
    void onTypeDidChange(int row, int type);
    // The title typed in a row, stored when at most one row is selected.
    void onDescriptionDidChange(int row, const QString& title);
    // Whether the command of the item (its tag) can act on the target rows now.
    bool validateMenuItem(const QAction& item) const override;
    // A drop of dragged rows at the position in the table's viewport is taken only from a
    // view of the table's window, between rows, naming rows of the list.
    bool acceptsDrop(const QMimeData& data, const QPoint& position, const QObject* source) const;
    // Moves the dragged rows there as one block; false when the drop is not taken.
    bool dropRows(const QMimeData& data, const QPoint& position, const QObject* source);

    void viewDidAppear() override;

    std::shared_ptr<VLDataObject> recordAtRow(int row) const override;
    void addRow() override;
    void removeRows(const QList<int>& rows) override;

protected:
    void reloadRows() override;
    PlanRowEditorPopover* makeEditor() override;
    QMenu* tableContextMenu() override { return m_contextMenu; }
    QString measuringText(int row) const override;
    bool insertAfter(QAbstractItemView* sender) override;
    bool insertBefore(QAbstractItemView* sender) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildView();
    void cellDidChange(int row, int column, const QVariant& value);
    void titleTyped(int row, const QString& text);
    void titleEditingEnded(int row);
    void objectivePropsDidChange(const Notification& notification);
    void moveTargetObjective(int direction);
    void setUndoActionName(const QString& key);

    ObjectivesTableModel* m_model;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_addMenu = nullptr;
};
