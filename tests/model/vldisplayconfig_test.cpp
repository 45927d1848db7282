/*
 * Exercises the window layout settings of a project, which start from the shared defaults, can be
 * saved back there, and also travel as XML with the project. The fixture empties the stored
 * defaults around each test, so a new configuration shows the registered values. One test then
 * follows values from setters through saveToPreferences into a second configuration. The last two
 * follow them through the XML writer and parseRecord. Since a configuration takes its start values
 * when it is built, a test that wants other defaults has to store them first.
 */
#include "fakeproject.h"

#include "kit/defaults.h"
#include "kit/standarddefaults.h"
#include "model/vldisplayconfig.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives each test a store without leftovers. The store is shared through Defaults::shared(), so a
// value saved by one test would otherwise become the start value of configurations built in the
// next.
class VLDisplayConfigTest : public ::testing::Test
{
protected:
    // Every test starts from the registered values alone.
    void SetUp() override { clearStoredDefaults(); }
    // The shared store outlives the fixture, so it is cleared again here for the sake of tests in
    // the same process that don't use this class.
    void TearDown() override { clearStoredDefaults(); }
    static void clearStoredDefaults()
    {
        Defaults& defaults = Defaults::shared();
        // The key list is taken before the loop, so removing values can't disturb the sequence
        // being walked.
        const QStringList keys = defaults.dictionaryRepresentation().keys();
        for (const QString& key : keys)
            defaults.removeValue(key);
    }
};

// Pins the registered values one by one. The other tests rely on them, because they change a
// setting to something different from its registered value in order to see the change arrive.
TEST_F(VLDisplayConfigTest, NewConfigurationHasTheRegisteredValues)
{
    const VLDisplayConfig config;
    EXPECT_TRUE(config.ribbonExpanded());
    EXPECT_EQ(config.currentViewIndex(), 0u);

    const VLViewConfigInitiate& initiate = config.configInitiate();
    EXPECT_TRUE(initiate.projectPropsExpanded());
    EXPECT_TRUE(initiate.participantsPropsExpanded());
    EXPECT_TRUE(initiate.meetingTypesExpanded());
    EXPECT_EQ(initiate.groupPanelWidth(), 170);
    EXPECT_EQ(initiate.participantsPanelWidth(), 170);

    const VLViewConfigPlan& plan = config.configPlan();
    EXPECT_TRUE(plan.meetingPropsExpanded() && plan.participantsExpanded() &&
                plan.objectivesExpanded() && plan.agendaExpanded() && plan.attachmentsExpanded() &&
                plan.leftPanelVisible());
    EXPECT_EQ(plan.leftPanelWidth(), 250);
    EXPECT_EQ(plan.meetingsPanelHeight(), 300);

    const VLViewConfigPerform& perform = config.configPerform();
    EXPECT_TRUE(perform.leftPanelVisible());
    // The right panel is the one panel here that starts hidden, yet it has a width of its own,
    // ready for when it is shown.
    EXPECT_FALSE(perform.rightPanelVisible());
    EXPECT_EQ(perform.leftPanelWidth(), 250);
    EXPECT_EQ(perform.rightPanelWidth(), 250);
    EXPECT_EQ(perform.filterPanelHeight(), 300);
    EXPECT_TRUE(
        perform.inspectorSectionTitleExpanded() && perform.inspectorSectionDescriptionExpanded() &&
        perform.inspectorSectionInformationExpanded() && perform.inspectorSectionLinksExpanded() &&
        perform.inspectorSectionAttachmentsExpanded());
    EXPECT_EQ(perform.entriesSortKey(), u"uid"_s);
    EXPECT_TRUE(perform.entriesSortAscending());
    // Null, not merely empty, stands for having no second sort key.
    EXPECT_TRUE(perform.entriesSortKey2().isNull());
    EXPECT_FALSE(perform.entriesSortAscending2());
    EXPECT_TRUE(perform.entriesShowWholeTitle() && perform.entriesShowDescription() &&
                perform.entriesShowMeetings());
    EXPECT_FALSE(perform.entriesGroupByDate());
    EXPECT_EQ(perform.entriesMaxMeetings(), 0u);
    EXPECT_EQ(perform.entriesMaxDescriptionLines(), 3u);
    // The descriptor list is built from the stored keys. With the second key null it holds one
    // descriptor, uid ascending, and the false second direction has no effect.
    EXPECT_EQ(perform.entriesSortDescriptors(), QList{VLSortDescriptor(u"uid"_s, true)});

    EXPECT_TRUE(config.configArchive().leftPanelVisible());
    EXPECT_EQ(config.configArchive().leftPanelWidth(), 250);
}

TEST_F(VLDisplayConfigTest, SaveToPreferencesMirrorsTheValuesButOpensTheInspectorSections)
{
    VLDisplayConfig config;
    config.setCurrentViewIndex(2);
    config.configInitiate().setProjectPropsExpanded(false);
    config.configInitiate().setGroupPanelWidth(211);
    config.configPlan().setAgendaExpanded(false);
    config.configPlan().setMeetingsPanelHeight(123);
    // This is a reference into config, so the changes made through it below are part of what
    // saveToPreferences writes.
    VLViewConfigPerform& perform = config.configPerform();
    perform.setInspectorSectionTitleExpanded(false);
    perform.setInspectorSectionLinksExpanded(false);
    // Two descriptors fill both pairs of sort fields in order: title and false go to the first
    // pair, dueDate and true to the second.
    perform.setEntriesSortDescriptors(
        {VLSortDescriptor(u"title"_s, false), VLSortDescriptor(u"dueDate"_s, true)});
    perform.setEntriesMaxMeetings(4);
    perform.setEntriesGroupByDate(true);
    config.configArchive().setLeftPanelWidth(180);
    config.saveToPreferences();

    const Defaults& defaults = Defaults::shared();
    // The literals from here on are the stored keys themselves and must match letter for letter,
    // unusual spellings included. Changing one here would look up a different value.
    EXPECT_EQ(defaults.integerValue(u"VLInitialViewIndex"_s), 2);
    EXPECT_FALSE(defaults.boolValue(u"VLPrefsProjectPropsExpaned"_s));
    EXPECT_EQ(defaults.integerValue(u"VLPrefsGroupPanelWidth"_s), 211);
    EXPECT_FALSE(defaults.boolValue(u"VLPlanAgendaExpaned"_s));
    EXPECT_EQ(defaults.integerValue(u"VLPlanMeetingsPanelHeight"_s), 123);
    // Both sections were closed above, yet true is stored. The opening happens on saving, whatever
    // the configuration itself holds.
    EXPECT_TRUE(defaults.boolValue(u"VLPerformInspectorSectionTitleExpanded"_s));
    EXPECT_TRUE(defaults.boolValue(u"VLPerformInspectorSectionLinksExpanded"_s));
    EXPECT_EQ(defaults.stringValue(u"VLPerformEntriesSortKey"_s), u"title"_s);
    EXPECT_FALSE(defaults.boolValue(u"VLPerformEntriesSortAscending"_s));
    EXPECT_EQ(defaults.stringValue(u"VLPerformEntriesSortKey2"_s), u"dueDate"_s);
    EXPECT_TRUE(defaults.boolValue(u"VLPerformEntriesSortAscending2"_s));
    EXPECT_EQ(defaults.integerValue(u"VLPerformEntriesMaxMeetings"_s), 4);
    EXPECT_TRUE(defaults.boolValue(u"VLPerformEntriesGroupByDate"_s));
    EXPECT_EQ(defaults.integerValue(u"VLArchiveLeftPanelWidth"_s), 180);

    // A new project opens the way this one was left, inspector sections expanded.
    const VLDisplayConfig next;
    EXPECT_EQ(next.currentViewIndex(), 2u);
    EXPECT_EQ(next.configInitiate().groupPanelWidth(), 211);
    EXPECT_FALSE(next.configPlan().agendaExpanded());
    EXPECT_TRUE(next.configPerform().inspectorSectionTitleExpanded());
    // Comparing with the configuration that was saved shows that two keys and two directions
    // rebuild the same descriptor list, in the same order.
    EXPECT_EQ(next.configPerform().entriesSortDescriptors(), perform.entriesSortDescriptors());
    EXPECT_EQ(next.configArchive().leftPanelWidth(), 180);
}

// Checks the written text first and then the reading. The element order and the line layout are
// part of the format, so moving an element in the writer fails here even if reading still works.
TEST_F(VLDisplayConfigTest, WritesTheElementsInTheirOrderAndReadsThemBack)
{
    VLDisplayConfig config;
    // Each value set here differs from its registered one, for example 7 description lines instead
    // of 3. An element that the reader ignored would leave the old value in place and show up in
    // the final comparison.
    config.setRibbonExpanded(false);
    config.setCurrentViewIndex(3);
    // A negative width checks that the sign survives writing and reading and that the number isn't
    // clamped.
    config.configPlan().setLeftPanelWidth(-5);
    config.configPerform().setRightPanelVisible(true);
    config.configPerform().setEntriesSortKey2(u"state"_s);
    config.configPerform().setEntriesMaxDescriptionLines(7);
    config.configArchive().setLeftPanelVisible(false);

    const QString xml = config.xmlRepresentationWithIndentation(QString());
    // Booleans are written as 0 and 1, lines end in CRLF, and each nesting level adds two spaces.
    // Panel1Expanded is 1 because the Initiate part was left at its registered values.
    EXPECT_TRUE(xml.startsWith(u"<DisplayConfig>\r\n  <RibbonExpanded>0</RibbonExpanded>\r\n"
                               u"  <CurrentViewIndex>3</CurrentViewIndex>\r\n  <Initiate>\r\n"
                               u"    <Panel1Expanded>1</Panel1Expanded>\r\n"_s))
        << qPrintable(xml);
    const QStringList performOrder{u"LeftPanelVisible"_s,
                                   u"RightPanelVisible"_s,
                                   u"LeftPanelWidth"_s,
                                   u"RightPanelWidth"_s,
                                   u"SmartListPanelHeight"_s,
                                   u"InspectorSectionTitleExpanded"_s,
                                   u"InspectorSectionDescriptionExpanded"_s,
                                   u"InspectorSectionInformationExpanded"_s,
                                   u"InspectorSectionLinksExpanded"_s,
                                   u"InspectorSectionAttachmentsExpanded"_s,
                                   u"EntriesSortKey"_s,
                                   u"EntriesSortKey2"_s,
                                   u"EntriesSortAscending"_s,
                                   u"EntriesSortAscending2"_s,
                                   u"EntriesShowWholeTitle"_s,
                                   u"EntriesShowDescription"_s,
                                   u"EntriesShowMeetings"_s,
                                   u"EntriesGroupByDate"_s,
                                   u"EntriesMaxMeetings"_s,
                                   u"EntriesMaxDescriptionLines"_s};
    const QString perform = config.configPerform().xmlRepresentationWithIndentation(QString());
    qsizetype at = 0;
    for (const QString& element : performOrder) {
        // The search goes on from the previous hit, so an element that comes too early isn't found
        // and gives -1. The angle brackets keep EntriesSortKey from matching EntriesSortKey2.
        const qsizetype next = perform.indexOf(u"<"_s + element + u">"_s, at);
        EXPECT_GT(next, at - 1) << qPrintable(element);
        at = next;
    }
    // One line for each of the 20 elements plus the opening and closing tag makes 22 line ends, so
    // an additional element would be noticed too.
    EXPECT_EQ(perform.count(u"\r\n"_s), performOrder.size() + 2);

    VLDisplayConfig read;
    ASSERT_TRUE(parseRecord(config.xmlData(), read));
    // Writing the read configuration again compares all written fields at once, without a getter
    // for each.
    EXPECT_EQ(read.xmlRepresentationWithIndentation(QString()), xml);
}

TEST_F(VLDisplayConfigTest, ReadsNamesInAnyCaseAndKeepsWhatTheFileLacks)
{
    // Has to be stored before the configuration below is built, as that is when the value is
    // picked up. The XML has no second sort key, so priority must still be there after reading.
    Defaults::shared().setValue(u"VLPerformEntriesSortKey2"_s, u"priority"_s);
    VLDisplayConfig read;
    // Tag names vary in case and some values have blanks around them. CurrentViewIndex follows two
    // nested parts, so the reader must have returned to the outer element by then.
    const QByteArray xml = "<displayconfig><RIBBONEXPANDED>0</RIBBONEXPANDED>"
                           "<perform><leftpanelwidth> 321 </leftpanelwidth>"
                           "<entriessortkey> title </entriessortkey></perform>"
                           "<Archive><LeftPanelWidth>99</LeftPanelWidth></Archive>"
                           "<currentViewIndex>2</currentViewIndex></displayconfig>";
    ASSERT_TRUE(parseRecord(xml, read));
    EXPECT_FALSE(read.ribbonExpanded());
    EXPECT_EQ(read.currentViewIndex(), 2u);
    EXPECT_EQ(read.configPerform().leftPanelWidth(), 321);
    EXPECT_EQ(read.configPerform().entriesSortKey(), u"title"_s);
    EXPECT_EQ(read.configPerform().entriesSortKey2(), u"priority"_s);
    EXPECT_EQ(read.configArchive().leftPanelWidth(), 99);
    // The Plan part is absent from the XML. LeftPanelWidth occurs in two other parts, with 321 and
    // 99, and neither may spill over into this one.
    EXPECT_EQ(read.configPlan().leftPanelWidth(), 250);
}

} // namespace
