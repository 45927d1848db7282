#pragma once

#include "workspaces/common/vlparticipantspickerviewcontroller.h"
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
class VLParticipant;

// The agenda section of the Plan workspace ("PlanAgenda"): the current meeting's agenda items
// as rows of number, title, start, finish, duration and responsible person, the commands that
// add, insert, delete, move and change them, each one undo step, and the meeting's agenda notes
// below. Rows are moved by dragging them between other rows of the same table. The items are
// edited in VLMeetingAgendaItemPropsController, the responsible person is picked in the
// participants picker.
class VLMeetingAgendaViewController : public PlanTableSection,
                                      public VLParticipantsPickerDelegate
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
        AssignResponsible,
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
    QToolButton& addButton() const { return *footerButtons().add; }
    QToolButton& deleteButton() const { return *footerButtons().remove; }
    QToolButton& upButton() const { return *footerButtons().up; }
    QToolButton& downButton() const { return *footerButtons().down; }
    QVariantAnimation& responsibleColumnAnimation() { return m_columnAnimation; }

    std::shared_ptr<VLMeetingAgendaItem> agendaItemAtIndex(int row) const;

    // Appends an item; used by the Plan workspace's items menu as well.
    void onAddAgendaItem();
    // A new item at the index, starting and finishing where the item before it finishes (at
    // the meeting's start when it is the first), so no other item moves; it is selected and
    // its editor opens shortly after.
    void addAgendaItemAtIndex(int index);
    // Opens the participants picker for the first target row.
    void onAssignResponsible();
    // The participants picker beside the row's responsible cell, one participant at a time;
    // what it hands over goes to that row's item. A row outside the table does nothing.
    void assignResponsibleToItemAtIndex(int row);
    // The first participant becomes the responsible person of the item the picker was opened
    // for, while that item is still on the agenda; an empty list beeps.
    void participantsPickerAssignParticipants(
        VLParticipantsPickerViewController* picker,
        const QList<std::shared_ptr<VLParticipant>>& participants) override;
    void onRemoveResponsible();
    void onClearDelay();
    void onMoveItemUp();
    void onMoveItemDown();
    void onDeleteAgendaItem() { onDeleteRows(); }
    // One undo step; the row before the first deleted one is selected afterwards.
    void removeAgendaItemsAtIndexes(const QList<int>& rows) { removeRows(rows); }
    bool validateMenuItem(const QAction& item) const override;
    // Widens the responsible column when it is narrow, else narrows it, animated.
    void toggleResponsibleColumn();
    // A drop of dragged rows at the position in the table's viewport is taken only from a
    // view of the table's window, between rows, naming rows of the agenda.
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
    int extraContentHeight() const override { return 40; }
    QString measuringText(int row) const override;
    bool insertAfter(QAbstractItemView* sender) override;
    bool insertBefore(QAbstractItemView* sender) override;
    // Return opens the editor of the first selected row.
    bool performEnter(QAbstractItemView* sender) override;
    void rowDoubleClicked(const QModelIndex& index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildView();
    QMenu* buildMenu(bool withEdit);
    void agendaItemPropsDidChange(const Notification& notification);
    void meetingPropsDidChange(const Notification& notification);
    void showAgendaNotes();
    void agendaNotesDidEnd();
    void moveTargetItem(int direction);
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
    QVariantAnimation m_columnAnimation;
    // The item whose responsible person the participants picker was opened for.
    std::weak_ptr<VLMeetingAgendaItem> m_pickerItem;
};
