/*
 * Checks the records a meeting entry keeps of its changes, and the two forms they are saved in:
 * lines with semicolons and an XML element. The tests give an entry its present values, call
 * addChangeLogEntry with an identifier and a value, then look at the newest record or the saved
 * file. The order matters, because the old value is taken from the entry as it stands at that
 * call.
 */
#include "entryfixture.h"

#include "kit/kxerror.h"
#include "kit/strings.h"
#include "model/vlmeetingentrychangelogentry.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace {

QString localized(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

QString readFile(const QString& path)
{
    // Opened without the text flag, so line ends arrive as stored and the log's "\n\r" can be
    // compared exactly. A file that can't be opened gives a null string.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class VLMeetingEntryChangeLogTest : public EntryTest
{
protected:
    const VLMeetingEntryChangeLogEntry& lastRecord(const VLMeetingEntry& entry)
    {
        // last() needs a log that isn't empty, so a record must have been added first.
        return *entry.changeLog().last();
    }
    // Each test gets its own fixture object, so a log.csv from one test can't be found by another.
    QTemporaryDir m_folder;
};

TEST_F(VLMeetingEntryChangeLogTest, StateChangeRecordsNamesAndShowsTheirLocalisedTexts)
{
    auto entry = addEntry();
    entry->setState(VLMeetingEntry::ToDo);
    entry->addChangeLogEntry(u"state"_s, VLMeetingEntry::Done);

    const auto& record = lastRecord(*entry);
    EXPECT_EQ(record.dateTime(), kx::Clock::now());
    EXPECT_EQ(record.valueOld(), u"ToDo"_s);
    EXPECT_EQ(record.valueNew(), u"Done"_s);
    EXPECT_EQ(record.localizedValueOld(), localized(u"EntryStateToDo"_s));
    EXPECT_EQ(record.localizedValueNew(), localized(u"EntryStateDone"_s));
    EXPECT_EQ(record.localizedAction(), u"State changed"_s);
}

TEST_F(VLMeetingEntryChangeLogTest, DueDateOldValueIsTheDueDateAlone)
{
    auto entry = addEntry();
    // A start date must not stand in for a missing due date: 1 June is set, yet the old value
    // stays empty.
    entry->setStartDate(wallClock(2026, 6, 1, 0, 0));
    entry->addChangeLogEntry(u"dueDate"_s, wallClock(2026, 6, 30, 0, 0));
    EXPECT_EQ(lastRecord(*entry).valueOld(), u""_s);
    EXPECT_EQ(lastRecord(*entry).localizedValueOld(), u""_s);
    EXPECT_EQ(lastRecord(*entry).valueNew(), u"2026-06-30T00:00:00"_s);
    EXPECT_EQ(lastRecord(*entry).localizedValueNew(), u"30/06/2026"_s);

    entry->setStartDate(QDateTime());
    entry->setDueDate(wallClock(2026, 6, 30, 0, 0));
    entry->addChangeLogEntry(u"dueDate"_s, QDateTime());
    EXPECT_EQ(lastRecord(*entry).valueOld(), u"2026-06-30T00:00:00"_s);
    EXPECT_EQ(lastRecord(*entry).valueNew(), u""_s);
}

TEST_F(VLMeetingEntryChangeLogTest, RecordsEachIdentifierWithItsValueForms)
{
    auto meeting = addMeeting();
    auto entry = addEntry();
    entry->setTitle(u"Old"_s);
    entry->setResponsible(project.participantWithUID(1));

    entry->addChangeLogEntry(u"title"_s, u"New"_s);
    EXPECT_EQ(lastRecord(*entry).valueOld(), u"Old"_s);
    EXPECT_EQ(lastRecord(*entry).valueNew(), u"New"_s);
    EXPECT_EQ(lastRecord(*entry).localizedAction(), u"Title changed"_s);

    entry->addChangeLogEntry(u"notes"_s, u"text"_s);
    EXPECT_EQ(lastRecord(*entry).localizedAction(), u"Description changed"_s);

    entry->addChangeLogEntry(u"responsible"_s, QVariant::fromValue(project.participantWithUID(2)));
    EXPECT_EQ(lastRecord(*entry).valueOld(), project.participantWithUID(1)->sortNameNew());
    EXPECT_EQ(lastRecord(*entry).valueNew(), u"Adler"_s);

    entry->addChangeLogEntry(VLMeetingEntryChangeLogEntry::addMeetingLink, *meeting);
    EXPECT_EQ(lastRecord(*entry).valueOld(), u""_s);
    EXPECT_EQ(lastRecord(*entry).valueNew(), meeting->displayName());
    EXPECT_EQ(lastRecord(*entry).localizedAction(), u"Meeting added"_s);

    // For a removal the value passed in is the one that goes, so it becomes the old value and the
    // new one is empty. The added meeting above is recorded the other way round.
    entry->addChangeLogEntry(VLMeetingEntryChangeLogEntry::removeAttachment, u"a.pdf"_s);
    EXPECT_EQ(lastRecord(*entry).valueOld(), u"a.pdf"_s);
    EXPECT_EQ(lastRecord(*entry).valueNew(), u""_s);

    entry->addChangeLogEntry(u"priority"_s, VLMeetingEntry::High);
    EXPECT_EQ(lastRecord(*entry).localizedValueOld(), localized(u"EntryPriorityNone"_s));
    // The search text holds the action, then the new value, then the old one, with single spaces
    // between them.
    EXPECT_EQ(lastRecord(*entry).searchString(), u"Priority changed "_s +
                                                     localized(u"EntryPriorityHigh"_s) + u' ' +
                                                     localized(u"EntryPriorityNone"_s));
}

TEST_F(VLMeetingEntryChangeLogTest, FileQuotesOnlyFieldsWithTheSeparator)
{
    auto entry = addEntry();
    entry->setTitle(u"Plain"_s);
    entry->addChangeLogEntry(u"title"_s, u"Budget; final"_s);
    entry->addChangeLogEntry(u"entryCreated"_s, QVariant());

    const QString path = m_folder.filePath(u"log.csv"_s);
    KXError error;
    ASSERT_TRUE(entry->saveChangeLog(path, &error));
    // The fields are date, action, old value and new value. Only "Budget; final" holds a semicolon
    // and gets quotes; a creation has neither value, so its line ends in two semicolons.
    EXPECT_EQ(readFile(path), u"2026-06-15T14:30:00;Title changed;Plain;\"Budget; final\"\n\r"
                              "2026-06-15T14:30:00;Entry created;;\n\r"_s);
}

TEST_F(VLMeetingEntryChangeLogTest, EmptyLogWritesNoFileAndFailedWriteIsReported)
{
    auto entry = addEntry();
    const QString path = m_folder.filePath(u"log.csv"_s);
    // Having nothing to write counts as success, and no error object is needed for it.
    EXPECT_TRUE(entry->saveChangeLog(path, nullptr));
    EXPECT_FALSE(QFile::exists(path));

    entry->addChangeLogEntry(u"entryCreated"_s, QVariant());
    KXError error;
    EXPECT_FALSE(entry->saveChangeLog(m_folder.filePath(u"missing/log.csv"_s), &error));
    EXPECT_FALSE(error.isNull());
}

TEST_F(VLMeetingEntryChangeLogTest, ElementIsWrittenExactlyAndOldFieldElementReadsAsIdentifier)
{
    auto entry = addEntry();
    entry->setTitle(u"Old"_s);
    entry->addChangeLogEntry(u"title"_s, u"A & B"_s);
    // CDATA lets the ampersand stand unescaped, and the children are indented two spaces deeper
    // than the indentation passed in.
    EXPECT_EQ(lastRecord(*entry).xmlRepresentationWithIndentation(u"  "_s),
              u"  <ChangeLogEntry>\r\n"
              "    <ChangeDate>2026-06-15T14:30:00</ChangeDate>\r\n"
              "    <Identifier>title</Identifier>\r\n"
              "    <OldValue><![CDATA[Old]]></OldValue>\r\n"
              "    <NewValue><![CDATA[A & B]]></NewValue>\r\n"
              "  </ChangeLogEntry>\r\n"_s);

    VLMeetingEntryChangeLogEntry read(entry.get());
    // The identifier is taken from Field just as it stands, the spaces around the new value are
    // kept, and a missing OldValue leaves the old value empty without failing the read.
    ASSERT_TRUE(parseRecord("<ChangeLogEntry><Field>description</Field>"
                            "<NewValue> text </NewValue></ChangeLogEntry>",
                            read, &project));
    EXPECT_EQ(read.identifier(), u"description"_s);
    EXPECT_EQ(read.valueNew(), u" text "_s);
    EXPECT_TRUE(read.valueOld().isEmpty());
    EXPECT_EQ(read.localizedValueOld(), u""_s);
}
