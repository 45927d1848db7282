/*
 * Checks how a list of entries is sorted, shown and filtered, and how those choices survive being
 * written to XML and read back. View settings hold up to two sort rules and the display options; a
 * filter joins a title, a predicate and, once asked for, view settings of its own. Most tests set
 * values, write them, parse them into a fresh object and compare the two. Stored predicates get
 * the closest look: one that can't be parsed gives way to the default, while one that is too
 * large, too costly or invalid is refused and matches nothing.
 */
#include "entryfixture.h"

#include "model/vlentryfilterviewsettings.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vltextpattern.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

using Rules = QList<VLSortDescriptor>;

QString viewSettingXml(const VLEntryFilterViewSettings& settings, const QString& indentation,
                       const QString& listName)
{
    QString xml;
    // The name written is the one passed here, not the settings' own filterName, so two objects
    // with different names can be compared by their text.
    settings.appendXmlRepresentation(xml, indentation, listName);
    return xml;
}

TEST(VLEntryFilterViewSettingsTest, NewSettingsSortByUidAndShowEverything)
{
    const VLEntryFilterViewSettings settings;
    EXPECT_EQ(settings.entriesSortDescriptors(), Rules{VLSortDescriptor(u"uid"_s, true)});
    EXPECT_FALSE(settings.entriesSortDescriptor2());
    EXPECT_TRUE(settings.entriesShowWholeTitle());
    EXPECT_TRUE(settings.entriesShowDescription());
    EXPECT_TRUE(settings.entriesShowMeetings());
    EXPECT_FALSE(settings.entriesGroupByDate());
    EXPECT_EQ(settings.entriesMaxMeetings(), 0u);
    EXPECT_EQ(settings.entriesMaxDescriptionLines(), 3u);
    EXPECT_TRUE(settings.filterName().isNull());
}

TEST(VLEntryFilterViewSettingsTest, SortRulesFollowTheTwoKeys)
{
    VLEntryFilterViewSettings settings;
    // Null, empty and "-" all mean that there is no second key, so one rule remains.
    for (const QString& none : {QString(), u""_s, u"-"_s}) {
        settings.setEntriesSortKey2(none);
        EXPECT_EQ(settings.entriesSortDescriptors().size(), 1);
    }

    const VLSortDescriptor title(u"title"_s, false), due(u"dueDate"_s, true);
    // Only two keys are stored, so the third rule, state, is dropped without notice.
    settings.setEntriesSortDescriptors({title, due, VLSortDescriptor(u"state"_s, true)});
    EXPECT_EQ(settings.entriesSortDescriptors(), (Rules{title, due}));
    // Whether a rule compares by the user's language follows from its key: title and
    // responsibleName do, dueDate does not.
    EXPECT_TRUE(title.comparesLocalized());
    EXPECT_FALSE(due.comparesLocalized());
    EXPECT_TRUE(VLSortDescriptor(u"responsibleName"_s, true).comparesLocalized());

    // An empty list changes nothing; the two rules set before stay in force.
    settings.setEntriesSortDescriptors({});
    EXPECT_EQ(settings.entriesSortDescriptors(), (Rules{title, due}));

    // Set to false first so that the reset can be seen: giving a single rule clears the second key
    // and puts its direction back to ascending.
    settings.setEntriesSortAscending2(false);
    settings.setEntriesSortDescriptors({due});
    EXPECT_EQ(settings.entriesSortDescriptors(), Rules{due});
    EXPECT_TRUE(settings.entriesSortKey2().isNull());
    EXPECT_TRUE(settings.entriesSortAscending2());
}

TEST(VLEntryFilterViewSettingsTest, CopyKeepsEveryValueButTheListName)
{
    VLEntryFilterViewSettings settings;
    settings.setFilterName(u"SmartListInbox"_s);
    settings.setEntriesSortDescriptors(
        {VLSortDescriptor(u"state"_s, false), VLSortDescriptor(u"title"_s, true)});
    settings.setEntriesGroupByDate(true);
    settings.setEntriesShowMeetings(false);
    settings.setEntriesMaxMeetings(2);
    settings.setEntriesMaxDescriptionLines(9);

    const auto copy = settings.copy();
    EXPECT_TRUE(copy->filterName().isNull());
    // Both are written under the name "x", since the copy has lost its own name and would
    // otherwise differ there.
    EXPECT_EQ(viewSettingXml(*copy, QString(), u"x"_s),
              viewSettingXml(settings, QString(), u"x"_s));
}

TEST(VLEntryFilterViewSettingsTest, ViewSettingWritesTheSecondKeyOnlyWhenSet)
{
    VLEntryFilterViewSettings settings;
    settings.setEntriesSortKey(u"dueDate"_s);
    settings.setEntriesMaxMeetings(4);
    const QString xml = viewSettingXml(settings, u"  "_s, u"SmartListAll"_s);
    // Without a second key there is no EntriesSortKey2 element, but its direction is still
    // written. The elements must come in exactly this order, with CR LF line ends.
    EXPECT_EQ(xml, u"  <ViewSetting>\r\n"
                   u"    <FilterName>SmartListAll</FilterName>\r\n"
                   u"    <EntriesSortKey>dueDate</EntriesSortKey>\r\n"
                   u"    <EntriesSortAscending>1</EntriesSortAscending>\r\n"
                   u"    <EntriesSortAscending2>0</EntriesSortAscending2>\r\n"
                   u"    <EntriesShowWholeTitle>1</EntriesShowWholeTitle>\r\n"
                   u"    <EntriesShowDescription>1</EntriesShowDescription>\r\n"
                   u"    <EntriesShowMeetings>1</EntriesShowMeetings>\r\n"
                   u"    <EntriesGroupByDate>0</EntriesGroupByDate>\r\n"
                   u"    <EntriesMaxMeetings>4</EntriesMaxMeetings>\r\n"
                   u"    <EntriesMaxDescriptionLines>3</EntriesMaxDescriptionLines>\r\n"
                   u"  </ViewSetting>\r\n"_s);

    // xmlData takes no list name, so the settings need their own before they are written. With it
    // the object read back gives the same text as above.
    settings.setFilterName(u"SmartListAll"_s);
    VLEntryFilterViewSettings read;
    ASSERT_TRUE(parseRecord(settings.xmlData(), read));
    EXPECT_EQ(read.filterName(), u"SmartListAll"_s);
    EXPECT_TRUE(read.entriesSortKey2().isNull());
    EXPECT_EQ(read.xmlRepresentationWithIndentation(u"  "_s), xml);

    settings.setEntriesSortDescriptors(
        {VLSortDescriptor(u"title"_s, false), VLSortDescriptor(u"state"_s, true)});
    settings.setFilterName(u"SmartListInbox"_s);
    VLEntryFilterViewSettings withSecond;
    ASSERT_TRUE(parseRecord(settings.xmlData(), withSecond));
    EXPECT_EQ(withSecond.filterName(), u"SmartListInbox"_s);
    // A ViewSetting keeps both sort rules, unlike the filter definition tested further down.
    EXPECT_EQ(withSecond.entriesSortDescriptors(), settings.entriesSortDescriptors());
}

class VLMeetingEntryFilterTest : public EntryTest
{};

TEST_F(VLMeetingEntryFilterTest, NewFilterHoldsEveryEntryAndHasNoOwnSettings)
{
    const VLMeetingEntryFilter filter(&project, u"SmartListAll"_s);
    EXPECT_EQ(filter.filterName(), u"SmartListAll"_s);
    EXPECT_EQ(filter.project(), &project);
    EXPECT_FALSE(filter.customViewSettings());
    EXPECT_EQ(filter.predicate().type(), VLPredicate::Type::And);
    EXPECT_EQ(filter.predicate().predicateFormat(), u"title BEGINSWITH[cd] \"\""_s);
    auto untitled = addEntry();
    auto titled = addEntry();
    titled->setTitle(u"Été"_s);
    // The untitled entry matters here: a new filter must not drop entries that have no title yet.
    EXPECT_TRUE(filter.predicate().evaluateWithObject(*untitled));
    EXPECT_TRUE(filter.predicate().evaluateWithObject(*titled));

    VLMeetingEntryFilter custom;
    // Asking for viewSettings creates the filter's own settings when it has none, and later calls
    // return that same object. Code that only wants to know whether they exist must use
    // customViewSettings, which creates nothing.
    const auto settings = custom.viewSettings();
    EXPECT_EQ(custom.customViewSettings(), settings);
    EXPECT_EQ(custom.viewSettings(), settings);
    // An invalid QVariant set by key removes the filter's own settings again.
    custom.setValueForKey(QVariant(), u"customViewSettings"_s);
    EXPECT_FALSE(custom.customViewSettings());
}

TEST_F(VLMeetingEntryFilterTest, DefinitionRoundTripLosesOnlyTheSecondSortKey)
{
    VLMeetingEntryFilter filter;
    filter.setTitle(u"Mine & <open>"_s);
    filter.setPredicate(
        *VLPredicate::fromFormat(u"(state > 0 AND state < 3) OR title CONTAINS[cd] \"x\""_s));
    const auto settings = filter.viewSettings();
    settings->setEntriesSortDescriptors(
        {VLSortDescriptor(u"title"_s, false), VLSortDescriptor(u"dueDate"_s, false)});
    settings->setEntriesGroupByDate(true);
    settings->setEntriesMaxDescriptionLines(1);

    const QString xml = filter.xmlRepresentationWithIndentation(QString());
    // The title and predicate are written as escaped text, not as CDATA, so &, <, > and quotes
    // turn into entities.
    EXPECT_TRUE(xml.contains(u"<Title>Mine &amp; &lt;open&gt;</Title>"_s)) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(u"<Predicate>(state &gt; 0 AND state &lt; 3) OR title "
                             u"CONTAINS[cd] &quot;x&quot;</Predicate>"_s))
        << qPrintable(xml);
    EXPECT_FALSE(xml.contains(u"EntriesSortKey2"_s));

    VLMeetingEntryFilter read;
    ASSERT_TRUE(parseRecord(filter.xmlData(), read));
    EXPECT_EQ(read.title(), filter.title());
    EXPECT_EQ(read.predicate(), filter.predicate());
    ASSERT_TRUE(read.customViewSettings());
    // Two rules were set, title and dueDate, but the definition has no element for the second, so
    // only title descending comes back.
    EXPECT_EQ(read.customViewSettings()->entriesSortDescriptors(),
              Rules{VLSortDescriptor(u"title"_s, false)});
    EXPECT_TRUE(read.customViewSettings()->entriesGroupByDate());
    EXPECT_EQ(read.customViewSettings()->entriesMaxDescriptionLines(), 1u);
    // The text is still equal after the loss, because the second key was never in it.
    EXPECT_EQ(read.xmlRepresentationWithIndentation(QString()), xml);
}

TEST_F(VLMeetingEntryFilterTest, ReadPredicatesAreCompoundsAndBadOnesAreIgnored)
{
    VLMeetingEntryFilter single;
    // Element names are matched without regard to case. A lone comparison is wrapped in an AND,
    // and "==" reads the same as "=", so the result equals the compound built below. With no view
    // elements the filter gets no settings of its own.
    ASSERT_TRUE(parseRecord("<FilterDefinition><title>T</title>"
                            "<PREDICATE>state == 4</PREDICATE></FilterDefinition>",
                            single));
    EXPECT_EQ(single.title(), u"T"_s);
    EXPECT_EQ(single.predicate(),
              VLPredicate::andPredicate({*VLPredicate::fromFormat(u"state = 4"_s)}));
    EXPECT_FALSE(single.customViewSettings());

    VLMeetingEntryFilter broken;
    // The predicate lacks its right side. Reading still succeeds, the default predicate stays, and
    // the elements after it are read: " 5 " is trimmed to 5 and creates settings whose other
    // values are the defaults.
    ASSERT_TRUE(parseRecord("<FilterDefinition><Predicate><![CDATA[state == ]]></Predicate>"
                            "<EntriesMaxMeetings> 5 </EntriesMaxMeetings></FilterDefinition>",
                            broken));
    EXPECT_EQ(broken.predicate(), VLMeetingEntryFilter::newFilterPredicate());
    ASSERT_TRUE(broken.customViewSettings());
    EXPECT_EQ(broken.customViewSettings()->entriesMaxMeetings(), 5u);
    EXPECT_EQ(broken.customViewSettings()->entriesSortKey(), u"uid"_s);
}

// Every condition is tried on every entry at each count, so a stored filter may hold only so
// many; a larger one matches nothing, and says so, until it is given another predicate.
TEST_F(VLMeetingEntryFilterTest, StoredPredicateOfTooManyConditionsMatchesNothing)
{
    // Joins the given number of title conditions with OR and adds one on the state, so the
    // predicate holds one condition more than the argument says.
    const auto stored = [](qsizetype conditions) -> QByteArray {
        QStringList comparisons;
        for (qsizetype i = 0; i < conditions; ++i)
            comparisons << u"title CONTAINS \"%1\""_s.arg(i);
        return "<FilterDefinition><Predicate><![CDATA[(" + comparisons.join(u" OR "_s).toUtf8() +
               ") AND NOT state == 4]]></Predicate></FilterDefinition>";
    };
    auto entry = addEntry();
    // Matched by the condition numbered 7, so the largest filter has to be evaluated in earnest to
    // give true.
    entry->setTitle(u"Item 7"_s);
    const qsizetype most = VLMeetingEntryFilter::maximumConditions;

    VLMeetingEntryFilter largest;
    // most - 1 title conditions and the one on the state make exactly the maximum, which is still
    // accepted; the next case has one more.
    ASSERT_TRUE(parseRecord(stored(most - 1), largest));
    EXPECT_FALSE(largest.predicateWasRefused());
    EXPECT_EQ(largest.predicate().conditionCount(), most);
    EXPECT_TRUE(largest.predicate().evaluateWithObject(*entry));

    VLMeetingEntryFilter tooLarge;
    ASSERT_TRUE(parseRecord(stored(most), tooLarge));
    EXPECT_TRUE(tooLarge.predicateWasRefused());
    EXPECT_EQ(tooLarge.predicate().predicateFormat(), u"FALSEPREDICATE"_s);
    EXPECT_FALSE(tooLarge.predicate().evaluateWithObject(*entry));
    // Saving keeps what the file held: only the user's own change replaces it.
    VLMeetingEntryFilter reread;
    ASSERT_TRUE(parseRecord(tooLarge.xmlData(), reread));
    EXPECT_TRUE(reread.predicateWasRefused());
    EXPECT_EQ(reread.xmlRepresentationWithIndentation(QString()),
              tooLarge.xmlRepresentationWithIndentation(QString()));
    // The title conditions are numbered from 0, so most - 1 is the last one. Finding it shows that
    // the text was not cut at the limit.
    EXPECT_TRUE(tooLarge.xmlRepresentationWithIndentation(QString()).contains(
        u"title CONTAINS &quot;%1&quot;"_s.arg(most - 1)));
    tooLarge.setPredicate(VLMeetingEntryFilter::newFilterPredicate());
    EXPECT_FALSE(tooLarge.predicateWasRefused());
}

// A stored condition whose pattern would cost too much for each entry, or whose regular
// expression does not compile, is refused like one of too many conditions, names its own reason
// and is written back as it was stored; long texts that cost no more than reading the entries
// are read as they are.
TEST_F(VLMeetingEntryFilterTest, StoredPredicateTooCostlyOrInvalidMatchesNothing)
{
    // CDATA lets the quotes and brackets of the patterns stand as they are.
    const auto stored = [](const QString& predicate) -> QByteArray {
        return "<FilterDefinition><Predicate><![CDATA[" + predicate.toUtf8() +
               "]]></Predicate></FilterDefinition>";
    };
    auto entry = addEntry();
    entry->setNotes(u"aaa"_s);
    const QString runOfA(20000, u'a');
    using Refusal = VLMeetingEntryFilter::Refusal;
    // In the first and last cases one of the two conditions would be accepted alone, but a single
    // bad one refuses the whole predicate. "(a" has an unclosed group and "[z-a]" a reversed
    // range. The two spaces after MATCHES in the third case are deliberate: they come back only if
    // the stored text is kept rather than formatted anew.
    const std::pair<QString, Refusal> refused[] = {
        {u"state == 0 AND notes MATCHES \"(?=.*a).*\""_s, Refusal::TooCostly},
        {u"notes LIKE \"*"_s + QString(VLTextPattern::maximumPatternLength + 1, u'?') + u"*\""_s,
         Refusal::TooCostly},
        {u"title MATCHES  \"(a\""_s, Refusal::InvalidPattern},
        {u"notes MATCHES[c] \"a\" OR notes MATCHES \"[z-a]\""_s, Refusal::InvalidPattern},
    };
    for (const auto& [predicate, refusal] : refused) {
        SCOPED_TRACE(predicate.toStdString());
        VLMeetingEntryFilter filter;
        ASSERT_TRUE(parseRecord(stored(predicate), filter));
        EXPECT_EQ(filter.predicateRefusal(), refusal);
        EXPECT_TRUE(filter.predicateWasRefused());
        EXPECT_EQ(filter.predicate().predicateFormat(), u"FALSEPREDICATE"_s);
        EXPECT_FALSE(filter.predicate().evaluateWithObject(*entry));
        // Should nothing have been refused, value_or supplies an empty record, so the check fails
        // instead of reading an empty optional.
        EXPECT_EQ(filter.refusedPredicate().value_or(VLRefusedPredicate{}).storedText, predicate);
        VLMeetingEntryFilter reread;
        ASSERT_TRUE(parseRecord(filter.xmlData(), reread));
        EXPECT_EQ(reread.predicateRefusal(), refusal);
        EXPECT_EQ(reread.xmlRepresentationWithIndentation(QString()),
                  filter.xmlRepresentationWithIndentation(QString()));
        filter.setPredicate(VLMeetingEntryFilter::newFilterPredicate());
        EXPECT_EQ(filter.predicateRefusal(), VLMeetingEntryFilter::Refusal::None);
    }

    VLMeetingEntryFilter longText;
    // The LIKE text is over 20000 characters long but has stars only at its ends, and it is
    // accepted. It can't match "aaa", which holds no b, so the result comes from the second
    // condition.
    ASSERT_TRUE(parseRecord(stored(u"notes LIKE[c] \"*b"_s + runOfA + u"*\" OR notes == \"aaa\""_s),
                            longText));
    EXPECT_EQ(longText.predicateRefusal(), VLMeetingEntryFilter::Refusal::None);
    EXPECT_TRUE(longText.predicate().evaluateWithObject(*entry));
}

TEST_F(VLMeetingEntryFilterTest, TitlesSortLocalisedWithoutRegardToCase)
{
    QList<std::shared_ptr<VLMeetingEntry>> entries;
    for (const QString& title : {u"beta"_s, u"Alpha"_s, u"Été"_s, u"alpha 2"_s}) {
        entries.append(addEntry());
        entries.last()->setTitle(title);
    }
    // This is "alpha 2", the last one added and the only entry with a due date.
    entries.last()->setDueDate(wallClock(2026, 6, 1, 0, 0));
    VLEntryFilterViewSettings settings;
    settings.setEntriesSortDescriptors(
        {VLSortDescriptor(u"title"_s, true), VLSortDescriptor(u"uid"_s, true)});
    const auto sortBy = [&entries](const QList<VLSortDescriptor>& rules) {
        // The first rule that tells two entries apart decides. When none does, neither may come
        // before the other, so false is returned, and the stable sort leaves them in the order
        // they had.
        std::stable_sort(entries.begin(), entries.end(), [&rules](const auto& a, const auto& b) {
            for (const VLSortDescriptor& rule : rules) {
                if (const int order = rule.compareRecords(*a, *b))
                    return order < 0;
            }
            return false;
        });
        QStringList titles;
        for (const auto& entry : entries)
            titles.append(entry->title());
        return titles;
    };
    EXPECT_EQ(sortBy(settings.entriesSortDescriptors()),
              (QStringList{u"Alpha"_s, u"alpha 2"_s, u"beta"_s, u"Été"_s}));
    // Entries without a due date come first; descending puts them last.
    EXPECT_EQ(sortBy({VLSortDescriptor(u"dueDate"_s, false)}).last(), u"Été"_s);
    // The dated entry moves to the front. The other three tie and keep the order of the title sort
    // above, Alpha, beta, Été, which is why Été is last; these checks depend on that sort having
    // run.
    EXPECT_EQ(sortBy({VLSortDescriptor(u"dueDate"_s, false)}).first(), u"alpha 2"_s);
}

} // namespace
