#pragma once

#include <QAbstractTableModel>
#include <QList>

#include <functional>
#include <memory>

class VLEntryMeetingLink;
class VLMeeting;
class VLMeetingEntry;

// One row of the inspector's meeting links: a heading, a text saying that a group is empty,
// or a meeting with the entry's link to it when there is one.
struct VLEntryLinkDataItem
{
    std::weak_ptr<VLMeeting> meeting;
    std::weak_ptr<VLEntryMeetingLink> link;
    bool isGroup = false;
    bool isInfo = false;
    bool isChecked = false;
    QString title;
};

// The meetings an entry is or could be linked to: the linked ones under one heading, the
// others under another, each meeting row with a check box (column 0) and its agenda item
// (column 1, chosen in the pop-up menu of a VLPopUpButtonTableCellView, whose titles it answers).
// Checking and choosing go to handlers, which change the document; the rows change only when
// they are set anew.
class VLEntryLinksModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Meeting, AgendaItem, ColumnCount };
    // The pop-up's items of a meeting with an agenda: none, a separator, then the items.
    static constexpr int firstAgendaItemIndex = 2;
    // The agenda pop-up's chosen index, as the edit role of the agenda column.
    using CheckHandler = std::function<void(int row, bool checked)>;
    using AgendaHandler = std::function<void(int row, int popUpIndex)>;

    VLEntryLinksModel(CheckHandler checkHandler, AgendaHandler agendaHandler,
                      QObject* parent = nullptr);

    // Headings and text rows with the texts of the strings table; the current meetings in
    // the order given, those the entry is linked to first.
    static QList<VLEntryLinkDataItem>
    rowsForEntry(const VLMeetingEntry& entry, const QList<std::shared_ptr<VLMeeting>>& meetings);

    const QList<VLEntryLinkDataItem>& rows() const { return m_rows; }
    void setRows(QList<VLEntryLinkDataItem> rows);
    // The pop-up's items and chosen index for a meeting row.
    QStringList agendaTitles(int row) const;
    int agendaIndex(int row) const;
    // The row of the meeting; -1 when it is not listed.
    int rowOfMeeting(const VLMeeting* meeting) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    CheckHandler m_checkHandler;
    AgendaHandler m_agendaHandler;
    QList<VLEntryLinkDataItem> m_rows;
};
