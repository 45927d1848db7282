#pragma once

#include "controls/delegatepointer.h"
#include "controls/vltabledataitem.h"
#include "workspaces/common/distributiongrouprows.h"
#include "workspaces/common/pickerpopovercontroller.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class KXSplitView;
class TableDataItemListModel;
class VLParticipant;
class VLParticipantsPickerViewController;

// Receives the participants the user picks in the participants picker.
class VLParticipantsPickerDelegate
{
public:
    virtual ~VLParticipantsPickerDelegate() = default;
    // The picked participants in list order, or a group's members in the group's order (none
    // for a group without members).
    virtual void participantsPickerAssignParticipants(
        VLParticipantsPickerViewController* /*picker*/,
        const QList<std::shared_ptr<VLParticipant>>& /*participants*/)
    {}
};

// A popover with which other views choose participants of a project: its distribution groups
// on the left, the participants of the chosen group (or of all) under index letters on the
// right, and a search field. Assign hands the selected participants, or the selected group's
// members, to the delegate and leaves the popover open; only Done or hidePopover() close it.
// Participant and group rows can be dragged out. One shared picker exists while it is open;
// it holds its document and delegate without owning them and closes with its document.
class VLParticipantsPickerViewController : public PickerPopoverController
{
    Q_OBJECT

public:
    static const QString stringsTable;
    static const QString assignItemIdentifier;
    static const QString doneItemIdentifier;
    // The participants pane keeps this width; the popover grows with the groups pane.
    static constexpr int participantsPaneWidth = 183;
    static constexpr int groupRowHeight = DistributionGroupRows::groupRowHeight;
    static constexpr int separatorRowHeight = DistributionGroupRows::separatorRowHeight;

    // The open picker, or null.
    static VLParticipantsPickerViewController* sharedController();
    // Makes the shared picker for the document, or points the open one at it and builds its
    // lists again (all participants, no search), then takes the delegate and shows the
    // popover beside the rect of the view (its bounds when empty) at the preferred edge.
    static void showForDocumentOfViewPreferredEdgeDelegate(VLDocument& document, QWidget* view,
                                                           unsigned preferredEdge,
                                                           VLParticipantsPickerDelegate* delegate,
                                                           const QRect& rect = {});

    VLParticipantsPickerDelegate* assignmentDelegate() const { return m_assignmentDelegate.get(); }
    void setAssignmentDelegate(VLParticipantsPickerDelegate* delegate);
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows);
    // The uid of the group whose members are listed; -1 for all participants.
    qint64 currentGroupUID() const { return m_currentGroupUID; }

    void showRelativeToView(QWidget* view, unsigned preferredEdge, const QRect& rect = {});

    // The groups list: all participants, a separator, then the project's groups by name;
    // all participants chosen.
    void reloadGroups();
    // The participants of the chosen group (or all), those matching a non-blank search only,
    // sorted and headed as the user's sort order says; the first one selected.
    void reloadParticipants(const QString& search = {});
    // The participants of the participants list's rows, in row order; letter rows give none.
    QList<std::shared_ptr<VLParticipant>> participantsAtIndexes(const QList<int>& rows) const;

    // The group's members while the groups list has the focus, else the selected participants.
    void onBtnAssignClicked();
    void assignParticipants();
    // The group of the clicked row, else of the first selected row.
    void assignGroup(std::optional<int> clickedRow = {});

    // The data a drag of the rows carries; the document's dragged items become their
    // participants or groups, in row order, until endDrag(). Null for rows with no record.
    QMimeData* beginDrag(const RWDeleteKeyEnabledTableView& list, const QList<int>& rows);

    // The popover's content box follows the groups pane's width.
    void splitViewDidResizeSubviews();

    const QList<VLTableDataItem>& distributionGroupRows() const;
    const QList<VLTableDataItem>& participantRows() const;
    KXSplitView& splitView() const { return *m_splitView; }
    RWDeleteKeyEnabledTableView& distributionGroupsList() const { return *m_tvDistributionGroups; }
    RWDeleteKeyEnabledTableView& participantsList() const { return *m_tvParticipants; }
    QPushButton& assignButton() const { return actionButton(); }
    QWidget& boxView() const { return *m_boxView; }

protected:
    void assignSelection() override;
    QMimeData* beginListDrag(const RWDeleteKeyEnabledTableView& list,
                             const QList<int>& rows) override;
    void emptyLists() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit VLParticipantsPickerViewController(VLDocument& document);
    void buildView();
    void groupSelectionDidChange();
    void onEditSearchChanged();
    void handParticipants(const QList<std::shared_ptr<VLParticipant>>& participants);

    TableDataItemListModel* m_groupsModel;
    TableDataItemListModel* m_participantsModel;
    KXSplitView* m_splitView;
    RWDeleteKeyEnabledTableView* m_tvDistributionGroups;
    RWDeleteKeyEnabledTableView* m_tvParticipants;
    QWidget* m_boxView;
    bool m_allowsMultipleSelection = true;
    qint64 m_currentGroupUID = -1;
    DelegatePointer<VLParticipantsPickerDelegate> m_assignmentDelegate;
    QPointer<QWidget> m_anchorView;
    QRect m_anchorRect;
    unsigned m_preferredEdge = 0;
    bool m_groupSelectionMuted = false;
};
