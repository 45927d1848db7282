/*
 * Builds the rows of an entries list from a query. chooseCandidates() turns search, meeting and
 * filter into one predicate and a status key; buildEntriesList() tests the entries with it, sorts
 * those that match and puts a header before each date group. listsEntry() and entryPrecedes()
 * answer the same questions for single entries with the same helpers, so a change to the choice or
 * the comparison reaches both ways. Each test runs under a match budget, and an undecided one is
 * reported as such and not as a mismatch.
 */
#include "workspaces/perform/vlentrieslist.h"

#include "kit/kxdatetime.h"
#include "kit/kxlocaletable.h"
#include "model/vlentrypredicate.h"
#include "model/vlmeetingentry.h"
#include "model/vltextpattern.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString uidKey = u"uid"_s;
const QString gaveUpStatusKey = u"FilterListGaveUp"_s;

// One entry's value for one sort rule, worked out once before sorting: texts as collation
// keys, everything else as a number.
struct SortValue
{
    bool isNull = false;
    qint64 number = 0;
    std::optional<QCollatorSortKey> text;
};

const QCollator& caseInsensitiveCollator()
{
    // One collator per thread, set up on first use, so threads do not share it.
    thread_local const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

SortValue dateValue(const QDateTime& date)
{
    // An invalid date becomes null and so sorts as a missing value, not as some point in time.
    return date.isValid() ? SortValue{false, date.toMSecsSinceEpoch(), {}} : SortValue{true, 0, {}};
}

SortValue sortValue(const VLMeetingEntry& entry, const QString& key)
{
    if (key == u"title")
        return {false, 0, caseInsensitiveCollator().sortKey(entry.title())};
    if (key == u"responsibleName")
        return {false, 0, caseInsensitiveCollator().sortKey(entry.responsibleName())};
    if (key == u"type")
        return {false, entry.type(), {}};
    if (key == u"priority")
        return {false, entry.priority(), {}};
    if (key == u"state")
        return {false, entry.state(), {}};
    if (key == u"startDate")
        return dateValue(entry.startDate());
    if (key == u"dueDate")
        return dateValue(entry.dueDate());
    // Any other key sorts by uid.
    return {false, qint64(entry.uid()), {}};
}

// Null first, as the sort descriptors order it.
int compareValues(const SortValue& left, const SortValue& right)
{
    // With only the left value null this is 0 - 1 = -1, so left comes first; with both null it is
    // 0, a tie.
    if (left.isNull || right.isNull)
        return int(right.isNull) - int(left.isNull);
    if (left.text && right.text)
        return std::clamp(left.text->compare(*right.text), -1, 1);
    // Comparing instead of subtracting cannot overflow, and it yields just -1, 0 or 1.
    return (left.number > right.number) - (left.number < right.number);
}

struct SortItem
{
    std::shared_ptr<VLMeetingEntry> entry;
    int group = 0;
    std::vector<SortValue> values;
};

std::vector<SortValue> sortValues(const VLMeetingEntry& entry,
                                  const QList<VLSortDescriptor>& descriptors)
{
    // One value per descriptor in the same order, since compareByDescriptors() indexes both lists
    // by the rule's number.
    std::vector<SortValue> values;
    values.reserve(std::size_t(descriptors.size()));
    for (const VLSortDescriptor& descriptor : descriptors)
        values.push_back(sortValue(entry, descriptor.key()));
    return values;
}

// Negative when the left values sort before the right ones by the descriptors, 0 for a tie.
int compareByDescriptors(const std::vector<SortValue>& left, const std::vector<SortValue>& right,
                         const QList<VLSortDescriptor>& descriptors)
{
    for (qsizetype rule = 0; rule < descriptors.size(); ++rule) {
        const int order = compareValues(left[std::size_t(rule)], right[std::size_t(rule)]);
        // The first rule that tells the two apart decides. Descending order flips the sign for
        // nulls too, so they come last there.
        if (order != 0)
            return descriptors[rule].ascending() ? order : -order;
    }
    return 0;
}

// `day` is used for a grouped list only: one today for all entries, also when midnight
// passes meanwhile.
std::vector<SortItem> sortItems(const QList<std::shared_ptr<VLMeetingEntry>>& entries,
                                const QList<VLSortDescriptor>& descriptors, bool grouped,
                                const VLDateGroupDay& day = {})
{
    std::vector<SortItem> items;
    items.reserve(std::size_t(entries.size()));
    for (const auto& entry : entries) {
        SortItem item{entry, 0, {}};
        if (grouped) {
            // The group id is prepared for the given day just before it is read; an entry without
            // one goes to Later.
            entry->prepareGtdGroupId(day.weekStartDay, day.today);
            item.group = entry->gtdGroupId().value_or(VLMeetingEntry::Later);
        }
        item.values = sortValues(*entry, descriptors);
        items.push_back(std::move(item));
    }
    const auto before = [&descriptors](const SortItem& left, const SortItem& right) {
        // The group outranks the sort rules, which keeps each group in one piece. In an ungrouped
        // list every group is 0 and this has no effect.
        if (left.group != right.group)
            return left.group < right.group;
        return compareByDescriptors(left.values, right.values, descriptors) < 0;
    };
    // Stable, so entries that tie on all rules keep the order they came in.
    std::stable_sort(items.begin(), items.end(), before);
    return items;
}

struct Candidates
{
    // Nothing chosen: no entries at all.
    bool none = false;
    std::optional<VLPredicate> predicate;
    QString statusKey;
};

Candidates chooseCandidates(const VLEntriesListQuery& query)
{
    // A filter whose predicate is always true limits nothing and is treated as having no
    // predicate.
    const bool filterHasPredicate =
        query.hasFilter && query.filterPredicate.type() != VLPredicate::Type::True;
    // Dereferences meetingUid, so it may be called only where that is known to be set.
    const auto meetingPredicate = [&query] {
        return *VLPredicate::fromFormat(u"meetingUids contains %@"_s,
                                        {QVariant::fromValue(*query.meetingUid)});
    };
    // A search is combined with the filter if there is one, else with the meeting, else it runs
    // over all entries.
    if (vlentries::isSearch(query.searchString)) {
        const VLPredicate search = vlentries::searchPredicate(query.searchString);
        if (query.hasFilter) {
            return {false,
                    filterHasPredicate ? VLPredicate::andPredicate({query.filterPredicate, search})
                                       : search,
                    u"NoEntriesFound"_s};
        }
        if (query.meetingUid)
            return {false, VLPredicate::andPredicate({meetingPredicate(), search}),
                    u"NoEntriesFound"_s};
        return {false, search, u"NoEntriesFound"_s};
    }
    if (query.meetingUid)
        return {false, meetingPredicate(), u"NoEntriesFound"_s};
    if (filterHasPredicate)
        return {false, query.filterPredicate, u"NoEntriesFound"_s};
    // Reached without a search, a meeting or a limiting filter. A filter that is always true lists
    // everything, so no predicate is set; with no filter at all, nothing is listed and the status
    // key says why.
    const QString statusKey = query.multipleSelection ? u"MultipleSelection"_s : u"NoEntries"_s;
    return {!query.hasFilter, std::nullopt, statusKey};
}

} // namespace

VLDateGroupDay VLDateGroupDay::current()
{
    return {kx::dateTimeFormats().value(kx::KXWeekStartDayKey).toLongLong(), kx::today()};
}

VLEntriesRow VLEntriesRow::header(int groupRowId)
{
    VLEntriesRow row;
    row.groupRowId = groupRowId;
    row.height = groupRowHeight;
    return row;
}

VLEntriesRow VLEntriesRow::forEntry(const std::shared_ptr<VLMeetingEntry>& entry)
{
    VLEntriesRow row;
    row.entry = entry;
    return row;
}

const QStringList& vlentries::sortKeys()
{
    static const QStringList keys{uidKey,        u"type"_s,      u"title"_s,   u"responsibleName"_s,
                                  u"priority"_s, u"startDate"_s, u"dueDate"_s, u"state"_s};
    return keys;
}

QList<VLSortDescriptor> vlentries::validSortDescriptors(const QList<VLSortDescriptor>& descriptors)
{
    QList<VLSortDescriptor> valid;
    for (const VLSortDescriptor& descriptor : descriptors) {
        // An unknown key becomes uid but keeps its direction, so the number of rules stays the
        // same.
        valid.append(sortKeys().contains(descriptor.key())
                         ? descriptor
                         : VLSortDescriptor(uidKey, descriptor.ascending()));
    }
    // At least one rule is guaranteed: uid ascending.
    if (valid.isEmpty())
        valid.append(VLSortDescriptor(uidKey, true));
    return valid;
}

bool VLEntriesList::gaveUp() const
{
    // The status key itself is the mark; buildEntriesList() sets it together with an empty list.
    return statusKey == gaveUpStatusKey;
}

bool vlentries::isSearch(const QString& searchString)
{
    // Blanks alone are no search, but searchPredicate() uses the text untrimmed.
    return !searchString.trimmed().isEmpty();
}

VLPredicate vlentries::searchPredicate(const QString& searchString)
{
    QList<VLPredicate> fields;
    // A match in any one of these four fields is enough.
    for (const QString& key : {u"title"_s, u"notes"_s, u"responsibleName"_s, u"meetingNames"_s}) {
        fields.append(VLPredicate::comparison(
            VLPredicate::Expression::keyPath(key), VLPredicate::Operator::Contains,
            VLPredicate::Expression::constant(searchString),
            VLPredicate::CaseInsensitive | VLPredicate::DiacriticInsensitive));
    }
    return VLPredicate::orPredicate(fields);
}

VLEntriesList
vlentries::buildEntriesList(const std::map<quint64, std::shared_ptr<VLMeetingEntry>>& entries,
                            const VLEntriesListQuery& query)
{
    const Candidates chosen = chooseCandidates(query);
    VLEntriesList list{{}, chosen.statusKey, {}};
    if (chosen.none)
        return list;
    QList<std::shared_ptr<VLMeetingEntry>> candidates;
    candidates.reserve(qsizetype(entries.size()));
    for (const auto& [uid, entry] : entries) {
        if (!chosen.predicate) {
            candidates.append(entry);
            continue;
        }
        // A new budget for each entry, sized by that entry's own test work. It has to exist before
        // the evaluation and is asked afterwards whether the result can be relied on.
        const VLMatchBudget budget(VLEntryValues::testWorkOf(*entry));
        if (chosen.predicate->evaluateWithObject(*entry))
            candidates.append(entry);
        // The others would pass for the whole list.
        if (budget.isUndecided())
            return {{}, gaveUpStatusKey, {}};
    }
    const QList<VLSortDescriptor> descriptors = validSortDescriptors(query.sortDescriptors);
    // Taken once and kept in the list, so the rows can be told apart later by the day they were
    // grouped for.
    if (query.groupByDate)
        list.groupDay = VLDateGroupDay::current();
    const std::vector<SortItem> sorted =
        sortItems(candidates, descriptors, query.groupByDate, list.groupDay);
    list.rows.reserve(candidates.size() + (query.groupByDate ? 5 : 0));
    // An index and not a reference, because appending may move the rows in memory.
    qsizetype openHeader = -1;
    for (const SortItem& item : sorted) {
        // Groups 1, 1 and 3 give header 1, two entries, header 3 and one entry. The headers count
        // 2 and 1, and the rows at 2 and 4, the last of their groups, hide their bottom row.
        if (query.groupByDate &&
            (openHeader < 0 || list.rows[openHeader].groupRowId != item.group)) {
            if (openHeader >= 0)
                list.rows.back().hideBottomRow = true;
            openHeader = list.rows.size();
            list.rows.append(VLEntriesRow::header(item.group));
        }
        if (openHeader >= 0)
            ++list.rows[openHeader].entryCount;
        list.rows.append(VLEntriesRow::forEntry(item.entry));
    }
    if (!list.rows.isEmpty())
        list.rows.back().hideBottomRow = true;
    return list;
}

std::optional<bool> vlentries::listsEntry(const VLEntriesListQuery& query,
                                          const VLMeetingEntry& entry)
{
    const Candidates chosen = chooseCandidates(query);
    // Nothing chosen means not listed; no predicate means that every entry is listed.
    if (chosen.none || !chosen.predicate)
        return !chosen.none;
    const VLMatchBudget budget(VLEntryValues::testWorkOf(entry));
    const bool listed = chosen.predicate->evaluateWithObject(entry);
    // No value means that the budget ran out before the answer was certain; callers must not read
    // it as false.
    return budget.isUndecided() ? std::nullopt : std::optional(listed);
}

bool vlentries::entryPrecedes(const VLMeetingEntry& left, const VLMeetingEntry& right,
                              const QList<VLSortDescriptor>& descriptors)
{
    const int order = compareByDescriptors(sortValues(left, descriptors),
                                           sortValues(right, descriptors), descriptors);
    // Ties fall back to the lower uid, so two different entries never come out as equal.
    return order != 0 ? order < 0 : left.uid() < right.uid();
}

void vlentries::sortEntryRows(QList<VLEntriesRow>& rows, const QList<VLSortDescriptor>& descriptors)
{
    QList<std::shared_ptr<VLMeetingEntry>> entries;
    entries.reserve(rows.size());
    for (const VLEntriesRow& row : std::as_const(rows)) {
        // Header rows and entries that no longer exist yield no pointer here, so both drop out of
        // the result.
        if (auto entry = row.entry.lock())
            entries.append(entry);
    }
    const std::vector<SortItem> sorted =
        sortItems(entries, validSortDescriptors(descriptors), false);
    rows.clear();
    // The rows are made anew, so the hidden bottom row of the old order does not linger; only the
    // new last row gets it.
    for (const SortItem& item : sorted)
        rows.append(VLEntriesRow::forEntry(item.entry));
    if (!rows.isEmpty())
        rows.back().hideBottomRow = true;
}
