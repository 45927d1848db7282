/*
 * Exercises the key-value store behind a project file: opening, typed records, transactions,
 * attachment import and export, and errors. The fixture gives each test its own temporary folder,
 * where files are made by the legacy writer or by the store itself and then opened through one
 * helper. Failures to open show up as a null store with an error filled in, while failures of an
 * open store are thrown and read back as a reason. Several tests compare the file's bytes before
 * and after, since read-only use must leave the file as it was.
 */
#include "legacyfilewriter.h"

#include "document/unqliterelateditempresenter.h"
#include "document/vlstucturedfile.h"
#include "kit/kxerror.h"
#include "kit/kxexception.h"
#include "tests/support/testdata.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The seed is fixed, so each run and each call gets the same bytes, and a shorter result is the
// beginning of a longer one.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(17);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Lowers the largest file this process may write until destroyed; writing beyond it fails
// instead of stopping the process.
class FileSizeLimit
{
public:
    // Only the soft limit is lowered; the hard one stays as it was, so the destructor may raise
    // the soft limit again without special rights.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process. Ignored, it lets the write that crosses the limit
        // return an error, which is what the export has to handle.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Lifts the limit before the old handler returns, so that no write can meet the limit with the
    // signal active again.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

class VLStucturedFileTest : public testing::Test
{
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }

    std::unique_ptr<VLStucturedFile> open(const QString& filePath, bool writeable,
                                          KXError* error = nullptr) const
    {
        return VLStucturedFile::initWithURL(QUrl::fromLocalFile(filePath), writeable, error);
    }

    // A small project file with a few values, checked after writing.
    QString writeSample(const QString& name) const
    {
        LegacyFileWriter writer;
        writer.setProject(u"<Project/>"_s);
        writer.setParticipant(3, u"<Participant/>"_s);
        writer.setAttachment(4, randomBytes(3000));
        const QString filePath = path(name);
        // Not an ASSERT, as those return without a value and can't be used in a function that
        // returns one.
        EXPECT_TRUE(writer.write(filePath));
        return filePath;
    }

    // A new file that holds one attachment.
    QString writeAttachment(quint64 uid, const QByteArray& contents) const
    {
        LegacyFileWriter writer;
        writer.setAttachment(uid, contents);
        const QString filePath = path(u"attachments.vlmd"_s);
        EXPECT_TRUE(writer.write(filePath));
        return filePath;
    }

    // A read-only store of a new file that holds one attachment, larger than one chunk.
    std::unique_ptr<VLStucturedFile> openWithAttachment(quint64 uid,
                                                        const QByteArray& contents) const
    {
        return open(writeAttachment(uid, contents), false);
    }

    // Runs the action and returns the reason of the KXException it throws. With no exception the
    // test is marked as failed and the reason is empty, so callers that expect text fail as well.
    // Exceptions of other types pass through.
    static QString thrownReason(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const KXException& exception) {
            EXPECT_EQ(exception.name(), VLStucturedFile::exceptionName);
            return exception.reason();
        }
        ADD_FAILURE() << "nothing was thrown";
        return {};
    }

    QTemporaryDir m_folder;
};

// One kind of record: the key it must be stored under and the calls that write, read and remove
// it. The key is written out in full, so a changed key scheme, which would make existing files
// unreadable, fails the test even if writing and reading still agree.
struct RecordCase
{
    const char* name;
    QString key;
    QByteArray bytes;
    std::function<void(VLStucturedFile&, const QByteArray&)> write;
    std::function<std::optional<QByteArray>(const VLStucturedFile&)> read;
    std::function<void(VLStucturedFile&)> remove;
};

// Texts and binary values come back in different types; turning both into UTF-8 or raw bytes lets
// one test compare them. A missing value stays missing instead of becoming empty bytes.
template <class Value> std::optional<QByteArray> bytesOf(const std::optional<Value>& value)
{
    if (!value)
        return std::nullopt;
    if constexpr (std::is_same_v<Value, QString>)
        return value->toUtf8();
    else
        return *value;
}

std::vector<RecordCase> recordCases()
{
    const QByteArray text = u"<Element>Grüße</Element>"_s.toUtf8();
    // The length is given because the value holds a zero byte, at which the constructor would
    // otherwise stop after 4 bytes.
    const QByteArray bytes("\x89PNG\0\x01\xff", 7);
    // The write functions for texts copy this lambda, as they are called after recordCases() has
    // returned.
    auto asText = [](const QByteArray& value) {
        return QString::fromUtf8(value);
    };
    return {
        {"project", u"ProjectData"_s, text,
         [=](VLStucturedFile& s, const QByteArray& v) { s.setDataForProject(asText(v)); },
         [](const VLStucturedFile& s) { return bytesOf(s.dataForProject()); },
         [](VLStucturedFile& s) {
             s.deleteDataWithKey(u"ProjectData"_s);
         }},
        {"display", u"DisplayConfig"_s, text,
         [=](VLStucturedFile& s, const QByteArray& v) { s.setDataForDisplayConfig(asText(v)); },
         [](const VLStucturedFile& s) { return bytesOf(s.dataForDisplayConfig()); },
         [](VLStucturedFile& s) {
             s.deleteDataWithKey(u"DisplayConfig"_s);
         }},
        {"group", u"Group7"_s, text,
         [=](VLStucturedFile& s, const QByteArray& v) { s.setDataForGroup(asText(v), 7); },
         [](const VLStucturedFile& s) { return bytesOf(s.dataForGroup(7)); },
         [](VLStucturedFile& s) {
             s.removeDataForGroup(7);
         }},
        {"participant", u"Participant12"_s, text,
         [=](VLStucturedFile& s, const QByteArray& v) { s.setDataForParticipant(asText(v), 12); },
         [](const VLStucturedFile& s) { return bytesOf(s.dataForParticipant(12)); },
         [](VLStucturedFile& s) {
             s.removeDataForParticipant(12);
         }},
        {"meeting", u"Meeting0"_s, text,
         [=](VLStucturedFile& s, const QByteArray& v) { s.setDataForMeeting(asText(v), 0); },
         [](const VLStucturedFile& s) { return bytesOf(s.dataForMeeting(0)); },
         [](VLStucturedFile& s) {
             s.removeDataForMeeting(0);
         }},
        {"entry", u"Entry18446744073709551615"_s, text,
         [=](VLStucturedFile& s, const QByteArray& v) {
             // The largest unsigned 64-bit number; a key made through a signed type would end in
             // -1 instead.
             s.setDataForEntry(asText(v), 18446744073709551615ULL);
         },
         [](const VLStucturedFile& s) { return bytesOf(s.dataForEntry(18446744073709551615ULL)); },
         [](VLStucturedFile& s) {
             s.removeDataForEntry(18446744073709551615ULL);
         }},
        {"icon", u"Icon_pdf"_s, bytes,
         [](VLStucturedFile& s, const QByteArray& v) { s.setDataForFileIcon(v, u"pdf"_s); },
         [](const VLStucturedFile& s) { return s.dataForFileIcon(u"pdf"_s); },
         [](VLStucturedFile& s) {
             s.removeDataForFileIcon(u"pdf"_s);
         }},
        {"picture", u"Image_participant3"_s, bytes,
         [](VLStucturedFile& s, const QByteArray& v) { s.setDataForPicture(v, u"participant3"_s); },
         [](const VLStucturedFile& s) { return s.dataForPicture(u"participant3"_s); },
         [](VLStucturedFile& s) {
             s.removeDataForPicture(u"participant3"_s);
         }},
        {"attachment", u"Attachment_5"_s, bytes,
         [](VLStucturedFile& s, const QByteArray& v) { s.setDataForAttachment(v, 5); },
         [](const VLStucturedFile& s) { return s.getDataWithKey(u"Attachment_5"_s); },
         [](VLStucturedFile& s) {
             s.removeDataForAttachment(5);
         }},
    };
}

class VLStucturedFileRecordTest : public VLStucturedFileTest,
                                  public testing::WithParamInterface<RecordCase>
{};

} // namespace

TEST_P(VLStucturedFileRecordTest, ValueLivesUnderItsKeyWithoutTerminator)
{
    const RecordCase& record = GetParam();
    const QString filePath = path(u"records.vlmd"_s);
    {
        auto store = open(filePath, true);
        ASSERT_TRUE(store);
        record.write(*store, record.bytes);
        store->commit();
    }
    {
        auto store = open(filePath, false);
        ASSERT_TRUE(store);
        // Read under the raw key first, where an added terminating zero would show; the typed
        // reader could hide it by stopping there.
        EXPECT_EQ(store->getDataWithKey(record.key), record.bytes);
        EXPECT_EQ(record.read(*store), record.bytes);
    }
    auto store = open(filePath, true);
    ASSERT_TRUE(store);
    record.remove(*store);
    EXPECT_EQ(record.read(*store), std::nullopt);
    // Removing a record that is already gone is no error.
    EXPECT_NO_THROW(record.remove(*store));
}

// The record's name becomes the end of the test's name, so it must be unique and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Records, VLStucturedFileRecordTest, testing::ValuesIn(recordCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VLStucturedFileTest, TextsDecodeStrictlyUpToTheirFirstZeroByte)
{
    auto store = open(path(u"texts.vlmd"_s), true);
    ASSERT_TRUE(store);
    // The zero byte lies inside the 7 bytes given; as text the value ends before it, after "abc".
    store->setDataForKey(QByteArray("abc\0def", 7), u"zero"_s);
    // The last two bytes never occur in UTF-8, so the text is refused as a whole rather than
    // returned with replacement characters.
    store->setDataForKey(QByteArray("ab\xff\xfe"), u"latin"_s);
    store->setDataForKey(QByteArray(""), u"empty"_s);

    EXPECT_EQ(store->getStringWithKey(u"zero"_s), u"abc"_s);
    EXPECT_EQ(store->getStringWithKey(u"latin"_s), std::nullopt);
    // An empty value is present, unlike a missing one, and the two must stay distinguishable.
    const std::optional<QString> empty = store->getStringWithKey(u"empty"_s);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(store->getStringWithKey(u"missing"_s), std::nullopt);
    EXPECT_EQ(store->getDataWithKey(u"missing"_s), std::nullopt);
}

TEST_F(VLStucturedFileTest, ReadOnlyOpeningNeverCreatesOrChangesTheFile)
{
    KXError error;
    const QString missing = path(u"missing.vlmd"_s);
    EXPECT_FALSE(open(missing, false, &error));
    EXPECT_EQ(error.domain(), u"VelmoraErrorDomain"_s);
    EXPECT_EQ(error.code(), 101);
    EXPECT_EQ(error.localizedDescription(), u"Error with opening database!"_s);
    EXPECT_FALSE(QFileInfo::exists(missing));

    const QString filePath = writeSample(u"sample.vlmd"_s);
    const QByteArray before = fileContents(filePath);
    {
        auto store = open(filePath, false);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->dataForParticipant(3), u"<Participant/>"_s);
        // The store opens without complaint and the write is what throws; the reason has to be
        // more specific than the fallback text.
        const QString reason = thrownReason([&] { store->setDataForProject(u"<Changed/>"_s); });
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_NE(reason, u"Unknown error!"_s);
        // With nothing to undo, rolling back must neither throw nor touch the file; closing a
        // second time must be allowed too.
        store->rollback();
        store->close();
        store->close();
        EXPECT_FALSE(store->isOpen());
    }
    EXPECT_EQ(fileContents(filePath), before);
    EXPECT_FALSE(QFileInfo::exists(filePath + VLStucturedFile::journalSuffix));
}

TEST_F(VLStucturedFileTest, UnreadableFilesFailToOpenWithError101)
{
    const QString filePath = writeSample(u"sample.vlmd"_s);
    const QByteArray sample = fileContents(filePath);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut inside the header", sample.left(300)},
        {"not a database", randomBytes(8192)},
    };
    for (const auto& unreadable : cases) {
        SCOPED_TRACE(unreadable.name);
        const QString brokenPath = path(u"broken.vlmd"_s);
        ASSERT_TRUE(writeFile(brokenPath, unreadable.bytes));
        KXError error;
        EXPECT_FALSE(open(brokenPath, false, &error));
        EXPECT_EQ(error.code(), 101);
        EXPECT_EQ(fileContents(brokenPath), unreadable.bytes);
    }
}

// The number of files this process holds open.
qsizetype openFileCount()
{
    // Each entry is a descriptor, pipes and sockets included thanks to QDir::System. The listing
    // may hold a descriptor of its own, so only differences between two counts mean anything.
    return QDir(u"/proc/self/fd"_s)
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

TEST_F(VLStucturedFileTest, OpeningKeepsNoFileOpenOnceTheStoreIsGone)
{
    const QByteArray sample = fileContents(writeSample(u"sample.vlmd"_s));
    // Guards the replacement below: should the engine's name move within the header, the "heap"
    // case would otherwise damage some other bytes.
    ASSERT_EQ(sample.mid(25, 4), "hash") << "where the header names the storage engine";
    const struct
    {
        const char* name;
        QByteArray bytes;
        QByteArray journal;
    } cases[] = {
        {"not a database", randomBytes(8192), {}},
        {"cut inside the header", sample.left(300), {}},
        {"another storage engine", QByteArray(sample).replace(25, 4, "heap"), {}},
        {"journal left behind", sample, "x"},
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        const QString filePath = path(u"case.vlmd"_s);
        const QString journal = filePath + VLStucturedFile::journalSuffix;
        ASSERT_TRUE(writeFile(filePath, file.bytes));
        // The cases share one path, so a journal from an earlier one must not reach the next.
        QFile::remove(journal);
        if (!file.journal.isEmpty()) {
            ASSERT_TRUE(writeFile(journal, file.journal));
        }
        const qsizetype before = openFileCount();
        // Only the case with a journal is a readable file. The store is a temporary and is
        // destroyed at the end of this statement, before the descriptors are counted again.
        EXPECT_EQ(open(filePath, false) != nullptr, !file.journal.isEmpty());
        EXPECT_EQ(openFileCount(), before);
    }
}

// Files on which the database library read beyond its buffers and the file, or looped for
// ever, found by fuzzing.
TEST_F(VLStucturedFileTest, FilesTheLibraryCannotReadSafelyFailToOpenWithError101)
{
    for (const QString& name :
         {u"free-block-beyond-page"_s, u"cell-beyond-page"_s, u"free-block-loop"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString filePath = path(name + u".vlmd"_s);
        // Opens a copy, so the test data can't be altered by a failing test.
        ASSERT_TRUE(QFile::copy(testDataPath(u"legacy-damaged/"_s + name + u".vlmd"_s), filePath));
        const QByteArray before = fileContents(filePath);
        KXError error;
        EXPECT_FALSE(open(filePath, false, &error));
        EXPECT_EQ(error.code(), VLStucturedFile::openErrorCode);
        EXPECT_EQ(fileContents(filePath), before);
    }
}

TEST_F(VLStucturedFileTest, LeftoverJournalIsPlayedBackOnAPrivateCopyOnly)
{
    const QString filePath = writeSample(u"sample.vlmd"_s);
    const QString journal = filePath + VLStucturedFile::journalSuffix;
    // A single byte is no usable journal, yet the store still has to open and give the project's
    // text, and neither file may change.
    ASSERT_TRUE(writeFile(journal, "x"));
    const QByteArray before = fileContents(filePath);

    {
        auto store = open(filePath, false);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->dataForProject(), u"<Project/>"_s);
    }
    EXPECT_EQ(fileContents(filePath), before);
    EXPECT_EQ(fileContents(journal), "x");
}

TEST_F(VLStucturedFileTest, CommitKeepsAndRollbackDropsChanges)
{
    const QString filePath = path(u"transactions.vlmd"_s);
    {
        auto store = open(filePath, true);
        ASSERT_TRUE(store);
        store->setDataForProject(u"kept"_s);
        store->commit();
        store->setDataForDisplayConfig(u"dropped"_s);
        store->rollback();
    }
    auto store = open(filePath, false);
    // A new store reads from the file, so what it finds is what the commit wrote and not a value
    // kept in memory.
    ASSERT_TRUE(store);
    EXPECT_EQ(store->dataForProject(), u"kept"_s);
    EXPECT_EQ(store->dataForDisplayConfig(), std::nullopt);
}

TEST_F(VLStucturedFileTest, AttachmentExportStreamsTheWholeValue)
{
    const QByteArray contents = randomBytes(300000);
    auto store = openWithAttachment(9, contents);
    ASSERT_TRUE(store);

    const QString exported = path(u"Attachment9.bin"_s);
    // The target exists already; its old text must be gone after the export.
    ASSERT_TRUE(writeFile(exported, "older and longer text than nothing"));
    store->exportDataForAttachmentFileName(9, exported);
    EXPECT_EQ(fileContents(exported), contents);
}

TEST_F(VLStucturedFileTest, AttachmentExportFailuresLeaveNoFile)
{
    auto store = openWithAttachment(9, randomBytes(300000));
    ASSERT_TRUE(store);

    // The store holds only attachment 9, so there is no value to export here; the reason has to
    // name the target file.
    const QString missingValue = path(u"Attachment8.pdf"_s);
    EXPECT_TRUE(thrownReason([&] {
                    store->exportDataForAttachmentFileName(8, missingValue);
                }).contains(u"Attachment8.pdf"_s));
    EXPECT_FALSE(QFileInfo::exists(missingValue));

    const QString noFolder = path(u"none/Attachment9.pdf"_s);
    EXPECT_TRUE(thrownReason([&] {
                    store->exportDataForAttachmentFileName(9, noFolder);
                }).contains(u"Attachment9.pdf"_s));

    const QString cutShort = path(u"Attachment9.bin"_s);
    {
        // The export can write no more than 65536 of the 300000 bytes, so a file begun and cut
        // short must be removed again. The limit ends with this block.
        const FileSizeLimit limit(65536);
        EXPECT_FALSE(
            thrownReason([&] { store->exportDataForAttachmentFileName(9, cutShort); }).isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(cutShort));
}

TEST_F(VLStucturedFileTest, AttachmentWhoseStoredSizeDisagreesWithItsDataFailsTheExport)
{
    // Larger than a database page, so that the bytes lie in a chain of pages: the fetch stops
    // where the chain ends, short of a stored size beyond it, and the library reports success.
    const QByteArray contents = randomBytes(10000);
    const QString filePath = writeAttachment(9, contents);
    // The stored size becomes 15000 while only 10000 bytes can be fetched. As the library reports
    // no error, the export has to compare the amounts itself to notice.
    ASSERT_TRUE(changeStoredAttachmentSize(filePath, 9, contents.size(), contents.size() + 5000));
    auto store = open(filePath, false);
    ASSERT_TRUE(store);

    const QString exported = path(u"Attachment9.bin"_s);
    EXPECT_TRUE(thrownReason([&] {
                    store->exportDataForAttachmentFileName(9, exported);
                }).contains(u"Attachment9.bin"_s));
    EXPECT_FALSE(QFileInfo::exists(exported));
}

TEST_F(VLStucturedFileTest, ImportedAttachmentIsStoredFromItsFile)
{
    const QString source = path(u"source.bin"_s);
    const QByteArray contents = randomBytes(20000);
    ASSERT_TRUE(writeFile(source, contents));
    auto store = open(path(u"import.vlmd"_s), true);
    ASSERT_TRUE(store);

    store->importAttachmentFileName(2, source);
    EXPECT_EQ(store->getDataWithKey(u"Attachment_2"_s), contents);
    EXPECT_FALSE(thrownReason([&] {
                     store->importAttachmentFileName(3, path(u"missing.bin"_s));
                 }).isEmpty());
    EXPECT_EQ(store->getDataWithKey(u"Attachment_3"_s), std::nullopt);
}

TEST_F(VLStucturedFileTest, StoreErrorTakesTheCallersReasonElseUnknownError)
{
    auto store = open(path(u"fresh.vlmd"_s), true);
    ASSERT_TRUE(store);
    // The store is fresh and nothing has gone wrong in it, so without a reason only the general
    // text is left.
    EXPECT_EQ(thrownReason([&] { store->raiseStoreError(u"Disk gone"_s); }), u"Disk gone"_s);
    EXPECT_EQ(thrownReason([&] { store->raiseStoreError(); }), u"Unknown error!"_s);
}

TEST(UnQLiteRelatedItemPresenterTest, RelatedItemIsNamedFromTheFile)
{
    const QUrl file = QUrl::fromLocalFile(u"/projects/Plan 2024.vlmd"_s);
    const UnQLiteRelatedItemPresenter journal(file, QString(), u"-journal"_s);
    EXPECT_EQ(journal.primaryPresentedItemURL(), file);
    EXPECT_EQ(journal.presentedItemURL().toLocalFile(), u"/projects/Plan 2024.vlmd-journal"_s);
    // The prefix goes in front of the file name and not of the path.
    const UnQLiteRelatedItemPresenter prefixed(file, u"~"_s, QString());
    EXPECT_EQ(prefixed.presentedItemURL().toLocalFile(), u"/projects/~Plan 2024.vlmd"_s);
}
