/*
 * Tests a meeting entry by itself and through its links to meetings: date groups, CSV and XML
 * output, copying, archiving and reading old files. An entry knows its meetings through link
 * objects, which can name an agenda item, and a linked meeting holds the entry in its own list, so
 * several tests check both sides. Live entries write their links as MeetingLink records. An
 * archived entry belongs to one meeting and writes its agenda item directly.
 */
#include "entryfixture.h"

#include "kit/strings.h"
#include "model/vlmeetingentrychangelogentry.h"

using namespace Qt::Literals::StringLiterals;

using VLMeetingEntryTest = EntryTest;

struct DateGroupCase
{
    const char* name;
    QDate today;
    // 0 starts the week on Sunday, 1 on Monday. With 0 and Monday 15 June as today, the current
    // week runs from the 14th to the 20th and the next one to the 27th. With 1, Sunday the 21st is
    // the last day of its week.
    int weekStartDay;
    QDate date;
    VLMeetingEntry::DateGroup group;
};

class VLMeetingEntryDateGroupTest : public ::testing::TestWithParam<DateGroupCase>
{
protected:
    void TearDown() override { kx::Clock::setNowProvider({}); }
};

TEST_P(VLMeetingEntryDateGroupTest, FilesTheDateRelativeToToday)
{
    const DateGroupCase c = GetParam();
    // Now is 15:45 and the tested dates lie at 10:00, so the groups have to compare days: 10:00
    // tomorrow is less than 24 hours away, and 10:00 today is already past. The provider refers to
    // the local c, so TearDown removes it.
    kx::Clock::setNowProvider([&] { return QDateTime(c.today, QTime(15, 45), QTimeZone::utc()); });
    const QDateTime date =
        c.date.isValid() ? QDateTime(c.date, QTime(10, 0), QTimeZone::utc()) : QDateTime();
    // Tomorrow goes before the week groups: seen from Sunday the 21st, Monday the 22nd is Tomorrow
    // although it opens the next week, and the 23rd is NextWeek. A null date belongs to Later.
    EXPECT_EQ(VLMeetingEntry::dateGroupForDate(date, c.weekStartDay), c.group);
}

// 2026-06-15 is a Monday, 2026-06-21 a Sunday.
INSTANTIATE_TEST_SUITE_P(
    Cases, VLMeetingEntryDateGroupTest,
    ::testing::Values(DateGroupCase{"NoDate", QDate(2026, 6, 15), 0, QDate(),
                                    VLMeetingEntry::Later},
                      DateGroupCase{"Yesterday", QDate(2026, 6, 15), 0, QDate(2026, 6, 14),
                                    VLMeetingEntry::TodayOrEarlier},
                      DateGroupCase{"TodayLater", QDate(2026, 6, 15), 0, QDate(2026, 6, 15),
                                    VLMeetingEntry::TodayOrEarlier},
                      DateGroupCase{"Tomorrow", QDate(2026, 6, 15), 0, QDate(2026, 6, 16),
                                    VLMeetingEntry::Tomorrow},
                      DateGroupCase{"ThisWeek", QDate(2026, 6, 15), 0, QDate(2026, 6, 20),
                                    VLMeetingEntry::ThisWeek},
                      DateGroupCase{"NextWeek", QDate(2026, 6, 15), 0, QDate(2026, 6, 27),
                                    VLMeetingEntry::NextWeek},
                      DateGroupCase{"AfterNextWeek", QDate(2026, 6, 15), 0, QDate(2026, 6, 28),
                                    VLMeetingEntry::Later},
                      DateGroupCase{"SundayOfMondayWeekTomorrow", QDate(2026, 6, 21), 1,
                                    QDate(2026, 6, 22), VLMeetingEntry::Tomorrow},
                      DateGroupCase{"SundayOfMondayWeekTuesday", QDate(2026, 6, 21), 1,
                                    QDate(2026, 6, 23), VLMeetingEntry::NextWeek}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VLMeetingEntryTest, DateGroupUsesStartDateBeforeDueDate)
{
    auto entry = addEntry();
    entry->setDueDate(wallClock(2026, 6, 14, 9, 0));
    entry->prepareGtdGroupId();
    EXPECT_EQ(entry->gtdGroupId(), VLMeetingEntry::TodayOrEarlier);
    // The start date wins as soon as there is one: the due date has passed, yet the entry moves to
    // Tomorrow. prepareGtdGroupId is called again after the change, before the group is read.
    entry->setStartDate(wallClock(2026, 6, 16, 9, 0));
    entry->prepareGtdGroupId();
    EXPECT_EQ(entry->gtdGroupId(), VLMeetingEntry::Tomorrow);
    EXPECT_EQ(entry->valueForKey(u"gtdGroupId"_s).toInt(), VLMeetingEntry::Tomorrow);
}

TEST_F(VLMeetingEntryTest, CsvColumnsShowTheUidPlusOneAndQuoteOnlyWhereNeeded)
{
    auto meeting = addMeeting();
    auto entry = addEntry(meeting.get());
    entry->setTitle(u"Budget; final"_s);
    entry->setNotes(u"plain"_s);
    entry->setState(VLMeetingEntry::Done);
    entry->setDueDate(wallClock(2026, 7, 1, 0, 0));
    entry->setResponsible(project.participantWithUID(1));

    // UIDs start at 0 and are shown one higher, so the first entry reads 1. A missing date and an
    // unknown key give empty text.
    EXPECT_EQ(entry->stringValueForKey(u"uid"_s), u"1"_s);
    EXPECT_EQ(entry->stringValueForKey(u"startDate"_s), u""_s);
    EXPECT_EQ(entry->stringValueForKey(u"somethingElse"_s), u""_s);

    // writeCsv appends to the text it gets, so the x stays in front. Just the title is quoted,
    // because it contains the separator. The unset priority gives an empty column, and the meeting
    // names end in a space, as each name is followed by one.
    QString line = u"x"_s;
    entry->writeCsv(line,
                    {u"uid"_s, u"title"_s, u"notes"_s, u"state"_s, u"dueDate"_s, u"priority"_s,
                     u"meetingNames"_s},
                    u";"_s);
    EXPECT_EQ(line,
              u"x1;\"Budget; final\";plain;Done;01/07/2026;;"_s + meeting->displayName() + u' ');
}

TEST_F(VLMeetingEntryTest, EnumerationNamesAndImagesFallBackOutsideTheirRange)
{
    auto entry = addEntry();
    entry->setState(VLMeetingEntry::ToDo);
    EXPECT_EQ(entry->stateString(), u"ToDo"_s);
    EXPECT_EQ(entry->localizedStateString(),
              Strings::text(u"LocalizeableStrings"_s, u"EntryStateOpen"_s));
    // Type 9 and state -1 lie outside their ranges: the images fall back to issue and to-do, and
    // the type text is empty. NoPriority is a valid value named None, but it has no localized text
    // and no image.
    entry->setType(9);
    entry->setState(-1);
    entry->setPriority(VLMeetingEntry::NoPriority);
    EXPECT_EQ(entry->typeImageName(), u"VLMeetingTypeIssueTemplate"_s);
    EXPECT_EQ(entry->stateImageName(), u"VLStatusToDoTemplate"_s);
    EXPECT_EQ(entry->typeString(), u""_s);
    EXPECT_EQ(entry->priorityString(), u"None"_s);
    EXPECT_EQ(entry->localizedPriorityString(), u""_s);
    EXPECT_TRUE(entry->priorityImage().isNull());
}

TEST_F(VLMeetingEntryTest, LinkingAnAgendaItemRefreshesTheMeetingNames)
{
    auto first = addMeeting();
    auto second = addMeeting();
    second->setName(u"Steering"_s);
    second->makeDisplayName();
    addAgenda(*second, {10, 20});
    auto entry = addEntry(first.get());

    // The second meeting isn't linked yet, so this call makes the link as well as setting the
    // agenda item. The joined names and UIDs then follow in link order.
    entry->setMeetingAgendaItem(second.get(), &item(*second, 1));
    EXPECT_EQ(entry->meetingNames(), first->displayName() + u' ' + second->displayName() + u' ');
    EXPECT_EQ(entry->meetingIds(), u"%1 %2 "_s.arg(first->uid()).arg(second->uid()));
    EXPECT_EQ(entry->meetingUids(), (QList<quint64>{first->uid(), second->uid()}));
    EXPECT_EQ(entry->meetingUid(), first->uid());

    entry->setCurrentMeeting(second.get());
    EXPECT_EQ(entry->meetingUid(), second->uid());
    EXPECT_EQ(entry->agendaItemId(), 1u);
    // The entry isn't on this item, so nothing changes. Removing the item it is on clears the item
    // but keeps the link, as the meeting's name is still listed at the end.
    entry->removeAgendaItemOfMeeting(&item(*second, 0), second.get());
    EXPECT_EQ(entry->agendaItemId(), 1u);
    entry->removeAgendaItemOfMeeting(&item(*second, 1), second.get());
    EXPECT_EQ(entry->agendaItemId(), VLMeetingEntry::noUid);

    entry->removeMeeting(first.get());
    EXPECT_EQ(entry->meetingNames(), second->displayName() + u' ');
}

TEST_F(VLMeetingEntryTest, BothChangeCountOperationsRaiseTheLinkedMeetingsMinutesCount)
{
    auto first = addMeeting();
    auto second = addMeeting();
    auto entry = addEntry(first.get());
    entry->setMeetingAgendaItem(second.get(), nullptr);
    entry->incMeetingsChangeCount();
    // This raises the count too, so one call of each gives 2 and not 0.
    entry->decMeetingsChangeCount();
    EXPECT_EQ(first->meetingMinutesChangeCount(), 2u);
    EXPECT_EQ(second->meetingMinutesChangeCount(), 2u);
}

TEST_F(VLMeetingEntryTest, CopyHasNewUidTitleLogAndItsOwnAttachments)
{
    auto meeting = addMeeting();
    auto entry = addEntry(meeting.get());
    entry->setTitle(u"Budget"_s);
    entry->addChangeLogEntry(u"title"_s, u"Budget"_s);
    attachFile(*entry, entry->attachments(), u"a.txt"_s);
    attachFile(*entry, entry->attachments(), u"b.txt"_s);
    // Counted before the copy, as the original's two attachments are in the list already. The copy
    // must add two of its own, with new UIDs.
    const qsizetype registered = project.registeredAttachments.size();

    const auto copy = entry->makeCopy(u"Budget 2"_s);
    EXPECT_EQ(copy->uid(), 1u);
    EXPECT_EQ(copy->title(), u"Budget 2"_s);
    // The original's log isn't carried over. The copy starts with one record of its creation,
    // which points to the copy, and the original keeps its own.
    ASSERT_EQ(copy->changeLog().size(), 1);
    EXPECT_EQ(copy->changeLog().at(0)->identifier(), u"entryCreated"_s);
    EXPECT_EQ(copy->changeLog().at(0)->entry(), copy.get());
    ASSERT_EQ(copy->attachments().size(), 2);
    for (qsizetype index = 0; index < 2; ++index) {
        EXPECT_NE(copy->attachments().at(index), entry->attachments().at(index));
        EXPECT_NE(copy->attachments().at(index)->uid(), entry->attachments().at(index)->uid());
        EXPECT_EQ(copy->attachments().at(index)->parent(), copy.get());
    }
    EXPECT_EQ(project.registeredAttachments.size(), registered + 2);
    EXPECT_EQ(copy->meetingLinkWithMeeting(meeting.get())->entry(), copy.get());
    EXPECT_TRUE(copy->changed());
    EXPECT_EQ(entry->changeLog().size(), 1);
}

TEST_F(VLMeetingEntryTest, ArchivedCopyReusesTheMeetingsResponsibleSnapshot)
{
    auto meeting = addMeeting();
    auto other = addMeeting();
    auto first = addEntry(meeting.get());
    auto second = addEntry(meeting.get());
    // The first entry now belongs to two meetings, so archiving one of them must take away just
    // that link and leave the entry in the other.
    first->setMeetingAgendaItem(other.get(), nullptr);
    first->setResponsible(project.participantWithUID(1));
    second->setResponsible(project.participantWithUID(1));

    const auto firstArchive = first->makeArchiveWithMeeting(*meeting);
    const auto secondArchive = second->makeArchiveWithMeeting(*meeting);
    EXPECT_TRUE(firstArchive->archived());
    // The responsible participant is replaced by a snapshot. The second archive has to find the
    // one made for the first and use it again, so both entries point to the same object.
    EXPECT_NE(firstArchive->responsible(), project.participantWithUID(1));
    EXPECT_EQ(firstArchive->responsible(), secondArchive->responsible());
    EXPECT_EQ(firstArchive->meetingUids(), QList<quint64>{meeting->uid()});
    EXPECT_EQ(firstArchive->currentMeeting(), meeting.get());
    EXPECT_FALSE(first->hasMeeting(meeting.get()));
    EXPECT_TRUE(first->hasMeeting(other.get()));
}

TEST_F(VLMeetingEntryTest, ElementRoundTripKeepsValuesLinksAttachmentsAndLog)
{
    auto meeting = addMeeting();
    addAgenda(*meeting, {10, 20});
    auto entry = addEntry(meeting.get(), &item(*meeting, 1));
    entry->setTitle(u"Budget <final>"_s);
    entry->setNotes(u"two\nlines"_s);
    entry->setType(VLMeetingEntry::Decision);
    entry->setState(VLMeetingEntry::InProgress);
    entry->setPriority(VLMeetingEntry::High);
    entry->setStartDate(wallClock(2026, 6, 16, 0, 0));
    entry->setDueDate(wallClock(2026, 6, 30, 0, 0));
    entry->setResponsible(project.participantWithUID(2));
    entry->addChangeLogEntry(u"notes"_s, u"two\nlines"_s);
    attachFile(*entry, entry->attachments(), u"a.txt"_s);

    auto read = std::make_shared<VLMeetingEntry>();
    read->setProject(&project);
    // Parsing also reaches beyond the entry: it joins the linked meeting's list, behind the
    // original, and its attachment is registered with the project. The meeting and its agenda must
    // exist before this call for the link to resolve.
    ASSERT_TRUE(parseRecord(entry->xmlData(), *read, &project));
    EXPECT_EQ(read->xmlString(), entry->xmlString());
    EXPECT_FALSE(read->changed());
    EXPECT_EQ(read->responsible(), project.participantWithUID(2));
    EXPECT_EQ(read->meetingLinkWithMeeting(meeting.get())->agendaItem(), &item(*meeting, 1));
    EXPECT_EQ(read->meetingNames(), entry->meetingNames());
    EXPECT_EQ(meeting->entries().last(), read);
    ASSERT_EQ(read->changeLog().size(), 1);
    EXPECT_EQ(read->changeLog().at(0)->entry(), read.get());
    EXPECT_EQ(project.registeredAttachments.last(), read->attachments().at(0));
}

TEST_F(VLMeetingEntryTest, ArchivedEntryIgnoresMeetingLinkChildren)
{
    auto archivedMeeting = addMeeting(VLMeeting::Archived);
    auto active = addMeeting();
    addAgenda(*archivedMeeting, {10});
    const QByteArray xml = u"<MeetingEntry><UID>4</UID><AgendaItem>0</AgendaItem>"
                           "<MeetingLink><MeetingUID>%1</MeetingUID></MeetingLink>"
                           "</MeetingEntry>"_s.arg(active->uid())
                               .toUtf8();

    auto entry = std::make_shared<VLMeetingEntry>();
    entry->setProject(&project);
    // The archived flag and the link to the owning meeting are set before parsing, since the
    // children are read in their light: AgendaItem 0 is looked up in the linked meeting, and the
    // MeetingLink to the active one is skipped.
    entry->setArchived(true);
    entry->addMeetingLink(std::make_shared<VLEntryMeetingLink>(archivedMeeting.get()));
    ASSERT_TRUE(parseRecord(xml, *entry, &project));
    EXPECT_EQ(entry->meetingUids(), QList<quint64>{archivedMeeting->uid()});
    EXPECT_EQ(entry->meetingLinks().at(0)->agendaItem(), &item(*archivedMeeting, 0));
    EXPECT_TRUE(active->entries().isEmpty());
}

TEST_F(VLMeetingEntryTest, OldFilesLinkTheNamedMeetingAndShiftDatesToTheirDay)
{
    project.fileSaveVersion = 17;
    kx::Clock::setSystemTimeZone(QTimeZone(7200));
    auto meeting = addMeeting();
    auto archived = addMeeting(VLMeeting::Archived);
    const QByteArray xml =
        u"<MeetingEntry><Meeting>%1</Meeting><Meeting>%2</Meeting>"
        "<ExcludedParticipant>1</ExcludedParticipant>"
        "<ExcludedParticipant>99</ExcludedParticipant>"
        "<CreationDate>2026-06-01T23:00:00</CreationDate>"
        "<DueDate>2026-06-10T23:00:00</DueDate></MeetingEntry>"_s.arg(meeting->uid())
            .arg(archived->uid())
            .toUtf8();
    auto entry = std::make_shared<VLMeetingEntry>();
    entry->setProject(&project);
    // The archived meeting and the unknown participant 99 are dropped. 23:00 plus two hours is
    // 01:00 on the next day: the creation date keeps that time, 2 June 01:00, while the due date
    // is cut to the start of its day, 11 June 00:00.
    ASSERT_TRUE(parseRecord(xml, *entry, &project));
    EXPECT_EQ(entry->meetingUids(), QList<quint64>{meeting->uid()});
    EXPECT_EQ(meeting->entries(), QList<std::shared_ptr<VLMeetingEntry>>{entry});
    EXPECT_EQ(entry->excludedParticipants().size(), 1);
    EXPECT_EQ(entry->created(), wallClock(2026, 6, 2, 1, 0));
    EXPECT_EQ(entry->dueDate(), wallClock(2026, 6, 11, 0, 0));
    EXPECT_TRUE(entry->changed());
}

TEST_F(VLMeetingEntryTest, ExcludedParticipantsTextsJoinNamesMailsAndUids)
{
    auto entry = addEntry();
    project.participantWithUID(2)->setEmail(u"adler@example.org"_s);
    entry->setExcludedParticipants({project.participantWithUID(1), project.participantWithUID(2)});
    // The names keep the order of the list, not of the alphabet. The participant without a mail
    // address is left out of the mails and leaves no separator behind.
    EXPECT_EQ(entry->excludedParticipantsString(), u"Berger, Adler"_s);
    EXPECT_EQ(entry->excludedParticipantsMails(), u"adler@example.org"_s);
    EXPECT_EQ(entry->excludedParticipantsUIds(), u"1, 2"_s);
    entry->setExcludedParticipants({});
    EXPECT_TRUE(entry->excludedParticipantsString().isEmpty());
}

TEST_F(VLMeetingEntryTest, ElementIsWrittenInItsFixedOrder)
{
    auto meeting = addMeeting();
    addAgenda(*meeting, {10});
    auto entry = addEntry(meeting.get(), &item(*meeting, 0));
    entry->setUid(12);
    entry->setTitle(u"A & B"_s);
    entry->setState(VLMeetingEntry::Done);
    entry->setPriority(VLMeetingEntry::Low);
    entry->setDueDate(wallClock(2026, 6, 30, 0, 0));
    entry->setResponsible(project.participantWithUID(1));
    entry->addChangeLogEntry(u"entryCreated"_s, QVariant());

    // Elements without a value are left out, here the notes and the start date. Low and Done
    // appear as the numbers 1 and 3, and the log record with a null value has no value element.
    EXPECT_EQ(entry->xmlRepresentationWithIndentation(u""_s),
              u"<MeetingEntry>\r\n"
              "  <UID>12</UID>\r\n"
              "  <Title><![CDATA[A & B]]></Title>\r\n"
              "  <Type>0</Type>\r\n"
              "  <State>3</State>\r\n"
              "  <Priority>1</Priority>\r\n"
              "  <CreationDate>2026-06-15T14:30:00</CreationDate>\r\n"
              "  <DueDate>2026-06-30T00:00:00</DueDate>\r\n"
              "  <Responsible>1</Responsible>\r\n"
              "  <MeetingLink>\r\n"
              "    <MeetingUID>%1</MeetingUID>\r\n"
              "    <AgendaItem>0</AgendaItem>\r\n"
              "  </MeetingLink>\r\n"
              "  <ChangeLogEntry>\r\n"
              "    <ChangeDate>2026-06-15T14:30:00</ChangeDate>\r\n"
              "    <Identifier>entryCreated</Identifier>\r\n"
              "  </ChangeLogEntry>\r\n"
              "</MeetingEntry>\r\n"_s.arg(meeting->uid()));

    const auto archive = entry->makeArchiveWithMeeting(*meeting);
    const QString archived = archive->xmlRepresentationWithIndentation(u""_s);
    EXPECT_TRUE(
        archived.contains(u"  <Responsible>1</Responsible>\r\n  <AgendaItem>0</AgendaItem>\r\n"
                          "  <ChangeLogEntry>"_s));
    EXPECT_FALSE(archived.contains(u"MeetingLink"_s));
}
