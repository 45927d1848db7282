/*
 * Lists meetings for a view, either replaced as a whole by setMeetings() or taken out row by row
 * by removeMeetingRows(). The document is held by reference for its date formatter and must
 * outlive the model.
 */
#include "workspaces/perform/vlarchivemeetingsmodel.h"

#include "controls/vltablecellview.h"
#include "document/vldocument.h"
#include "model/vlmeeting.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

VLArchiveMeetingsModel::VLArchiveMeetingsModel(VLDocument& document, QObject* parent)
    : QAbstractListModel(parent)
    , m_document(document)
{}

void VLArchiveMeetingsModel::setMeetings(QList<std::shared_ptr<VLMeeting>> meetings)
{
    beginResetModel();
    m_meetings = std::move(meetings);
    endResetModel();
}

void VLArchiveMeetingsModel::removeMeetingRows(const QList<qsizetype>& rows)
{
    // Removing from the bottom up keeps the remaining numbers right: for rows 1 and 3, taking 3
    // first leaves row 1 where it was, while taking 1 first would move row 3 to 2.
    QList<qsizetype> descending = rows;
    std::sort(descending.begin(), descending.end(), std::greater<>());
    for (const qsizetype row : descending) {
        if (row < 0 || row >= m_meetings.size())
            continue;
        beginRemoveRows({}, int(row), int(row));
        m_meetings.removeAt(row);
        endRemoveRows();
    }
}

int VLArchiveMeetingsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_meetings.size());
}

QVariant VLArchiveMeetingsModel::data(const QModelIndex& index, int role) const
{
    // value() gives a null pointer for a row outside the list.
    const std::shared_ptr<VLMeeting> meeting = m_meetings.value(index.row());
    if (!meeting)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return meeting->name();
    case VLTableCellView::Text2Role:
        return m_document.longDateFormatter().stringFromDate(meeting->start());
    case VLTableCellView::ImageNameRole:
        return u"VLMeetingSend"_s;
    default:
        return {};
    }
}
