/*
 * Turns an entry and a list of meetings into the rows of a two-part table, linked meetings first
 * and the others below, each part under a heading. rowsForEntry() builds the rows, setRows()
 * installs them, and data() and flags() work out what a cell shows and permits from the meeting
 * and link behind its row. Rows hold meetings and links weakly, so each use locks them first, and
 * a row without a living meeting is treated as plain text. Edits don't alter the rows here:
 * setData() hands them to the two handlers, and a changed link shows once rows are built and set
 * again.
 */
#include "workspaces/perform/vlentrylinksmodel.h"

#include "controls/vlpopupbuttontablecellview.h"
#include "kit/strings.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"

#include <QFont>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLPerformViewStrings"_s, key);
}

VLEntryLinkDataItem textRow(const QString& key, bool isGroup)
{
    VLEntryLinkDataItem row;
    row.isGroup = isGroup;
    row.isInfo = !isGroup;
    row.title = text(key);
    return row;
}

} // namespace

VLEntryLinksModel::VLEntryLinksModel(CheckHandler checkHandler, AgendaHandler agendaHandler,
                                     QObject* parent)
    : QAbstractTableModel(parent)
    , m_checkHandler(std::move(checkHandler))
    , m_agendaHandler(std::move(agendaHandler))
{}

// Both parts keep the order of the given meetings. With three meetings of which the second is
// linked, the result is heading, second, heading, first, third. A part without meetings gets an
// information row instead, so no meetings at all still gives four rows.
QList<VLEntryLinkDataItem>
VLEntryLinksModel::rowsForEntry(const VLMeetingEntry& entry,
                                const QList<std::shared_ptr<VLMeeting>>& meetings)
{
    QList<VLEntryLinkDataItem> linked;
    QList<VLEntryLinkDataItem> available;
    for (const auto& meeting : meetings) {
        VLEntryLinkDataItem row;
        row.meeting = meeting;
        if (const auto link = entry.meetingLinkWithMeeting(meeting.get())) {
            row.link = link;
            row.isChecked = true;
            linked.append(std::move(row));
        } else {
            available.append(std::move(row));
        }
    }
    QList<VLEntryLinkDataItem> rows{textRow(u"LinkedMeetingsLabel"_s, true)};
    if (linked.isEmpty())
        rows.append(textRow(u"NoMeetingsLinked"_s, false));
    rows.append(linked);
    rows.append(textRow(u"AvailableMeetingsLabel"_s, true));
    if (available.isEmpty())
        rows.append(textRow(u"NoMeetingsAvailable"_s, false));
    rows.append(available);
    return rows;
}

void VLEntryLinksModel::setRows(QList<VLEntryLinkDataItem> rows)
{
    // The reset makes attached views drop their selection and indexes, so row numbers from before
    // it must not be reused.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QStringList VLEntryLinksModel::agendaTitles(int row) const
{
    const auto meeting = m_rows.value(row).meeting.lock();
    if (!meeting)
        return {};
    if (meeting->agendaItems().isEmpty())
        return {text(u"NoAgendaItemsAvailable"_s)};
    // Two entries, the second blank, precede the agenda items, so the first item stands at index
    // 2. firstAgendaItemIndex in agendaIndex() has to agree with this.
    QStringList titles{text(u"NoAgendaItemAssigned"_s), QString()};
    for (const auto& item : meeting->agendaItems())
        titles.append(item->displayNameWithIndex());
    return titles;
}

// Gives a position in agendaTitles(), not in the agenda: the third item, at position 2, becomes 4
// behind the two leading titles. No link, no assigned item, or an item no longer in the agenda
// gives 0. The row must exist, as at() doesn't tolerate a bad one.
int VLEntryLinksModel::agendaIndex(int row) const
{
    const VLEntryLinkDataItem& item = m_rows.at(row);
    const auto meeting = item.meeting.lock();
    const auto link = item.link.lock();
    if (!meeting || !link || !link->agendaItem())
        return 0;
    const auto& agenda = meeting->agendaItems();
    for (qsizetype position = 0; position < agenda.size(); ++position) {
        if (agenda[position].get() == link->agendaItem())
            return int(position) + firstAgendaItemIndex;
    }
    return 0;
}

int VLEntryLinksModel::rowOfMeeting(const VLMeeting* meeting) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        // Without the null test, a null meeting would match the first heading, whose own meeting
        // is null too.
        if (meeting && m_rows[row].meeting.lock().get() == meeting)
            return int(row);
    }
    return -1;
}

int VLEntryLinksModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int VLEntryLinksModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VLEntryLinksModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const VLEntryLinkDataItem& row = m_rows.at(index.row());
    const auto meeting = row.meeting.lock();
    // Headings and information rows end here, as does a row whose meeting has been destroyed; that
    // one has no title set by rowsForEntry().
    if (!meeting) {
        if (index.column() != Meeting)
            return {};
        if (role == Qt::DisplayRole)
            return row.title;
        if (role == Qt::FontRole && row.isGroup) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }
    if (index.column() == Meeting) {
        if (role == Qt::DisplayRole)
            return meeting->displayName();
        if (role == Qt::CheckStateRole)
            return int(row.isChecked ? Qt::Checked : Qt::Unchecked);
        return {};
    }
    if (role == Qt::DisplayRole)
        return agendaTitles(index.row()).value(agendaIndex(index.row()));
    // The editor exchanges the index of the title, while the display role gives its text.
    if (role == Qt::EditRole)
        return agendaIndex(index.row());
    if (role == VLPopUpButtonTableCellView::TitlesRole)
        return agendaTitles(index.row());
    return {};
}

// True means the edit was passed on, not that a link changed. No dataChanged is emitted here.
bool VLEntryLinksModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || m_rows.value(index.row()).meeting.expired())
        return false;
    if (index.column() == Meeting && role == Qt::CheckStateRole) {
        m_checkHandler(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (index.column() == AgendaItem && role == Qt::EditRole) {
        // The handler receives the index in agendaTitles(), leading entries included, so it must
        // subtract them to find the agenda item.
        m_agendaHandler(index.row(), value.toInt());
        return true;
    }
    return false;
}

Qt::ItemFlags VLEntryLinksModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const auto meeting = m_rows.value(index.row()).meeting.lock();
    // Enabled but not selectable, so headings look normal yet can't be chosen.
    if (!meeting)
        return Qt::ItemIsEnabled;
    if (index.column() == Meeting)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    // A meeting without an agenda shows its one disabled item.
    return meeting->agendaItems().isEmpty()
               ? Qt::ItemIsSelectable
               : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
