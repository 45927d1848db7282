#pragma once

#include "model/vlpredicate.h"
#include "model/vlsortdescriptor.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class VLMeetingEntry;

// One row of an entries list: an entry, held weakly, or the header of a date group with the
// number of entries under it. A header is no entry, so no command, export or drag can get
// one.
struct VLEntriesRow
{
    static constexpr double groupRowHeight = 30;

    std::weak_ptr<VLMeetingEntry> entry;
    // The date group of a header (VLMeetingEntry::DateGroup); -1 on an entry's row.
    int groupRowId = -1;
    quint64 entryCount = 0;
    // The last entry of each date group and the last row hide their bottom line.
    bool hideBottomRow = false;
    // The row's height once it was measured; 0 before.
    double height = 0;

    static VLEntriesRow header(int groupRowId);
    static VLEntriesRow forEntry(const std::shared_ptr<VLMeetingEntry>& entry);
    bool isGroupRow() const { return groupRowId >= 0; }
};

// What an entries list shows: the chosen filter's predicate and the chosen meeting, narrowed
// by a search text, sorted or grouped by date.
struct VLEntriesListQuery
{
    // True for a chosen filter, whose predicate may be TRUEPREDICATE: every entry.
    bool hasFilter = false;
    VLPredicate filterPredicate;
    std::optional<quint64> meetingUid;
    QString searchString;
    // Two or more meetings or filters are selected, which the status text tells.
    bool multipleSelection = false;
    bool groupByDate = false;
    QList<VLSortDescriptor> sortDescriptors;
};

// The day the date groups count from (a minute count) and the first day of the week.
struct VLDateGroupDay
{
    qint64 weekStartDay = 0;
    qint64 today = 0;

    static VLDateGroupDay current();
    bool operator==(const VLDateGroupDay&) const = default;
};

struct VLEntriesList
{
    QList<VLEntriesRow> rows;
    // The key of the text shown in place of an empty list ("VLPerformViewStrings").
    QString statusKey;
    // The day a grouped list's groups were worked out from.
    VLDateGroupDay groupDay;

    // Whether the query's test of an entry was undecided (VLMatchBudget): the list holds
    // nothing, since the entries it could tell would pass for the whole.
    bool gaveUp() const;
};

namespace vlentries {

// The keys an entries list sorts by: the fields of the display options' sort menus.
const QStringList& sortKeys();
// The descriptors with every key entries lack replaced by "uid"; "uid" ascending for none.
QList<VLSortDescriptor> validSortDescriptors(const QList<VLSortDescriptor>& descriptors);

// A text of blanks, tabs and line breaks only, or none, is no search.
bool isSearch(const QString& searchString);
// The search over title, notes, responsible and meeting names, ignoring case and
// diacritics; the text is bound as a constant, never read as predicate syntax.
VLPredicate searchPredicate(const QString& searchString);

// The rows of the query over the project's entries. The entries are sorted by the query's
// descriptors, ties in uid order; grouped, each entry's date group is worked out anew
// (prepareGtdGroupId) and a header stands before each group's entries. A query that cannot
// tell whether it holds an entry, since testing it would take work out of all proportion to the
// entry's texts (VLMatchBudget), lists nothing, with the status "FilterListGaveUp".
VLEntriesList buildEntriesList(const std::map<quint64, std::shared_ptr<VLMeetingEntry>>& entries,
                               const VLEntriesListQuery& query);
// Whether the query lists the entry, as buildEntriesList() chooses; nothing when the test of
// the entry is undecided, so that the list gives up.
std::optional<bool> listsEntry(const VLEntriesListQuery& query, const VLMeetingEntry& entry);
// Whether the left entry stands before the right one in a list sorted by the (valid)
// descriptors, ties in uid order, as buildEntriesList() sorts within a date group.
bool entryPrecedes(const VLMeetingEntry& left, const VLMeetingEntry& right,
                   const QList<VLSortDescriptor>& descriptors);
// Sorts the entries in place by the descriptors, ties keeping their order. The rows must
// hold no headers.
void sortEntryRows(QList<VLEntriesRow>& rows, const QList<VLSortDescriptor>& descriptors);

} // namespace vlentries
