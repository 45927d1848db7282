/*
 * Runs PlanningFileReader and plistguard::isWithinLimits over files that a Python script builds
 * from JSON descriptions. The fixture turns the table of cases into one script call and keeps the
 * files in a folder that the tests of a suite share; a test then opens a file by its case's name
 * and extension. A reading ends in a sorted list of people, an empty list, or no list together
 * with the corrupt-file error, while a cancelled one gives neither list nor error. The
 * long-archive tests write files of their own and compare each person with a list computed in the
 * test.
 */
#include "document/import/planningfilereader.h"
#include "document/import/plistguard.h"
#include "document/vlproject.h"
#include "kit/kxcancellation.h"
#include "kit/kxerror.h"
#include "kit/strings.h"
#include "tests/support/pythontool.h"
#include "tests/support/testfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Four records: three people of type 1 and a room of type 2.
constexpr const char* people = R"("records": [
    {"KXResourceName": "Lind", "KXResourceEmailAddress": "ana.lind@example.org",
     "KXResourcePhone": "+47 22 00 00 01", "KXResourceStreet": "Storgata 1",
     "KXResourceCity": "Oslo", "KXResourceZip": "0155", "KXResourceState": "Oslo",
     "KXResourceCountry": "Norway", "KXResourceType": 1},
    {"KXResourceName": "Conference Room", "KXResourceType": 2},
    {"KXResourceName": "adler", "KXResourceType": 1},
    {"KXResourceName": "Berg", "KXResourceType": 1}])";

// The order ignores case: by character code Berg and Lind would come before adler, since capitals
// have lower codes than small letters. The room is left out because its type is not 1.
const QStringList sortedPeople{u"adler"_s, u"Berg"_s, u"Lind"_s};
// Stands for the corrupt-file error.
const QStringList corrupt{u"<corrupt>"_s};

// One row of the table is used twice: the suite's setup makes a file from it, and the
// parameterized test reads that file and compares the outcome.
struct PlanningCase
{
    // Serves as the file's base name and as the test's name, so it must be unique and hold just
    // letters, digits and underscores, as GoogleTest demands of parameter names.
    const char* name;
    // Part of what is tested, because the reader gets no other hint of the format than the file's
    // name and bytes: the same content that reads well as vnp6 is refused as vnp4 in V6NamedAsV4.
    const char* extension;
    // The case's fields for the script; the four people unless it names its own content.
    const char* spec;
    // The names in the order the reader must return them, not in file order; Åsen stands before
    // Zoë although Å has the higher character code. An empty list means a successful reading
    // without people, which is not the same as the corrupt marker.
    QStringList lastNames;
};

// A spec is the inside of a JSON object, without its braces. Damage has two outcomes: a broken
// container or property list must give the corrupt-file error, while an archive dictionary with
// absent or unusable resources gives an empty list. One bad reference in a person's record empties
// the whole list, as RecordValueOutOfRange shows, where Lind's own record is good. The type must
// be the integer 1: of "1", 1.0, true and 1 only the last, that of Ek, is accepted.
const PlanningCase planningCases[] = {
    {"V6", "vnp6", "", sortedPeople},
    {"V6Reversed", "vnt6", R"("reversed": true)", sortedPeople},
    {"V4", "vnp4", R"("version": 4)", sortedPeople},
    {"V4Reversed", "vnt4", R"("version": 4, "reversed": true)", sortedPeople},
    {"V3WithHeader", "vnp3", R"("version": 3)", sortedPeople},
    {"V3WithHeaderReversed", "vnt3", R"("version": 3, "reversed": true)", sortedPeople},
    {"V3Plain", "vnp3", R"("version": 3, "plain": true)", sortedPeople},
    {"V3PlainReversed", "vnt3", R"("version": 3, "plain": true, "reversed": true)", sortedPeople},
    {"V3WithHeaderSkipsNPlus28Bytes", "vnp3", R"("version": 3, "n": 9)", sortedPeople},
    {"V6SkipsNPlus28Bytes", "vnp6", R"("n": 100)", sortedPeople},
    {"ExtensionInCapitals", "VNP4", R"("version": 4)", sortedPeople},
    {"XmlArchive", "vnp6", R"("format": "xml")", sortedPeople},
    {"XmlArchiveWithMutableStrings", "vnp4",
     R"("version": 4, "format": "xml", "strings": "mutable")", sortedPeople},
    {"BinaryArchiveWithMutableStrings", "vnp6", R"("strings": "mutable")", sortedPeople},
    {"NamesBeyondAscii",
     "vnp6",
     R"("records": [{"KXResourceName": "Zoë 😀", "KXResourceType": 1},
                    {"KXResourceName": "Åsen", "KXResourceType": 1},
                    {"KXResourceName": "Ødegård", "KXResourceType": 1}])",
     {u"Åsen"_s, u"Ødegård"_s, u"Zoë 😀"_s}},
    {"XmlNamesBeyondAscii",
     "vnp6",
     R"("format": "xml", "strings": "mutable",
        "records": [{"KXResourceName": "Zoë 😀", "KXResourceType": 1},
                    {"KXResourceName": "Åsen", "KXResourceType": 1}])",
     {u"Åsen"_s, u"Zoë 😀"_s}},
    {"AllOfType2",
     "vnp6",
     R"("records": [{"KXResourceName": "Room", "KXResourceType": 2},
                    {"KXResourceName": "Beamer", "KXResourceType": 2}])",
     {}},
    {"TypeThatIsNoInteger",
     "vnp6",
     R"("records": [{"KXResourceName": "Lind", "KXResourceType": "1"},
                    {"KXResourceName": "Berg", "KXResourceType": 1.0},
                    {"KXResourceName": "Adler", "KXResourceType": true},
                    {"KXResourceName": "Ek", "KXResourceType": 1}])",
     {u"Ek"_s}},
    {"UnknownExtension", "vnp5", "", corrupt},
    {"V6Of35Bytes", "vnp6", R"("truncate": 35)", corrupt},
    {"FlippedDigestBit", "vnp6", R"("flip_digest": true)", corrupt},
    {"LengthPastTheEnd", "vnp6", R"("n": 1000, "filler": 28)", corrupt},
    {"LengthOfTwoToThe31Minus1", "vnp4", R"("version": 4, "n": 2147483647, "filler": 28)", corrupt},
    {"LengthOfMinusTwoToThe31", "vnp6", R"("n": -2147483648)", corrupt},
    {"V6NamedAsV4", "vnp4", "", corrupt},
    {"V3SizeOneShort", "vnp3", R"("version": 3, "size_delta": -1)", corrupt},
    {"V3SizeBeyondTheLimit", "vnp3", R"("version": 3, "size_delta": 268435456)", corrupt},
    {"V4InflatingBeyondTheLimit", "vnp4",
     R"("version": 4, "plist": {"kind": "zeros", "size": 268435457})", corrupt},
    {"ArchiveThatIsNoDictionary", "vnp6", R"("archive": ["$null"])", corrupt},
    {"NoPropertyList", "vnp6", R"("plist": {"kind": "zeros", "size": 100})", corrupt},
    {"NoResources", "vnp6", R"("archive": {"$top": {}, "$objects": ["$null"]})", {}},
    {"ResourcesThatAreNoArray",
     "vnp6",
     R"("archive": {"$top": {"Resources": {"$uid": 1}}, "$objects": ["$null", "Lind"]})",
     {}},
    {"ResourcesOutOfRange",
     "vnp6",
     R"("archive": {"$top": {"Resources": {"$uid": 7}}, "$objects": ["$null"]})",
     {}},
    {"RecordValueOutOfRange",
     "vnp6",
     R"("records": [{"KXResourceName": "Lind", "KXResourceType": 1},
                    {"KXResourceName": {"$uid": 4000}, "KXResourceType": 1}])",
     {}},
    // The array holds itself, a string, a record whose class is itself and a record whose
    // name is itself; only the last is a record, of type 1, without a name.
    {"OtherClassesAndReferencesInCircles",
     "vnp6",
     R"("archive": {
        "$top": {"Resources": {"$uid": 1}},
        "$objects": ["$null",
            {"$class": {"$uid": 2},
             "NS.objects": [{"$uid": 1}, {"$uid": 6}, {"$uid": 3}, {"$uid": 4}]},
            {"$classname": "NSArray", "$classes": ["NSArray", "NSObject"]},
            {"$class": {"$uid": 3}, "KXResourceName": {"$uid": 6}, "KXResourceType": 1},
            {"$class": {"$uid": 5}, "KXResourceName": {"$uid": 4}, "KXResourceType": 1},
            {"$classname": "KXResource", "$classes": ["KXResource", "NSObject"]},
            "Lind"]})",
     {QString()}},
    {"DeepBinaryNesting", "vnp6", R"("plist": {"kind": "nested-binary", "depth": 100000})",
     corrupt},
    {"SharedBinaryContainers", "vnp6", R"("plist": {"kind": "shared-binary", "depth": 40})",
     corrupt},
    {"BinaryCycle", "vnp6", R"("plist": {"kind": "cyclic-binary"})", corrupt},
    {"BinaryCountBeyondTheData", "vnp6", R"("plist": {"kind": "count-beyond-data-binary"})",
     corrupt},
    {"DeepXmlNesting", "vnp6", R"("plist": {"kind": "nested-xml", "depth": 1000000})", corrupt},
    {"DeepXmlNestingBehindQuotedEndTags", "vnp6",
     R"("plist": {"kind": "nested-xml-quoted", "depth": 1000000})", corrupt},
    // Many items naming one dictionary of many keys: each dictionary is walked once, not once
    // for every item that names it.
    {"ItemsNamingOneDictionaryOfManyKeys", "vnp6",
     R"("plist": {"kind": "shared-dictionary", "items": 65536, "keys": 65536})", QStringList()},
    // Records taking turns at two text objects.
    {"TextsTakenInTurns",
     "vnp6",
     R"("archive": {"$archiver": "NSKeyedArchiver", "$version": 100000,
                    "$top": {"Resources": {"$uid": 1}},
                    "$objects": ["$null",
                                 {"NS.objects": [{"$uid": 5}, {"$uid": 6}, {"$uid": 7},
                                                 {"$uid": 8}],
                                  "$class": {"$uid": 2}},
                                 {"$classname": "NSArray", "$classes": ["NSArray", "NSObject"]},
                                 "Lind", "Berg",
                                 {"$class": {"$uid": 9}, "KXResourceName": {"$uid": 3},
                                  "KXResourceType": 1},
                                 {"$class": {"$uid": 9}, "KXResourceName": {"$uid": 4},
                                  "KXResourceType": 1},
                                 {"$class": {"$uid": 9}, "KXResourceName": {"$uid": 3},
                                  "KXResourceType": 1},
                                 {"$class": {"$uid": 9}, "KXResourceName": {"$uid": 4},
                                  "KXResourceType": 1},
                                 {"$classname": "KXResource",
                                  "$classes": ["KXResource", "NSObject"]}]})",
     {u"Berg"_s, u"Berg"_s, u"Lind"_s, u"Lind"_s}},
    {"ItemsNamingOnePersonOfManyKeys", "vnp6",
     R"("plist": {"kind": "shared-dictionary", "items": 65536, "keys": 65536, "person": true})",
     QStringList(65536, u"Lind"_s)},
};

// Setup and the parameterized test both build the name here, so they agree on it. Other tests
// spell names out, such as V6.vnp6, V3Plain.vnp3 and TextsTakenInTurns.vnp6; renaming one of those
// cases means changing them too.
QString fileName(const PlanningCase& test)
{
    return QString::fromLatin1(test.name) + u'.' + QString::fromLatin1(test.extension);
}

// GoogleTest sees two suites in this fixture, the parameterized one with the prefix Cases and the
// plain one of the TEST_F tests. The setup therefore runs once for each, with a new folder each
// time. GetParam must not be called from the TEST_F tests, which have no parameter.
class PlanningFileReaderTest : public testing::TestWithParam<PlanningCase>
{
public:
    // One run of the script writes the files of every case.
    static void SetUpTestSuite()
    {
        // Held by a raw pointer so that its lifetime follows the suite; deleting it in the
        // teardown also removes the files from disk.
        s_folder = new QTemporaryDir;
        QByteArrayList cases;
        for (const PlanningCase& test : planningCases) {
            // The spec is searched as text, with the quotes, for a key that brings its own
            // content. V4 has none, so "version": 4 grows into "version": 4, "records": [...]. For
            // V6 the spec is empty and the comma is dropped, since two commas in a row would make
            // the JSON invalid.
            QByteArray spec = test.spec;
            if (!spec.contains("\"records\"") && !spec.contains("\"archive\"") &&
                !spec.contains("\"plist\""))
                spec += QByteArray(spec.isEmpty() ? "" : ", ") + people;
            // The comma after the file name needs something behind it. That holds because an empty
            // spec has just been filled with the people.
            cases.append("{\"file\": \"" + fileName(test).toUtf8() + "\", " + spec + '}');
        }
        QString failure;
        // The script takes one JSON array, so a single malformed spec can spoil the files of every
        // case, not just its own.
        s_written = runPythonTool(u"make_planning_file.py"_s, {s_folder->path()},
                                  '[' + cases.join(",\n") + ']', &failure);
        // The result is also kept in s_written, which the fixture's tests assert first, so that
        // they stop there and do not report misleading errors about files that were not written.
        EXPECT_TRUE(s_written) << failure.toStdString();
    }
    // The pointer is left dangling here, which holds as long as the next setup assigns a new
    // folder before any test calls path().
    static void TearDownTestSuite() { delete s_folder; }

protected:
    static QString path(const QString& name) { return s_folder->filePath(name); }

    // Static because GoogleTest creates a new fixture object for each test, while the folder has
    // to outlast them until the teardown.
    static inline QTemporaryDir* s_folder = nullptr;
    static inline bool s_written = false;
};

// Keeps the order and the duplicates of the reading, so that comparing with the expected list also
// checks the sorting and the number of people.
QStringList lastNames(const QList<VLResource>& people)
{
    QStringList names;
    for (const VLResource& person : people)
        names.append(person.lastName);
    return names;
}

// Domain and code alone would let another message pass, so the reason is compared as well. The
// expected text comes from the same string table by its key and not from a literal, so a
// translated reason can match too.
bool isCorruptFileError(const KXError& error)
{
    return error.domain() == VLProject::errorDomain && error.code() == 2 &&
           error.localizedFailureReason() ==
               Strings::text(u"LocalizeableStrings"_s,
                             u"File is corrupt or of the wrong format."_s);
}

} // namespace

TEST_P(PlanningFileReaderTest, ReadsThePeopleOfType1OrRefusesTheFile)
{
    ASSERT_TRUE(s_written);
    const PlanningCase& test = GetParam();
    KXError error;
    const std::optional<QList<VLResource>> read =
        PlanningFileReader::readFile(path(fileName(test)), &error);
    // The marker is compared by value, so no case may expect a single person with exactly that
    // name.
    if (test.lastNames == corrupt) {
        EXPECT_FALSE(read.has_value());
        EXPECT_TRUE(isCorruptFileError(error)) << error.localizedDescription().toStdString();
        // Without this return a correctly refused file would fail at the next assertion, which
        // demands a list.
        return;
    }
    // Cases that expect an empty list pass through here as well: they must succeed with a list of
    // no people, not fail with an error.
    ASSERT_TRUE(read.has_value()) << error.localizedDescription().toStdString();
    EXPECT_EQ(lastNames(*read), test.lastNames);
    // A last name does not tell a person from a room, so the type is checked on its own.
    for (const VLResource& person : *read)
        EXPECT_EQ(person.type, 1);
}

// The generator takes the case's name in place of a running number, so a failure shows up as, for
// example, V4Reversed and can be selected with a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, PlanningFileReaderTest, testing::ValuesIn(planningCases),
                         [](const testing::TestParamInfo<PlanningCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PlanningFileReaderTest, RecordValuesGoToTheirFieldsAndTheRestStaysAbsent)
{
    ASSERT_TRUE(s_written);
    const std::optional<QList<VLResource>> read =
        PlanningFileReader::readFile(path(u"V6.vnp6"_s), nullptr);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 3);
    // Lind is the first record in the file but the last of the three after sorting, behind adler
    // and Berg.
    const VLResource& lind = read->at(2);
    EXPECT_EQ(lind.lastName, u"Lind"_s);
    EXPECT_EQ(lind.email, u"ana.lind@example.org"_s);
    EXPECT_EQ(lind.phone, u"+47 22 00 00 01"_s);
    EXPECT_EQ(lind.street, u"Storgata 1"_s);
    EXPECT_EQ(lind.city, u"Oslo"_s);
    // Compared as text, since a number would lose the leading zero.
    EXPECT_EQ(lind.zip, u"0155"_s);
    EXPECT_EQ(lind.state, u"Oslo"_s);
    EXPECT_EQ(lind.country, u"Norway"_s);
    // Null and not merely empty: a key missing from the record must stay distinguishable from a
    // key with an empty text.
    EXPECT_TRUE(lind.title.isNull() && lind.firstName.isNull() && lind.company.isNull() &&
                lind.department.isNull() && lind.picture.isNull());
}

TEST_F(PlanningFileReaderTest, ACancelledReadingGivesNothingAndNoError)
{
    ASSERT_TRUE(s_written);
    kx::Cancellation cancellation;
    // Cancelled before the reading starts, so the result does not depend on timing.
    cancellation.cancel();
    KXError error;
    EXPECT_FALSE(PlanningFileReader::readFile(path(u"V6.vnp6"_s), &error, &cancellation));
    // The null error is what lets a caller tell a cancelled reading from a corrupt file, as both
    // return no list.
    EXPECT_TRUE(error.isNull());
}

// The check of a long list ran to its end before a cancelled reading stopped; it looks at the
// cancellation as it goes, for both forms of list.
TEST(PlistGuardTest, ACancelledCheckOfALongListFails)
{
    // This test is outside the fixture and so brings a folder of its own.
    const QTemporaryDir folder;
    QString failure;
    ASSERT_TRUE(runPythonTool(u"make_planning_file.py"_s, {folder.path()}, R"([
        {"file": "binary.plist", "payload_only": true, "count": 1000},
        {"file": "xml.plist", "payload_only": true, "count": 1000, "format": "xml"}])",
                              &failure))
        << failure.toStdString();
    for (const QString& name : {u"binary.plist"_s, u"xml.plist"_s}) {
        SCOPED_TRACE(name.toStdString());
        // The bytes go straight to the check, without PlanningFileReader in between, so a failure
        // points to the check itself.
        const QByteArray list = fileContents(folder.filePath(name));
        kx::Cancellation cancellation;
        // The uncancelled call comes first to show that the list is within the limits; the refusal
        // below can then come from the cancellation alone.
        EXPECT_TRUE(plistguard::isWithinLimits(list, &cancellation));
        cancellation.cancel();
        EXPECT_FALSE(plistguard::isWithinLimits(list, &cancellation));
    }
}

// However many records take turns at a few long texts, each text is decoded once and shared.
TEST_F(PlanningFileReaderTest, RecordsNamingOneTextShareItsString)
{
    ASSERT_TRUE(s_written);
    const std::optional<QList<VLResource>> read =
        PlanningFileReader::readFile(path(u"TextsTakenInTurns.vnp6"_s), nullptr);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 4);
    // The records name Lind, Berg, Lind, Berg in turn, which sorts to Berg, Berg, Lind, Lind, so
    // neighbours come from different records. Comparing the addresses shows that the two strings
    // share one buffer; equal text in two buffers would fail. constData is used because it does
    // not detach a shared string.
    EXPECT_EQ(read->at(0).lastName.constData(), read->at(1).lastName.constData());
    EXPECT_EQ(read->at(2).lastName.constData(), read->at(3).lastName.constData());
}

TEST_F(PlanningFileReaderTest, EveryTruncatedFileIsRefused)
{
    ASSERT_TRUE(s_written);
    for (const QString& name : {u"V6.vnp6"_s, u"V3WithHeader.vnp3"_s, u"V3Plain.vnp3"_s}) {
        const QByteArray bytes = fileContents(path(name));
        // With no bytes the loop below would not run once, and the test would pass without
        // checking anything.
        ASSERT_FALSE(bytes.isEmpty());
        // Goes from 0 up to one byte less than the whole, so the full file, which is valid, is not
        // among the cuts.
        for (qsizetype size = 0; size < bytes.size(); ++size) {
            KXError error;
            // The name is passed along with the bytes because it carries the extension. The
            // assertions are fatal so that a fault common to many lengths is reported once and not
            // for each length.
            ASSERT_FALSE(PlanningFileReader::read(bytes.first(size), name, &error).has_value())
                << name.toStdString() << " cut to " << size << " bytes";
            ASSERT_TRUE(isCorruptFileError(error));
        }
    }
}

namespace {

// Long enough to be decoded in several stretches side by side: records of three names, a
// room every seventh, each person's email giving its place in the archive; cities and
// countries repeat as in real files.
constexpr int longArchiveRecords = 30000;
// Record i takes the name at i % 3. In sorted order the indices run 2, 1, 0, which the test relies
// on when it builds its expected list.
const char* const longArchiveNames[] = {"Lind", "Berg", "adler"};

// The name is inserted as raw JSON, so the caller supplies either a text with its quotes or a
// reference object. Record 9, for example, is a person in Bergen and record 7 a room in Oslo. As 3
// and 7 have no common factor, the rooms are spread over all three names.
QByteArray longArchiveRecord(int i, const QByteArray& name)
{
    const QByteArray city = i % 3 == 0 ? "Bergen" : "Oslo";
    return "{\"KXResourceName\": " + name + ", \"KXResourceEmailAddress\": \"p" +
           QByteArray::number(i) + "\", \"KXResourceCity\": \"" + city +
           "\", \"KXResourceCountry\": \"Norway\", \"KXResourceType\": " +
           (i % 7 == 0 ? "2" : "1") + '}';
}

struct LongArchiveCase
{
    const char* name;
    // The record whose name refers outside the archive, or -1.
    int danglingName;
    // False means an empty list, not an error: the reading still has to succeed.
    bool keepsPeople;
};

// Separate from the other fixture, since each case writes its own long file and has no use for the
// shared folder.
class PlanningFileReaderLongArchiveTest : public testing::TestWithParam<LongArchiveCase>
{};

} // namespace

TEST_P(PlanningFileReaderLongArchiveTest, ReadsEveryPersonInOrderOrNoneAtAll)
{
    const LongArchiveCase& test = GetParam();
    QByteArrayList records;
    for (int i = 0; i < longArchiveRecords; ++i) {
        // The danglingName value -1 equals no index, so that case gets three plain names in turn.
        const QByteArray name = i == test.danglingName
                                    ? QByteArray(R"({"$uid": 999999})")
                                    : '"' + QByteArray(longArchiveNames[i % 3]) + '"';
        records.append(longArchiveRecord(i, name));
    }
    QTemporaryDir folder;
    QString failure;
    ASSERT_TRUE(runPythonTool(u"make_planning_file.py"_s, {folder.path()},
                              R"([{"file": "long.vnp6", "records": [)" + records.join(',') + "]}]",
                              &failure))
        << failure.toStdString();
    const std::optional<QList<VLResource>> read =
        PlanningFileReader::readFile(folder.filePath(u"long.vnp6"_s), nullptr);
    // Asserted for the damaged archives too, because a dangling name must empty the list without
    // turning the file into a corrupt one.
    ASSERT_TRUE(read.has_value());
    if (!test.keepsPeople) {
        EXPECT_TRUE(read->isEmpty());
        return;
    }
    // Sorted by name, and within a name in archive order.
    QList<VLResource> expected;
    // The indices give adler, Berg and Lind, the sorted order. Steps of 3 then visit the records
    // of one name in archive order: for adler 2, 5, 8, 11, then 17, because 14 is a room.
    for (int first : {2, 1, 0}) {
        for (int i = first; i < longArchiveRecords; i += 3) {
            if (i % 7 == 0)
                continue;
            VLResource person;
            person.type = 1;
            person.lastName = QString::fromLatin1(longArchiveNames[first]);
            // The one field that differs for every person, so a lost, doubled or misplaced record
            // shows even among equal names.
            person.email = u"p%1"_s.arg(i);
            person.city = i % 3 == 0 ? u"Bergen"_s : u"Oslo"_s;
            person.country = u"Norway"_s;
            expected.append(person);
        }
    }
    // Of the 30000 records 4286 are rooms, 0 to 29995 in steps of 7, which leaves 25714 people.
    // The sizes must agree before the loop below indexes both lists.
    ASSERT_EQ(read->size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const VLResource& person = read->at(i);
        // One fatal assertion covers the fields, so a shift in the order stops at the first wrong
        // person and does not fill the log with thousands.
        ASSERT_TRUE(person.type == 1 && person.lastName == expected[i].lastName &&
                    person.email == expected[i].email && person.city == expected[i].city &&
                    person.country == expected[i].country && person.phone.isNull())
            << "person " << i << ": " << person.email.toStdString();
    }
}

// The indices follow from the rule that multiples of 7 are rooms. Integer division makes 29999 / 7
// * 7 into 29995, the last room; 29998 leaves a remainder of 3 and is a person, as is 1, whereas 0
// would be a room. Changing the number of records can turn the late person into a room, so check
// it again then.
const LongArchiveCase longArchiveCases[] = {
    {"AllGood", -1, true},
    // A room's strings are never read, so its damage does not matter.
    {"DanglingNameOfTheLastRoom", (longArchiveRecords - 1) / 7 * 7, true},
    {"DanglingNameOfALatePerson", longArchiveRecords - 2, false},
    {"DanglingNameOfAnEarlyPerson", 1, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PlanningFileReaderLongArchiveTest,
                         testing::ValuesIn(longArchiveCases),
                         [](const testing::TestParamInfo<LongArchiveCase>& info) {
                             return std::string(info.param.name);
                         });
