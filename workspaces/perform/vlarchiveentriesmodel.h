#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSize>

#include <functional>
#include <memory>

class DocumentDateFormatter;
class VLMeeting;
class VLMeetingEntry;

// One row of the Archive workspace's entries list: a meeting's card (a group row, no entry)
// or the card of one of its entries.
struct VLArchiveEntryItem
{
    std::shared_ptr<VLMeeting> meeting;
    std::shared_ptr<VLMeetingEntry> entry;
    bool isGroup = false;
};

// The rows of the Archive workspace's entries list. A row shows as the meeting's name or as
// the entry's number and title, and screen readers read what its card shows, dates in the
// formatter's form; its size comes from the size provider.
class VLArchiveEntriesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using SizeProvider = std::function<QSize(int row)>;

    explicit VLArchiveEntriesModel(const DocumentDateFormatter& dates, QObject* parent = nullptr);

    const QList<VLArchiveEntryItem>& rows() const { return m_rows; }
    void setRows(QList<VLArchiveEntryItem> rows);
    const VLArchiveEntryItem* itemAt(int row) const;
    bool isGroupRow(int row) const;
    void setSizeProvider(SizeProvider provider) { m_sizeProvider = std::move(provider); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const DocumentDateFormatter& m_dates;
    QList<VLArchiveEntryItem> m_rows;
    SizeProvider m_sizeProvider;
};
