#pragma once

#include "workspaces/common/vlparticipantspickerviewcontroller.h"
#include "workspaces/plan/plantablesection.h"

#include <QMetaObject>

#include <memory>

class MeetingParticipantsTableModel;
class QAction;
class VLMeetingParticipant;
class VLMeetingParticipantsContainerView;
class VLParticipant;

// The participants section of the Plan workspace ("PlanParticipants"): the current meeting's
// participants as rows of presence, name, company and notes (edited in the row). People join
// through the participants picker or by dropping participants or distribution groups dragged
// from it; the commands remove them, set their presence and send the invitation to the chosen
// ones, each one undo step. A participant is shown in VLMeetingParticipantPropsController.
class VLMeetingParticipantsViewController : public PlanTableSection,
                                            public VLParticipantsPickerDelegate
{
    Q_OBJECT

public:
    static const QString stringsTable;
    static const QString selectionStateKey;
    // Followed by a column's identifier: that column's width in the view state.
    static const QString columnWidthStateKey;
    // The columns' identifiers, by column.
    static const QStringList columnIdentifiers;

    // The commands of the context menu, as the items' tags; the presence items of its
    // "LabelState" submenu carry the states.
    enum Command { AssignParticipants = 1, EditParticipant, SendInvitation, RemoveParticipants };

    explicit VLMeetingParticipantsViewController(VLDocument& document, QObject* parent = nullptr);
    ~VLMeetingParticipantsViewController() override;

    MeetingParticipantsTableModel& model() const { return *m_model; }
    QMenu& contextMenu() const { return *m_contextMenu; }
    QToolButton& addButton() const { return *footerButtons().add; }
    QToolButton& deleteButton() const { return *footerButtons().remove; }
    VLMeetingParticipantsContainerView& containerView() const { return *m_containerView; }

    std::shared_ptr<VLMeetingParticipant> participantAtIndex(int row) const;

    // Closes the card and shows the participants picker beside the table, several people at
    // a time; also the Plan workspace's items menu command.
    void onAddParticipant();
    void onEditParticipant() { onEditRows(); }
    void onDeleteParticipant() { onDeleteRows(); }
    // The presence of the target rows.
    void setParticipantState(int state);
    void onSendInvitation();

    // One undo step for the rows whose presence differs; only those rows are drawn again.
    void setStateForParticipantsAtIndexes(int state, const QList<int>& rows);
    // The invitation to the e-mail addresses of the rows' people, in row order: through the
    // send sheet, on the meeting's invitation (made first when missing), when SMTP delivers
    // and there is no address or documents are always previewed; else straight on.
    void sendInvitationsForParticipantsAtIndexes(const QList<int>& rows);
    // The people not yet in the meeting join it, each once, as one undo step; none beeps.
    // False when no one joined.
    bool addParticipants(const QList<std::shared_ptr<VLParticipant>>& people);
    // The document's dragged items, taken as participants, or as groups whose members join.
    // Items of another kind are left out.
    bool performParticipantsDrop();
    bool performDistributionGroupDrop();
    // Notes typed in a row, stored when they differ from the stored ones (letter case counts)
    // and at most one row is selected.
    void onNotesDidChange(int row, const QString& notes);
    // Whether the command of the item (its tag) can act on the target rows now.
    bool validateMenuItem(const QAction& item) const override;

    void participantsPickerAssignParticipants(
        VLParticipantsPickerViewController* picker,
        const QList<std::shared_ptr<VLParticipant>>& participants) override;

    QVariantMap viewState() const override;
    void setViewState(const QVariantMap& state) override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

    std::shared_ptr<VLDataObject> recordAtRow(int row) const override;
    void addRow() override;
    void removeRows(const QList<int>& rows) override;

protected:
    void currentMeetingDidChange() override;
    void reloadRows() override;
    PlanRowEditorPopover* makeEditor() override;
    QMenu* tableContextMenu() override { return m_contextMenu; }
    QString measuringText(int row) const override;
    // Alt-Return adds participants, as the add button does; Return opens the first selected
    // row's card.
    bool insertAfter(QAbstractItemView* sender) override;
    bool performEnter(QAbstractItemView* sender) override;

private:
    void buildView();
    QMenu* buildStateMenu();
    void participantPropsDidChange(const Notification& notification);
    void defaultsDidChange(const QString& key);
    void notesTyped(int row, const QString& text);
    void notesEditingEnded(int row);
    void hidePicker();
    void previewAndSend(const QStringList& recipients);

    MeetingParticipantsTableModel* m_model;
    VLMeetingParticipantsContainerView* m_containerView = nullptr;
    QMenu* m_contextMenu = nullptr;
    qint64 m_sortOrder;
    QMetaObject::Connection m_defaultsConnection;
};
