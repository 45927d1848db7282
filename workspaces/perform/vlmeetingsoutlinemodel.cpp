/*
 * Serves a two-level tree to an item view: the shown meetings at the top, and one list of details
 * under whichever of them is current. An index needs no pointer to its parent: its internal id
 * tells a meeting from a detail, and a detail's parent is worked out from where the current
 * meeting stands now. Changes to the rows are bracketed by the begin and end calls of
 * QAbstractItemModel, while changed values go out as dataChanged. Detail heights are measured when
 * first asked for and kept until the details or the measuring change.
 */
#include "workspaces/perform/vlmeetingsoutlinemodel.h"

#include "controls/vltablecellview.h"
#include "document/vldocument.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingobjective.h"
#include "model/vlmeetingparticipant.h"

#include <QSize>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// The record's 1-based position in its list, found by identity.
template <class Record>
QString positionText(const QList<std::shared_ptr<Record>>& list, const void* record)
{
    // Compares pointers, not contents, so two records with equal texts still get their own
    // numbers; the third record gives "3". A record that is no longer in the list gives an empty
    // text.
    for (qsizetype position = 0; position < list.size(); ++position) {
        if (list[position].get() == record)
            return QString::number(position + 1);
    }
    return {};
}

} // namespace

VLMeetingsOutlineModel::VLMeetingsOutlineModel(VLDocument& document, QObject* parent)
    : QAbstractItemModel(parent)
    , m_document(document)
{}

void VLMeetingsOutlineModel::setMeetings(const QList<std::shared_ptr<VLMeeting>>& meetings)
{
    // The current meeting and its details are left alone: if that meeting is in the new list, its
    // details appear under its new row, otherwise they have no row until it is shown again.
    beginResetModel();
    m_meetings = meetings;
    // Runs inside the reset, so the counts match the meetings row for row before a view asks
    // again.
    keepEntryCounts();
    endResetModel();
}

void VLMeetingsOutlineModel::setCurrentMeeting(const std::shared_ptr<VLMeeting>& meeting,
                                               const QList<VLMeetingTableDataItem>& details)
{
    // The old row is announced before m_currentMeeting changes, because parent() and rowCount()
    // are worked out from it; the removed children must still belong to the old meeting.
    const int oldRow = currentMeetingRow();
    if (oldRow >= 0 && !m_details.isEmpty()) {
        beginRemoveRows(index(oldRow, 0), 0, int(m_details.size()) - 1);
        m_details.clear();
        m_heights.clear();
        endRemoveRows();
    }
    m_currentMeeting = meeting;
    const int newRow = currentMeetingRow();
    if (newRow >= 0 && !details.isEmpty()) {
        beginInsertRows(index(newRow, 0), 0, int(details.size()) - 1);
        m_details = details;
        m_heights.clear();
        endInsertRows();
    } else {
        // Without a row to insert under, or with nothing to insert, no change of rows is
        // announced. Details of a meeting that is not shown are still kept for when it is.
        m_details = details;
        m_heights.clear();
    }
}

void VLMeetingsOutlineModel::removeMeetingsAtPositions(const QList<qsizetype>& positions)
{
    // Goes from the back so that a removal does not shift the positions still to come: of 1 and 3,
    // 3 goes first and 1 still names the same meeting. This is why the positions must be
    // ascending.
    for (auto position = positions.crbegin(); position != positions.crend(); ++position) {
        if (*position < 0 || *position >= m_meetings.size())
            continue;
        // The children are withdrawn while their parent row still exists; once the meeting is
        // gone, currentMeetingRow() could not find it.
        if (m_meetings[*position] == m_currentMeeting)
            setCurrentMeeting(nullptr, {});
        beginRemoveRows({}, int(*position), int(*position));
        m_meetings.removeAt(*position);
        // Both lists must stay the same length, since entryCountsDidChange() reads them by the
        // same row.
        m_entryCounts.removeAt(*position);
        endRemoveRows();
    }
}

void VLMeetingsOutlineModel::detailDidChange(qsizetype position)
{
    if (position < 0 || position >= m_details.size())
        return;
    // Drops the heights of all details, not just this one: detailHeight() takes a length different
    // from that of m_details as stale and measures the whole list on the next size hint.
    m_heights.clear();
    const QModelIndex changed = indexOfDetail(position);
    // The index is invalid when the current meeting is not among the shown ones; there is then no
    // row to redraw.
    if (changed.isValid())
        emit dataChanged(changed, changed);
}

void VLMeetingsOutlineModel::meetingsDidChange()
{
    // Also remembers the counts, so a following entryCountsDidChange() does not redraw the same
    // rows again.
    keepEntryCounts();
    if (!m_meetings.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_meetings.size()) - 1, 0));
}

void VLMeetingsOutlineModel::entryCountsDidChange()
{
    for (qsizetype row = 0; row < m_meetings.size(); ++row) {
        const qsizetype count = m_meetings[row]->entries().size();
        // A meeting that went from 2 to 3 entries is redrawn once and 3 is remembered, so the next
        // call passes over it.
        if (count == m_entryCounts[row])
            continue;
        m_entryCounts[row] = count;
        const QModelIndex changed = index(int(row), 0);
        emit dataChanged(changed, changed, {VLTableCellView::NumberRole});
    }
}

void VLMeetingsOutlineModel::keepEntryCounts()
{
    m_entryCounts.clear();
    for (const auto& meeting : std::as_const(m_meetings))
        m_entryCounts.append(meeting->entries().size());
}

void VLMeetingsOutlineModel::setMeasuring(double width, double spacing,
                                          const vlmeetingsoutline::TextMeasure& measure)
{
    m_width = width;
    m_spacing = spacing;
    m_measure = measure;
    m_heights.clear();
    // Without a shown current meeting or any details, indexOfDetail() would give invalid indexes,
    // so nothing is announced.
    if (const int row = currentMeetingRow(); row >= 0 && !m_details.isEmpty())
        emit dataChanged(indexOfDetail(0), indexOfDetail(m_details.size() - 1), {Qt::SizeHintRole});
}

int VLMeetingsOutlineModel::currentMeetingRow() const
{
    if (!m_currentMeeting)
        return -1;
    // A meeting outside the shown list gives -1 as well, so callers handle "no current meeting"
    // and "not shown" alike.
    return int(m_meetings.indexOf(m_currentMeeting));
}

QModelIndex VLMeetingsOutlineModel::indexOfMeeting(const VLMeeting* meeting) const
{
    for (qsizetype row = 0; row < m_meetings.size(); ++row) {
        if (m_meetings[row].get() == meeting)
            return index(int(row), 0);
    }
    return {};
}

QModelIndex VLMeetingsOutlineModel::indexOfDetail(qsizetype position) const
{
    const int row = currentMeetingRow();
    if (row < 0 || position < 0 || position >= m_details.size())
        return {};
    // The id alone is enough to find the parent again, because details exist under one meeting at
    // a time.
    return createIndex(int(position), 0, detailId);
}

std::shared_ptr<VLMeeting> VLMeetingsOutlineModel::meetingAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    if (index.internalId() == detailId)
        return m_currentMeeting;
    return m_meetings.value(index.row());
}

const VLMeetingTableDataItem* VLMeetingsOutlineModel::detailAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() != detailId || index.row() >= m_details.size())
        return nullptr;
    // Points into m_details, so it holds only until that list is next changed.
    return &m_details[index.row()];
}

qint32 VLMeetingsOutlineModel::kindAt(const QModelIndex& index) const
{
    const VLMeetingTableDataItem* detail = detailAt(index);
    return detail ? detail->dataType : vlmeetingsoutline::meetingRow;
}

QModelIndex VLMeetingsOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < m_meetings.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    // Refuses children of a detail and of any meeting but the current one, which keeps the tree at
    // two levels.
    if (parent.internalId() == detailId || parent.row() != currentMeetingRow() ||
        row >= m_details.size())
        return {};
    return createIndex(row, 0, detailId);
}

QModelIndex VLMeetingsOutlineModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() != detailId)
        return {};
    const int row = currentMeetingRow();
    return row >= 0 ? createIndex(row, 0, quintptr(0)) : QModelIndex();
}

int VLMeetingsOutlineModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_meetings.size());
    if (parent.internalId() == detailId || parent.row() != currentMeetingRow())
        return 0;
    return int(m_details.size());
}

int VLMeetingsOutlineModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool VLMeetingsOutlineModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return !m_meetings.isEmpty();
    // True even for a meeting whose rowCount() is 0, so code that walks the tree must ask
    // rowCount() for the actual children.
    return parent.internalId() != detailId;
}

Qt::ItemFlags VLMeetingsOutlineModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.internalId() == detailId)
        flags |= Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    return flags;
}

QVariant VLMeetingsOutlineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == KindRole)
        return kindAt(index);
    if (index.internalId() == detailId)
        return detailData(index.row(), role);
    if (index.row() >= m_meetings.size())
        return {};
    return meetingData(*m_meetings[index.row()], role);
}

QVariant VLMeetingsOutlineModel::meetingData(const VLMeeting& meeting, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return meeting.name();
    case VLTableCellView::Text2Role:
        return m_document.longDateFormatter().stringFromDate(meeting.start());
    case VLTableCellView::NumberRole: {
        // Read from the meeting itself; m_entryCounts serves only to notice changes. No entries
        // give an empty text instead of "0".
        const qsizetype count = meeting.entries().size();
        return count > 0 ? QString::number(count) : QString();
    }
    case Qt::DecorationRole:
        return meeting.stateImage();
    case Qt::SizeHintRole:
        return QSize(-1, int(vlmeetingsoutline::meetingRowHeight));
    default:
        return {};
    }
}

QVariant VLMeetingsOutlineModel::detailData(qsizetype position, int role) const
{
    if (position >= m_details.size())
        return {};
    const VLMeetingTableDataItem& item = m_details[position];
    // Rounded up so that a measured 33.2 becomes 34 and the text is not cut off at the bottom.
    if (role == Qt::SizeHintRole)
        return QSize(-1, int(std::ceil(detailHeight(position))));
    // Height and title need no current meeting and are answered first; the roles below may need
    // its lists to number the record.
    if (role == Qt::DisplayRole)
        return vlmeetingsoutline::detailTitle(item);
    if (!m_currentMeeting)
        return {};
    const VLMeeting& meeting = *m_currentMeeting;
    // Serves only for comparison in positionText(). The lock ends with this statement, so the
    // pointer must not be dereferenced; the typed lookups below give access to the record.
    const void* record = item.representedObject.lock().get();
    switch (item.dataType) {
    case VLMeetingTableDataItem::MeetingParticipant: {
        const auto participant = item.represented<VLMeetingParticipant>();
        if (!participant)
            return {};
        if (role == VLTableCellView::IndexRole)
            return positionText(meeting.participants(), record);
        if (role == VLTableCellView::NotesRole)
            return participant->notes();
        if (role == Qt::DecorationRole)
            return participant->stateImage();
        return {};
    }
    case VLMeetingTableDataItem::Objective: {
        const auto objective = item.represented<VLMeetingObjective>();
        if (!objective)
            return {};
        if (role == VLTableCellView::IndexRole)
            return positionText(meeting.objectives(), record);
        if (role == Qt::DecorationRole)
            return objective->typeImage();
        return {};
    }
    case VLMeetingTableDataItem::AgendaItem: {
        const auto agendaItem = item.represented<VLMeetingAgendaItem>();
        if (!agendaItem)
            return {};
        if (role == VLTableCellView::IndexRole)
            return positionText(meeting.agendaItems(), record);
        if (role == VLTableCellView::Text2Role)
            return u"%1 - %2"_s.arg(
                m_document.timeFormatter().stringFromDate(agendaItem->start()),
                m_document.timeFormatter().stringFromDate(agendaItem->finish()));
        if (role == VLTableCellView::NumberRole)
            return agendaItem->durationString();
        if (role == VLTableCellView::NotesRole)
            return agendaItem->notes();
        return {};
    }
    case VLMeetingTableDataItem::Attachment: {
        const auto attachment = item.represented<VLAttachmentItem>();
        if (!attachment)
            return {};
        if (role == VLTableCellView::IndexRole)
            return positionText(meeting.attachments(), record);
        if (role == Qt::DecorationRole)
            return attachment->fileIcon();
        return {};
    }
    // Caption rows end here, having nothing to show beyond the title and height answered above.
    default:
        return {};
    }
}

double VLMeetingsOutlineModel::detailHeight(qsizetype position) const
{
    // Calling an empty std::function throws, so a fixed height stands in until setMeasuring() has
    // supplied both functions.
    if (!m_measure.titleHeight || !m_measure.notesHeight)
        return 21;
    // The cache is valid when it has one height per detail. Code that changes what a height
    // depends on must clear it, as an equal length would pass for fresh.
    if (m_heights.size() != m_details.size()) {
        m_heights.clear();
        for (qsizetype row = 0; row < m_details.size(); ++row)
            m_heights.append(
                vlmeetingsoutline::detailRowHeight(m_details, row, m_width, m_spacing, m_measure));
    }
    return m_heights.at(position);
}
