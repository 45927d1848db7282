#pragma once

#include "workspaces/perform/vlentrieslist.h"

#include <QAbstractListModel>
#include <QHash>

#include <functional>
#include <optional>

// The rows of an entries list as the table shows them: a snapshot that only a rebuild or a
// row's refresh changes, never the project between a change and its notification. A row
// answers its text for display, for screen readers also what the row shows besides its title,
// and its height, measured the first time the table asks. Header rows cannot be selected.
class VLEntriesListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The height of an entry's row, asked once per row until the row is refreshed.
    using HeightProvider = std::function<double(const VLMeetingEntry& entry)>;
    // Whether the left entry stands before the right one within a date group.
    using EntryOrder = std::function<bool(const VLMeetingEntry& left, const VLMeetingEntry& right)>;

    explicit VLEntriesListModel(QObject* parent = nullptr);

    void setHeightProvider(HeightProvider provider) { m_heightProvider = std::move(provider); }

    const QList<VLEntriesRow>& rows() const { return m_rows; }
    void setRows(QList<VLEntriesRow> rows);
    // Appends the row as the last, which hides its bottom line; answers its index.
    int appendRow(VLEntriesRow row);
    // Takes the rows out, the last row left hiding its bottom line.
    void removeEntryRows(QList<int> rows);
    // Moves the entry's row of a list grouped by date to where it now belongs, with the
    // model's signals for the rows taken out and put in: out of its group, whose header
    // counts its rows anew and goes when the group is left empty; then, when it has a group, into
    // that group before the first entry the order puts after it (found by halving, as the
    // group is sorted), under a new header when the group has none. Answers its new row, -1
    // without a group.
    int placeInDateGroup(const std::shared_ptr<VLMeetingEntry>& entry, std::optional<int> group,
                         const EntryOrder& before);
    // Null for a header, a row beyond the list or an entry gone meanwhile.
    std::shared_ptr<VLMeetingEntry> entryAt(int row) const;
    bool isGroupRow(int row) const;
    // The entry's row, or -1.
    int rowOfEntry(const VLMeetingEntry* entry) const;
    double rowHeight(int row) const;

    // The entry of the row changed: it is drawn and measured again.
    void refreshRow(int row);
    // Every entry's row is measured again, as after a change of width or options.
    void forgetHeights();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The vertical sections' heights, so the table sizes its rows without measuring texts.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // The entries' rows from the row on are numbered anew.
    void indexRows(qsizetype from = 0);
    // The row's hidden bottom line changes, and it is drawn anew.
    void setHideBottomRow(int row, bool hide);
    // The header counts the entries' rows under it: a row appended to the list stands in its
    // last group uncounted until the list is built anew.
    void recountGroup(int header);
    void takeGroupedRow(int row);
    int insertGroupedRow(const std::shared_ptr<VLMeetingEntry>& entry, int group,
                         const EntryOrder& before);

    // Heights are filled in as the table asks for them.
    mutable QList<VLEntriesRow> m_rows;
    QHash<const VLMeetingEntry*, int> m_rowOfEntry;
    HeightProvider m_heightProvider;
};
