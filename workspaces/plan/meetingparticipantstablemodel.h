#pragma once

#include "workspaces/common/recordtablemodel.h"

class VLMeetingParticipant;

// The rows of a meeting's participants, in the meeting's order, in four columns: presence (its
// image and title), name, company and the notes, which are edited in the cell.
class MeetingParticipantsTableModel : public RecordTableModel<VLMeetingParticipant>
{
    Q_OBJECT

public:
    enum Column { State, Name, Company, Notes, ColumnCount };

    explicit MeetingParticipantsTableModel(EditHandler editHandler, QObject* parent = nullptr);

    void setParticipants(QList<std::shared_ptr<VLMeetingParticipant>> participants)
    {
        setRecords(std::move(participants));
    }

    QVariant data(const QModelIndex& index, int role) const override;
    // The presence column's title is its tooltip as well.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};
