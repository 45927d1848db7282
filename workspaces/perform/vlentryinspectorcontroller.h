#pragma once

#include "controls/vldraggabletextfield.h"
#include "kit/notificationcenter.h"
#include "model/vlattachmentitem.h"
#include "workspaces/common/attachmentstaging.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class AttachmentsTableModel;
class KXButton;
class KXDatePicker;
class QAction;
class QComboBox;
class QDropEvent;
class QLabel;
class QMenu;
class QPoint;
class QScrollArea;
class QTableView;
class QToolButton;
class QUrl;
class QWidget;
class RWExpandingTextField;
class RWFooterView;
class VLAttachmentItem;
class VLDocument;
class VLEntryLinksModel;
class VLInspectorSection;
class VLMeetingEntry;
class VLParticipant;
class VLPerformController;
class VLResponsibleListModel;

// The entry inspector in the right pane of the Perform workspace: the current entry's title,
// description, type, state, priority, responsible, start and due dates with their quick moves,
// and when it was made and last changed, the meetings it is linked to and its attachments, in
// collapsible sections. Each edit that changes a
// value is one change operation of the document and one named undo step; the workspace shows
// the entry anew (initProps()) after the document's notifications.
class VLEntryInspectorController : public QObject, public VLDraggableComboBoxDelegate
{
    Q_OBJECT

public:
    explicit VLEntryInspectorController(VLDocument& document, QObject* parent = nullptr);
    ~VLEntryInspectorController() override;

    // The inspector's view; the workspace puts it into its right pane.
    QWidget* view() const { return m_view; }
    // The least width in which every field shows its whole value, the scroll bar beside them.
    int minimumWidth() const;

    VLPerformController* controller() const { return m_controller; }
    // Set once by the workspace; shows the entry anew.
    void setController(VLPerformController* controller);
    const std::shared_ptr<VLMeetingEntry>& entry() const { return m_entry; }
    // Shows another entry (none for no entry or several); the same entry again does nothing.
    void setEntry(const std::shared_ptr<VLMeetingEntry>& entry);
    // Shows the entry anew, forgetting what was typed but not yet written.
    void initProps();
    // Refills the responsible list from the workspace's participants and rebuilds the
    // meeting links.
    void updateLookupTables();
    // Puts the focus into the title while the inspector shows an entry.
    void focusFirstEdit();
    // The same for an entry just made: its title is selected as the field takes the focus,
    // then or later, so that typing replaces it.
    void focusNewTitle();
    // True when the inspector's view or one of its ancestors is hidden.
    bool isHidden() const;

    // The sections, opened or closed at once.
    bool sectionTitleExpanded() const;
    void setSectionTitleExpanded(bool expanded);
    bool sectionDescriptionExpanded() const;
    void setSectionDescriptionExpanded(bool expanded);
    bool sectionInformationExpanded() const;
    void setSectionInformationExpanded(bool expanded);
    bool sectionLinksExpanded() const;
    void setSectionLinksExpanded(bool expanded);
    // Nothing while a section moves.
    bool sectionAttachmentsExpanded() const;
    void setSectionAttachmentsExpanded(bool expanded);
    // Opening or closing with an animation; nothing while a section moves. The title and
    // description first write what was typed into them.
    void toggleTitle();
    void toggleDescription();
    void toggleInformation();
    void toggleMeetinglinks();
    void toggleAttachments();
    // True while a section opens or closes with an animation.
    bool inAnimation() const;

    // The heights the open sections give their content. The plain setters only store; the
    // apply forms also resize an open section at once.
    double contentHeightTitle() const;
    void setContentHeightTitle(double height);
    void applyContentHeightTitle(double height);
    double contentHeightDescription() const;
    void setContentHeightDescription(double height);
    void applyContentHeightDescription(double height);
    double contentHeightInformation() const;
    void setContentHeightInformation(double height);
    void applyContentHeightInformation(double height);
    double contentHeightMeetingLinks() const;
    void setContentHeightMeetingLinks(double height);
    void applyContentHeightMeetingLinks(double height);
    double contentHeightAttachments() const;
    void setContentHeightAttachments(double height);
    void applyContentHeightAttachments(double height);

    // The rows of the meeting links.
    const VLEntryLinksModel& linksModel() const { return *m_links; }

    // The attachments, sorted by title.
    const AttachmentsTableModel& attachmentsModel() const { return *m_attachments; }
    // Builds the rows anew; the selected attachments stay selected, and when none of them is
    // left after a removal, the row before the first removed one is selected. The change log's
    // last record, which attachments added or removed write, shows anew.
    void reloadAttachments();
    // Copies the files into the project as the entry's attachments, one undo step, and selects
    // their rows. A folder beeps; the files that cannot be copied are named in one alert.
    void addAttachments(const QList<QUrl>& urls);
    // The same for files dropped onto the table, once a worker copied them into the project
    // (attachmentstaging): the window answers meanwhile. They go to the entry shown at the
    // drop while it is in the project.
    void dropAttachments(const QList<attachmentstaging::FileToAttach>& files);
    // One undo step.
    void removeAttachmentsAtIndexes(const QList<int>& rows);
    void saveFileOfAttachmentAtIndex(int row);
    void openFileAofAttachmentAtIndexes(const QList<int>& rows);
    // The context menu of the attachments, also the options button's menu.
    QMenu& attachmentMenu() const { return *m_attachmentMenu; }
    // Whether the item's command can act on the attachments' target rows.
    bool validateMenuItem(const QAction& item) const;
    // The rows the attachment commands act on: a row right-clicked outside the selection
    // alone, else the selected rows.
    QList<int> attachmentTargetRows() const;

    // The participant dropped on the responsible box becomes responsible.
    void comboBoxDidPerformDragOperation(VLDraggableComboBox* comboBox,
                                         const QByteArray& data) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addAttachmentFiles(const std::shared_ptr<VLMeetingEntry>& entry, const QList<QUrl>& urls,
                            VLAttachmentItem::FileIntake intake);
    enum ChangeFlag {
        TitleFlag = 1,
        NotesFlag = 2,
        ResponsibleFlag = 4,
        StartDateFlag = 8,
        DueDateFlag = 16
    };

    void buildView();
    QWidget* makeInformationView();
    KXButton* makeMoveButton(const QString& objectName,
                             void (VLEntryInspectorController::*move)(int));
    void toggle(VLInspectorSection* section);
    // The title and description sections follow their growing fields.
    void followFieldHeights();
    // The description grows no higher than half the inspector's room; a longer note scrolls within.
    void boundDescriptionToRoom();
    // The information section takes the height its content needs at its width, which grows
    // with the lines of the last change.
    void followInformationHeight();

    // The edits.
    void onTitleDidChange();
    void onDescriptionDidChange();
    void onTypDidChange(int index);
    void onStateDidChange(int index);
    void onPriorityDidChange(int index);
    void onResponsibleDidChange();
    void onResponsibleChosen(int index);
    void onStartDateDidChange();
    void onDueDateDidChange();
    void onMoveStartDate(int tag);
    void onMoveDueDate(int tag);
    // Opens the entry's change-log window.
    void onShowChangeLogClicked();
    // The meeting links: a check box links or unlinks its meeting; choosing an agenda item
    // links the meeting with it, or gives the link another item or none.
    void onMeetingCheckedChanged(int row, bool checked);
    void onAgendaItemChanged(int row, int popUpIndex);
    QWidget* makeLinksView();
    void sizeLinksTable();
    void fitLinksColumns();
    // The attachments.
    QWidget* makeAttachmentsView();
    void setupAttachmentMenu();
    void numberOfEntryAttachmentsDidChange();
    void onAddAttachmentClicked();
    void onShowProps();
    void onSaveFile();
    void onOpenFile();
    void onDeleteAttachment();
    void onAttachmentTitleDidChange(int row, const QString& title);
    void showAttachmentContextMenu(const QPoint& position);
    void updateAttachmentButtons();
    // A shown properties popover of an entry's attachment shows the one chosen attachment
    // beside its row, and closes when no single attachment is chosen.
    void attachmentPropsFollowChoice();
    QList<int> selectedAttachmentRows() const;
    void selectAttachmentRows(const QList<int>& rows);
    // A drop of files between the rows (or below them) from outside the table.
    bool acceptsAttachmentDrop(const QDropEvent& drop) const;
    void changeEntry(const QVariant& value, const QString& key, const QString& undoKey);
    void setResponsible(const std::shared_ptr<VLParticipant>& participant);
    void onResponsibleTextEdited(const QString& text);
    // The participants matching the text become the box's items.
    void setResponsibleItems(const QString& typed);
    // Whether the responsible box's text may be left: blank, or a participant's whole name.
    bool responsibleTextIsValid() const;
    std::shared_ptr<VLParticipant> participantNamedInBox() const;
    void showResponsible();
    void showLastChange();

    VLDocument& m_document;
    QPointer<VLPerformController> m_controller;
    std::shared_ptr<VLMeetingEntry> m_entry;
    int m_didChangeFlags = 0;

    QPointer<QWidget> m_view;
    QLabel* m_infoLabel = nullptr;
    QScrollArea* m_scrollView = nullptr;
    VLInspectorSection* m_sectionTitle = nullptr;
    VLInspectorSection* m_sectionDescription = nullptr;
    VLInspectorSection* m_sectionInformation = nullptr;
    // The information section's content, watched for its width.
    const QObject* m_informationContent = nullptr;
    // The scroll view's viewport, watched for its height.
    const QObject* m_scrollViewport = nullptr;
    VLInspectorSection* m_sectionMeetingLinks = nullptr;
    VLInspectorSection* m_sectionAttachments = nullptr;
    RWExpandingTextField* m_edtTitle = nullptr;
    RWExpandingTextField* m_edtDescription = nullptr;
    QComboBox* m_pbType = nullptr;
    QComboBox* m_pbState = nullptr;
    QComboBox* m_pbPriority = nullptr;
    VLDraggableComboBox* m_cbResponsible = nullptr;
    VLResponsibleListModel* m_participants = nullptr;
    KXDatePicker* m_dpStartDate = nullptr;
    KXDatePicker* m_dpDueDate = nullptr;
    KXButton* m_btnMoveStartDate = nullptr;
    KXButton* m_btnMoveDueDate = nullptr;
    QLabel* m_lblCreatedDate = nullptr;
    QLabel* m_lblLastChangeLogEntries = nullptr;
    QToolButton* m_btnShowLog = nullptr;
    QTableView* m_tableViewMeetingLinks = nullptr;
    VLEntryLinksModel* m_links = nullptr;
    QTableView* m_tableViewAttachments = nullptr;
    AttachmentsTableModel* m_attachments = nullptr;
    RWFooterView* m_footerViewAttachments = nullptr;
    QToolButton* m_btnAddAttachments = nullptr;
    QToolButton* m_btnDeleteAttachments = nullptr;
    QToolButton* m_btnOtionsAttachments = nullptr;
    QMenu* m_attachmentMenu = nullptr;
    QAction* m_addAttachmentItem = nullptr;
    QAction* m_propertiesItem = nullptr;
    QAction* m_saveFileItem = nullptr;
    QAction* m_openFileItem = nullptr;
    QAction* m_deleteAttachmentItem = nullptr;
    // The first row of the last removal, until a rebuild has chosen the next selection.
    int m_firstDeletedIndex = -1;
    // The row right-clicked for the menu, until the chosen command ran; -1 when none.
    int m_clickedAttachmentRow = -1;
    ObserverToken m_attachmentsObserver;
};
