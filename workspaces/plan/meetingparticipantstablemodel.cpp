/*
 * Maps meeting participants to table cells on top of RecordTableModel, which holds the records and
 * supplies header titles. Presence, name and notes are read from the meeting participant itself,
 * the company from the person it refers to.
 */
#include "workspaces/plan/meetingparticipantstablemodel.h"

#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"

#include <QPixmap>

using namespace Qt::Literals::StringLiterals;

// The title keys stand in the order of the Column enum, so a new column needs its place in both.
MeetingParticipantsTableModel::MeetingParticipantsTableModel(EditHandler editHandler,
                                                             QObject* parent)
    : RecordTableModel(
          u"VLMeetingParticipantsViewStrings"_s,
          {u"ColumnPresence"_s, u"ColumnName"_s, u"ColumnCompany"_s, u"ColumnNotes"_s},
          std::move(editHandler), parent)
{}

QVariant MeetingParticipantsTableModel::data(const QModelIndex& index, int role) const
{
    const auto participant = recordAt(index.row());
    if (!participant)
        return {};
    const auto& person = participant->participant();
    switch (index.column()) {
    case State:
        if (role == Qt::DecorationRole)
            return QPixmap::fromImage(participant->stateImage());
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return participant->localizedStateString();
        return {};
    case Name:
        return role == Qt::DisplayRole ? QVariant(participant->displayName()) : QVariant();
    case Company:
        // A participant can lack a person; then just this cell stays empty and the other three are
        // still filled.
        return role == Qt::DisplayRole && person ? QVariant(person->company()) : QVariant();
    case Notes:
        return textData(participant->notes(), role);
    default:
        return {};
    }
}

QVariant MeetingParticipantsTableModel::headerData(int section, Qt::Orientation orientation,
                                                  int role) const
{
    // Asking the base for the display role makes it answer the tooltip request with the column's
    // title.
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && section == State)
        role = Qt::DisplayRole;
    return RecordTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MeetingParticipantsTableModel::flags(const QModelIndex& index) const
{
    // With no flags at the root, the space between and below the rows accepts no drops.
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == Notes)
        flags |= Qt::ItemIsEditable;
    return flags;
}
