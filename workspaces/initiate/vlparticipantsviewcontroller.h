#pragma once

#include "controls/rwtablekeydelegate.h"
#include "controls/vldisclosureviewcontroller.h"
#include "controls/vltabledataitem.h"
#include "kit/notificationcenter.h"
#include "workspaces/initiate/participantcardtabview.h"
#include "workspaces/initiate/participantlistrows.h"

#include <QList>
#include <QMetaObject>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

class KXButton;
class ParticipantAuthorField;
class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QTimer;
class RWDeleteKeyEnabledTableView;
class RWFilterField;
class TableDataItemListModel;
class VLDistributionGroup;
class VLParticipant;

// The participants panel of the Initiate workspace: the project's distribution groups headed
// by a row for all participants, the participants of the chosen group sorted in the user's
// order under index letters and searchable, and the card area of the current participant.
// Participants and groups are added, deleted (participants in use never), renamed and filled
// by drops here, each change one undo step through the document. The panel follows the
// document only between viewDidAppear() and viewDidDisappear().
class VLParticipantsViewController : public VLDisclosureViewController, protected RWTableKeyDelegate
{
    Q_OBJECT

public:
    static const QString stringsTable;
    static constexpr int participantRowHeight = 22;
    // The dragged participants stay readable this long after a drag ends.
    static constexpr int draggedItemsClearDelay = 400; // ms

    // The page's commands, the tags of its menu items.
    enum Command {
        NewParticipant = 1,
        ImportFromContacts,
        ImportFromVelmora,
        ImportFromVintrel,
        NewGroup,
        NewGroupFromSelection,
        DeleteGroup,
        DeleteParticipant,
        ChooseContactsFolder,
        ImportFromVCardFile,
        SetAsAuthor,
    };

    VLParticipantsViewController(VLDocument& document, QObject* parent = nullptr);
    ~VLParticipantsViewController() override;

    void viewDidAppear();
    void viewDidDisappear();
    // Both tables and the list again from the project, unless the page is changing it.
    void reloadData() override;
    QVariantMap viewState() const override;
    // Parts of the state that are out of range or of another kind are left out.
    void setViewState(const QVariantMap& state) override;

    // -1 for all participants, else the uid of the group whose members are listed.
    qint64 currentGroupUID() const { return m_currentGroupUID; }
    // Lists the group's members (no search).
    void setCurrentGroupUID(qint64 uid);
    const std::shared_ptr<VLParticipant>& currentParticipant() const
    {
        return m_currentParticipant;
    }
    void setCurrentParticipant(std::shared_ptr<VLParticipant> participant);

    // The groups table: all participants, a separator, the groups by name; the current group
    // selected again, or all participants when it is gone.
    void reloadGroups();
    // The participants of the current group matching a non-blank search, sorted under index
    // letters; the current participant stays selected, else the one above the rows deleted
    // last, else the first.
    void reloadParticipants(const QString& search = {});
    // The row of the group with the uid; -1 when none holds it.
    int rowIndexForGroupWithUid(qint64 uid) const;
    // The participants of those list rows in ascending order, letter rows skipped.
    QList<std::shared_ptr<VLParticipant>> participantsAtIndexes(const QList<int>& rows) const;
    // The rows that list one of the participants now.
    QList<int> participantRowsOf(const QSet<const VLParticipant*>& participants) const;
    QList<std::shared_ptr<VLParticipant>> selectedParticipants() const;

    // A new participant without names, in the shown group too, in one undo step; selected.
    void addNewParticipant();
    // Deletes the participants of the rows that are not in use, after a sheet naming the
    // others when there are any.
    void removeParticipantsAtIndexes(const QList<int>& rows);
    // A new group, with the participants as members, last in the table and its name in editing.
    void addNewGroup(const QList<std::shared_ptr<VLParticipant>>& participants = {});
    void removeGroupsAtIndexes(const QList<int>& rows);
    void removeParticipantsFromGroup(const QList<std::shared_ptr<VLParticipant>>& participants,
                                     const std::shared_ptr<VLDistributionGroup>& group);
    // A group's name as edited in its row; one differing only in case is not saved.
    void renameGroupAtRow(int row, const QString& name);

    // Commands of the menus, buttons and keys. The rows a command acts on are the clicked row of
    // a context menu when it lies outside the selection, else the selected rows.
    void onAddParticipant();
    void onAddGroup();
    void onAddGroupFromSelection();
    void onDeleteGroup();
    void onDeleteParticipant();
    void onBtnDeleteClicked();
    // Makes the participant of the clicked row, else of the first selected one, the author.
    void onSetParticipantAsAuthor();
    // The import from the contacts folder, as its menu item starts it.
    void onImportFromContacts();
    bool validateCommand(Command command) const;

    // Dragging participant rows out: the data written, and the document's dragged items set
    // to them until a while after endDrag(). Null for rows without a participant.
    QMimeData* beginDrag(const QList<int>& rows);
    void endDrag();
    QTimer& draggedItemsClearTimer() const { return *m_draggedItemsClearTimer; }
    // Dropping the dragged participants on a group row adds those not in it yet.
    bool canDropParticipantsOnGroupRow(const QMimeData& data, int row) const;
    bool dropParticipantsOnGroupRow(const QMimeData& data, int row);
    // Import candidates dragged from the people picker, dropped between the participant rows,
    // go to the picker's import; refused when none of this document's dragged items is one.
    bool canDropCandidates(const QMimeData& data) const;
    bool dropCandidates(const QMimeData& data);

    const QList<VLTableDataItem>& distributionGroupRows() const;
    const QList<VLTableDataItem>& participantRows() const;
    RWDeleteKeyEnabledTableView& groupsTable() const { return *m_tvDistributionGroups; }
    RWDeleteKeyEnabledTableView& participantsTable() const { return *m_tvParticipants; }
    RWFilterField& searchField() const { return *m_edtSearch; }
    KXButton& addButton() const { return *m_btnAdd; }
    KXButton& deleteButton() const { return *m_btnDelete; }
    KXButton& optionsButton() const { return *m_btnOptions; }
    // The card's tabs; the first shows a message.
    ParticipantCardTabView& cardTabView() const { return *m_cardTabView; }
    QLabel& messageLabel() const { return m_cardTabView->messageLabel(); }
    ParticipantAuthorField& authorField() const { return *m_authorField; }
    QMenu& addMenu() const { return *m_addMenu; }
    QMenu& groupsMenu() const { return *m_groupsMenu; }
    QMenu& participantsMenu() const { return *m_participantsMenu; }
    QMenu& optionsMenu() const { return *m_optionsMenu; }

protected:
    bool deleteSelection(QAbstractItemView* sender) override;
    // Return (and F2) on the participants list opens the card of the participant for editing,
    // the keyboard in its first name.
    bool performEnter(QAbstractItemView* sender) override;

private:
    class GroupsModel;

    QWidget* buildContent();
    void buildMenus();
    // Items of the commands in order; 0 stands for a separator, ImportFromContacts for the
    // import submenu.
    QMenu* makeMenu(const QList<int>& items);
    QMenu* makeImportMenu();
    void validateItems(QMenu& menu) const;
    void runCommand(Command command);
    void showContextMenu(RWDeleteKeyEnabledTableView& table, QMenu& menu, const QPoint& position);
    // The clicked row of the open context menu, else the selected rows.
    QList<int> chosenRows(const RWDeleteKeyEnabledTableView& table) const;
    std::optional<int> chosenGroupRow() const;
    std::shared_ptr<VLDistributionGroup> currentGroup() const;
    void deleteParticipantRows(const QList<int>& rows);
    void deleteRowsNow(const QList<int>& rows);
    void selectAfterBuild(int currentRow);
    void selectGroupRow(int row);
    void groupSelectionDidChange();
    void participantSelectionDidChange();
    void setMessage(const QString& key);
    void scrollToAddButton();
    void observeDocument(const QString& name, NotificationCenter::Callback callback);
    void groupPropsDidChange(const Notification& notification);
    void participantPropsDidChange(const Notification& notification);
    void defaultsDidChange(const QString& key);

    GroupsModel* m_groupsModel;
    TableDataItemListModel* m_participantsModel;
    ParticipantListRows m_participantListRows;
    RWDeleteKeyEnabledTableView* m_tvDistributionGroups = nullptr;
    RWDeleteKeyEnabledTableView* m_tvParticipants = nullptr;
    RWFilterField* m_edtSearch = nullptr;
    KXButton* m_btnAdd = nullptr;
    KXButton* m_btnDelete = nullptr;
    KXButton* m_btnOptions = nullptr;
    ParticipantCardTabView* m_cardTabView = nullptr;
    ParticipantAuthorField* m_authorField = nullptr;
    QMenu* m_addMenu = nullptr;
    QMenu* m_groupsMenu = nullptr;
    QMenu* m_participantsMenu = nullptr;
    QMenu* m_optionsMenu = nullptr;
    QTimer* m_draggedItemsClearTimer;

    qint64 m_currentGroupUID = -1;
    std::shared_ptr<VLParticipant> m_currentParticipant;
    qint64 m_sortOrder = 0;
    bool m_ignoreReload = false;
    bool m_selectionMuted = false;
    std::optional<int> m_firstDeletedRowIndex;
    // The row a context menu was opened on, and in which table, while the menu is open.
    const RWDeleteKeyEnabledTableView* m_clickedTable = nullptr;
    int m_clickedRow = -1;
    std::vector<ObserverToken> m_observations;
    QMetaObject::Connection m_defaultsObservation;
};
