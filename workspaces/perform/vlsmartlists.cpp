/*
 * Builds a fixed set of filters over a project's entries and lists them as table rows. The
 * constructor makes one filter for each table entry, in table order, then refresh() sets the three
 * whose predicates depend on the day and the document's author. Later calls of refresh() compare
 * both with the remembered values and rebuild only on a difference, which they report by returning
 * true. rows() takes the titles as they are at the call, so rows fetched before such a change
 * still show the old date.
 */
#include "workspaces/perform/vlsmartlists.h"

#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxclock.h"
#include "kit/strings.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vlparticipant.h"
#include "model/vlpredicate.h"

#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace {

struct SmartList
{
    // Serves as the filter's name, as the key of its title and as the key of its standard view
    // settings.
    QString name;
    QString imageName;
    // Empty for the list of every entry; the three lists below depend on day and author.
    QString predicate;
};

// The order matters: m_filters follows it, and the index constants below point into it. States 0
// and 4 belong to the first two lists whatever the type, so the lists by type take only the states
// between, 1 to 3.
const SmartList smartLists[] = {
    {u"SmartListInbox"_s, u"SLInboxTemplate"_s, u"state = 0"_s},
    {u"SmartListObsolete"_s, u"SLObsoleteTemplate"_s, u"state = 4"_s},
    {u"SmartListRequirementsAndNotes"_s, u"SLRequirementsNotesTemplate"_s,
     u"(type > 1) and (state > 0) and (state < 4)"_s},
    {u"SmartListDecisions"_s, u"SLDecisionsTemplate"_s,
     u"(type = 1) and (state > 0) and (state < 4)"_s},
    {u"SmartListAllOpenActivities"_s, u"SLOngoingTemplate"_s,
     u"(type = 0) and (state > 0) and (state < 3)"_s},
    {u"SmartListOverdue"_s, u"SLOverdueTemplate"_s, {}},
    {u"SmartListMyOpenActivities"_s, u"SLMyOngoingActivitiesTemplate"_s, {}},
    {u"SmartListOtherOpenActivities"_s, u"SLOtherOngoingActivitiesTemplate"_s, {}},
    {u"SmartListCompletedActivities"_s, u"SLCompletedActivitiesTemplate"_s,
     u"(type = 0) and (state = 3)"_s},
    {u"SmartListAll"_s, u"SLEntriesAllTemplate"_s, {}},
};
// Counts filters, not table rows: the separator goes in before filter 5, which thus lands in table
// row 6. A new entry above that point shifts all four constants.
constexpr qsizetype separatorRow = 5;
constexpr qsizetype overdueList = 5;
constexpr qsizetype myOpenActivitiesList = 6;
constexpr qsizetype otherOpenActivitiesList = 7;

QString title(const QString& name)
{
    return Strings::text(u"VLPerformViewStrings"_s, name);
}

VLPredicate predicate(const QString& format, const QVariantList& arguments = {})
{
    // The format has to parse, as the result is dereferenced without a check.
    return *VLPredicate::fromFormat(format, arguments);
}

} // namespace

VLTableDataItem filterSeparatorRow()
{
    VLTableDataItem row;
    row.isSeparator = true;
    row.rowHeight = VLSmartLists::separatorRowHeight;
    return row;
}

VLSmartLists::VLSmartLists(VLDocument& document)
    : m_document(document)
{
    VLProject& project = *document.project();
    for (const SmartList& list : smartLists) {
        auto filter = std::make_shared<VLMeetingEntryFilter>(&project, list.name);
        filter->setTitle(title(list.name));
        filter->setPredicate(list.predicate.isEmpty() ? VLPredicate::truePredicate()
                                                      : predicate(list.predicate));
        filter->setCustomViewSettings(project.standardFilterViewSettings(list.name));
        m_filters.append(filter);
    }
    // Has to follow the loop, because the dependent lists are reached by their index in m_filters.
    refresh();
}

VLSmartLists::~VLSmartLists() = default;

QList<VLTableDataItem> VLSmartLists::rows() const
{
    QList<VLTableDataItem> rows;
    for (qsizetype index = 0; index < m_filters.size(); ++index) {
        if (index == separatorRow)
            rows.append(filterSeparatorRow());
        VLTableDataItem row;
        row.title = m_filters[index]->title();
        row.imageName = smartLists[index].imageName;
        row.representedObject = m_filters[index];
        row.rowHeight = filterRowHeight;
        rows.append(row);
    }
    return rows;
}

bool VLSmartLists::refresh()
{
    const QDate day = kx::Clock::today();
    const auto author = m_document.project()->author();
    // A missing author becomes an empty optional, which differs from every uid, even 0.
    const std::optional<quint64> authorUid =
        author ? std::optional<quint64>(author->uid()) : std::nullopt;
    if (day == m_day && authorUid == m_authorUid)
        return false;
    // Both are stored first because makeDependentPredicates() reads them from the members.
    m_day = day;
    m_authorUid = authorUid;
    makeDependentPredicates();
    return true;
}

void VLSmartLists::makeDependentPredicates()
{
    // Entries keep wall-clock times on the GMT clock.
    const QDateTime today(m_day, QTime(0, 0), QTimeZone::utc());
    VLMeetingEntryFilter& overdue = *m_filters[overdueList];
    // The bound is the start of today: an entry due today at 00:00 is included, one due at 09:00
    // is not until tomorrow.
    overdue.setPredicate(
        predicate(u"(state > 0) and (state < 3) and (dueDate <= %@)"_s, {today}));
    // Built anew from the filter's name, not from the current title, so that dates do not pile up
    // from day to day.
    overdue.setTitle(title(overdue.filterName()) + u" ("_s
                     + m_document.shortDateFormatter().stringFromDate(today) + u")"_s);

    // The author is told by identity: names in the sort order are neither the author's
    // display name nor unique.
    const QString open = u"(type = 0) and (state > 0) and (state < 3)"_s;
    VLMeetingEntryFilter& mine = *m_filters[myOpenActivitiesList];
    VLMeetingEntryFilter& others = *m_filters[otherOpenActivitiesList];
    // With author uid 7, an open activity of 7 goes to the first list and one of 9 to the second;
    // one with nobody responsible is in neither.
    if (m_authorUid) {
        const QVariant uid = QVariant::fromValue(*m_authorUid);
        mine.setPredicate(predicate(open + u" and (responsibleUid = %@)"_s, {uid}));
        others.setPredicate(predicate(
            open + u" and (responsibleUid != nil) and (responsibleUid != %@)"_s, {uid}));
    } else {
        // Without an author nothing can be the author's own, so the other list takes every open
        // activity that has someone responsible.
        mine.setPredicate(VLPredicate::falsePredicate());
        others.setPredicate(predicate(open + u" and (responsibleUid != nil)"_s));
    }
}
