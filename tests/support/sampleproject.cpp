/*
 * Fills a document with a festival project whose dates all count from the clock's today, and can
 * save the result as a package. The order in fill() follows the references between records: people
 * come first, because agenda items, groups and entries point at them, then meetings with their
 * agendas, then the entries that link to both. Invitations, minutes and archiving run last, over
 * finished records. Builder draws each identifier from the project and hands the new record to the
 * document. Later steps pick people, agenda items and entries by their position in a list, so
 * reordering a table also means changing those numbers.
 */
#include "tests/support/sampleproject.h"

#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxclock.h"
#include "kit/kxerror.h"
#include "model/vlattachmentitem.h"
#include "model/vldistributiongroup.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingobjective.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"
#include "reports/layout/meetingreportdocuments.h"
#include "undo/dvundomanager.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <optional>

using namespace Qt::Literals::StringLiterals;

// These names must stay above samplePeople, which copies authorLastName while it is initialised.
// Objects like these are initialised in the order they are defined within a source file, so a
// table placed higher up would copy a string that is not constructed yet.
const QString SampleProject::authorLastName = u"Berg"_s;
const QString SampleProject::coreTeam = u"Core Team"_s;
const QString SampleProject::suppliers = u"Suppliers"_s;
const QString SampleProject::plannedMeeting = u"Budget Planning"_s;
const QString SampleProject::invitedMeeting = u"Design Review"_s;
const QString SampleProject::minutedMeeting = u"Kick-off"_s;
const QString SampleProject::firstArchivedMeeting = u"Steering Committee"_s;
const QString SampleProject::secondArchivedMeeting = u"Supplier Briefing"_s;

namespace {

using Participant = std::shared_ptr<VLParticipant>;
using Meeting = std::shared_ptr<VLMeeting>;

// One row of samplePeople. The rows are filled by position and ten neighbouring fields are
// strings, so a field inserted in the middle would shift a row's texts into the wrong fields with
// no complaint from the compiler. New fields belong at the end, with a default.
struct Person
{
    QString firstName;
    QString lastName;
    QString company;
    QString email;
    QString phone;
    QString street;
    QString zip;
    QString city;
    QString state;
    QString country;
    // The colour of a picture; none without.
    Qt::GlobalColor picture = Qt::transparent;
};

// With and without picture, e-mail, phone and address; the first one is the author.
// clang-format off
const Person samplePeople[] = {
    {u"Anna"_s, SampleProject::authorLastName, u"Falkenrod"_s, u"anna.berg@example.org"_s,
     u"+43 1 234 5678"_s, u"Ringstrasse 1"_s, u"1010"_s, u"Vienna"_s, {}, u"Austria"_s,
     Qt::darkCyan},
    {u"Ben"_s, u"Carter"_s, u"Falkenrod"_s, u"ben.carter@example.org"_s, u"+43 1 234 5679"_s,
     {}, {}, {}, {}, {}},
    {u"Clara"_s, u"Diaz"_s, {}, u"clara.diaz@example.org"_s, {}, {}, {}, {}, {}, {},
     Qt::darkMagenta},
    {u"David"_s, u"Evans"_s, u"Northwind Catering"_s, {}, u"+44 20 7946 0018"_s,
     u"12 Mill Lane"_s, u"CB2 1TN"_s, u"Cambridge"_s, {}, u"United Kingdom"_s},
    {u"Emma"_s, u"Fischer"_s, {}, {}, {}, {}, {}, {}, {}, {}},
    {u"Farid"_s, u"Ghani"_s, u"Harbor Sound"_s, u"farid@harbor-sound.example"_s, {},
     u"500 Main Street"_s, u"94105"_s, u"San Francisco"_s, u"CA"_s, u"USA"_s, Qt::darkYellow},
};
// clang-format on

QImage picture(Qt::GlobalColor colour)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    // A new QImage of a given size holds uninitialised pixels, so the background has to be painted
    // before the circle.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    // A circle of 48 pixels with a margin of 8 on each side fills the 64 pixels exactly.
    painter.drawEllipse(8, 8, 48, 48);
    return image;
}

// The day today plus some days, at the hour, on the stored wall clock.
QDateTime day(int days, int hour = 0, int minute = 0)
{
    // With UTC as the time zone no daylight saving change can shift an hour: day(2, 14) is 14:00
    // two days from today, and 60 minutes later is 15:00 on whatever date the tests run. Without
    // an hour the result is midnight.
    return QDateTime(kx::Clock::today().addDays(days), QTime(hour, minute), QTimeZone::utc());
}

// What the builder makes, step by step, through the document.
class Builder
{
public:
    // Attachments are made from files written into the source folder.
    Builder(VLDocument& document, const QString& sourceFolder)
        : m_document(document)
        , m_project(*document.project())
        , m_sourceFolder(sourceFolder)
    {}

    // Has to run once before addAgenda, which takes its responsible people from m_people. The list
    // keeps the order of samplePeople, so index 0 is the author and index 5 is Farid.
    void addPeopleAndGroups()
    {
        for (const Person& person : samplePeople) {
            auto participant = std::make_shared<VLParticipant>();
            participant->setUid(m_project.nextParticipantId());
            participant->setFirstName(person.firstName);
            participant->setLastName(person.lastName);
            participant->setCompany(person.company);
            participant->setEmail(person.email);
            participant->setPhone(person.phone);
            participant->setStreet(person.street);
            participant->setZip(person.zip);
            participant->setCity(person.city);
            participant->setState(person.state);
            participant->setCountry(person.country);
            // Transparent stands for no picture, so it can't serve as a picture's colour.
            if (person.picture != Qt::transparent)
                participant->setImage(picture(person.picture));
            participant->setProject(&m_project);
            participant->makeDisplayName();
            m_document.addParticipant(participant);
            m_people << participant;
        }
        // The variant carries the shared pointer itself, so the project's author is the same
        // object as the first participant and not a second record with equal fields.
        m_document.changeProjectValueForKey(QVariant::fromValue(m_people[0]), u"author"_s);
        // Anna, Ben and Clara form the core team, David and Farid the suppliers. Emma, index 4,
        // stays out of both, which gives the sample a participant without a group.
        addGroup(SampleProject::coreTeam, {m_people[0], m_people[1], m_people[2]});
        addGroup(SampleProject::suppliers, {m_people[3], m_people[5]});
    }

    // A new project has four templates; the sample keeps the first two.
    void keepTwoTemplates()
    {
        // The counter goes up only for templates, since the state is tested first. Of four
        // templates, numbers 1 and 2 stay and 3 and 4 are erased; meetings in other states are
        // passed over. Erasing returns the next position, so that branch must not advance the
        // iterator again. The meetings are removed from the project's container directly, not
        // through a change operation of the document.
        int templates = 0;
        for (auto it = m_project.meetings().begin(); it != m_project.meetings().end();) {
            if (it->second->state() == VLMeeting::Template && ++templates > 2)
                it = m_project.meetings().erase(it);
            else
                ++it;
        }
    }

    // The type index is a position in the project's list of meeting types and has to lie within
    // it. The participants' order matters too, as the last one may be marked as excused.
    Meeting addMeeting(const QString& name, int typeIndex, const QDateTime& start, int minutes,
                       const QList<Participant>& participants)
    {
        auto meeting = std::make_shared<VLMeeting>();
        meeting->setProject(&m_project);
        meeting->setUid(m_project.nextMeetingId());
        meeting->setState(VLMeeting::Active);
        meeting->setName(name);
        meeting->setLocation(u"Room 4.12"_s);
        meeting->setStart(start);
        meeting->setFinish(start.addSecs(minutes * 60));
        meeting->setMeetingType(m_project.meetingTypes().at(typeIndex));
        meeting->makeDisplayName();
        m_document.addMeeting(meeting);
        // The kick-off has Anna, Ben and Clara, so Clara is excused; the planning meeting has just
        // two people and both are present. The last one is recognised by comparing pointers, so
        // the list has to hold the participants' own shared pointers. The meeting is already in
        // the document when its members are added.
        for (const Participant& participant : participants) {
            auto member = std::make_shared<VLMeetingParticipant>();
            member->setMeeting(meeting.get());
            member->setParticipant(participant);
            // The last of more than two is excused.
            member->setState(participants.size() > 2 && participant == participants.back()
                                 ? VLMeetingParticipant::AbsentExcused
                                 : VLMeetingParticipant::Present);
            m_document.meetingAddMeetingParticipant(meeting, member);
        }
        return meeting;
    }

    void addObjectives(const Meeting& meeting, const QStringList& objectives,
                       const QStringList& nonObjectives = {})
    {
        // The loop's number is also the type that is stored: 0 for objectives, 1 for
        // non-objectives. With the default empty list the second round adds nothing.
        for (int type : {0, 1}) {
            for (const QString& title : type == 0 ? objectives : nonObjectives) {
                auto objective = std::make_shared<VLMeetingObjective>();
                objective->setMeeting(meeting.get());
                objective->setType(type);
                objective->setTitle(title);
                m_document.meetingAddMeetingObjective(meeting, objective);
            }
        }
    }

    // Items of so many minutes each, one after the other from the meeting's start.
    QList<std::shared_ptr<VLMeetingAgendaItem>>
    addAgenda(const Meeting& meeting, const QList<std::pair<QString, int>>& items)
    {
        QList<std::shared_ptr<VLMeetingAgendaItem>> added;
        // Each item begins where the one before ended. The kick-off at 9:00 with 10, 50 and 30
        // minutes gives 9:00 to 9:10, 9:10 to 10:00 and 10:00 to 10:30, just the meeting's 90
        // minutes. Nothing here compares the sum with the meeting's finish, so a changed length
        // has to be changed in both places.
        QDateTime start = meeting->start();
        for (const auto& [title, minutes] : items) {
            auto item = std::make_shared<VLMeetingAgendaItem>();
            item->setMeeting(meeting.get());
            item->setUid(meeting->nextAgendaItemId());
            item->setTitle(title);
            item->setStart(start);
            // The duration is in seconds: 10 minutes become 600.
            item->setDuration(minutes * 60.0);
            start = start.addSecs(minutes * 60);
            item->setFinish(start);
            // The list's size before the item is appended picks the person, so the items go to
            // Anna, Ben, Clara and then Anna again. The meeting's participants play no part in
            // this: the second item of the design review goes to Ben, who isn't invited to it.
            item->setResponsible(m_people[added.size() % 3]);
            m_document.meetingAddMeetingAgendaItem(meeting, item);
            added << item;
        }
        return added;
    }

    void attachToMeeting(const Meeting& meeting, const QString& fileName,
                         const QByteArray& contents)
    {
        m_document.meetingAddAttachment(meeting, attachment(meeting.get(), fileName, contents));
    }

    // An entry's link: the meeting and, where one is given, its agenda item.
    using Link = std::pair<Meeting, std::shared_ptr<VLMeetingAgendaItem>>;
    // The rows in fill() set these fields by position. An empty responsible leaves the entry
    // without a person, and an empty list of links leaves it without a meeting.
    struct Entry
    {
        QString title;
        int type;
        int state;
        int priority;
        // Due this many days from today; none without.
        std::optional<int> due;
        // May be null.
        Participant responsible;
        QList<Link> links;
    };

    std::shared_ptr<VLMeetingEntry> addEntry(const Entry& made)
    {
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setUid(m_project.nextEntryId());
        entry->setTitle(made.title);
        entry->setType(made.type);
        entry->setState(made.state);
        entry->setPriority(made.priority);
        // Ten days back lies before the earliest due date in the table, seven days ago, so no
        // entry is due before it starts.
        entry->setStartDate(day(-10));
        if (made.due)
            entry->setDueDate(day(*made.due));
        entry->setResponsible(made.responsible);
        // A link without an agenda item passes a null pointer for it and so names the meeting
        // alone. The links are in place before the document receives the entry.
        for (const auto& [meeting, item] : made.links)
            entry->addMeetingLink(std::make_shared<VLEntryMeetingLink>(meeting.get(), item.get()));
        m_document.addMeetingEntry(entry);
        return entry;
    }

    void attachToEntry(const std::shared_ptr<VLMeetingEntry>& entry, const QString& fileName,
                       const QByteArray& contents)
    {
        m_document.entryAddAttachment(entry, attachment(entry.get(), fileName, contents));
    }

    // The reference is into the builder, so it is valid only while the builder lives.
    const QList<Participant>& people() const { return m_people; }

private:
    // The group goes into the document empty and gets its members in a second change.
    void addGroup(const QString& name, const QList<Participant>& members)
    {
        auto group = std::make_shared<VLDistributionGroup>();
        group->setUid(m_project.nextDistributionGroupId());
        group->setName(name);
        m_document.addDistributionGroup(group);
        m_document.addParticipantsToDistributionGroup(members, group);
    }

    std::shared_ptr<VLAttachmentItem>
    attachment(VLAttachmentItemParent* parent, const QString& fileName, const QByteArray& contents)
    {
        // All sources share one folder and opening for writing truncates, so two attachments need
        // different file names; otherwise the later contents would replace those of the earlier
        // one.
        const QString path = m_sourceFolder + u'/' + fileName;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(contents);
        // Closing flushes the buffered text to disk before the attachment is made from the path.
        file.close();
        return VLAttachmentItem::create(parent, m_project.nextAttachmentId(),
                                        QUrl::fromLocalFile(path));
    }

    VLDocument& m_document;
    // Taken once in the constructor, so the document must hold a project by then and keep the same
    // one while the builder works.
    VLProject& m_project;
    QString m_sourceFolder;
    QList<Participant> m_people;
};

} // namespace

SampleProject::SampleProject() = default;

SampleProject::~SampleProject() = default;

void SampleProject::fill(VLDocument& document)
{
    installMeetingReports();
    document.changeProjectValueForKey(u"Harbour Festival"_s, u"name"_s);
    Builder make(document, m_sources.path());
    make.addPeopleAndGroups();
    make.keepTwoTemplates();
    const QList<Participant>& people = make.people();
    using Entry = Builder::Entry;
    using Type = VLMeetingEntry::Type;
    using State = VLMeetingEntry::State;
    using Priority = VLMeetingEntry::Priority;

    const Meeting steering = make.addMeeting(firstArchivedMeeting, 1, day(-30, 9), 60,
                                             {people[0], people[1], people[4]});
    const auto steeringAgenda = make.addAgenda(steering, {{u"Status"_s, 30}, {u"Risks"_s, 30}});
    const Meeting briefing = make.addMeeting(secondArchivedMeeting, 4, day(-21, 14), 45,
                                             {people[0], people[3], people[5]});
    make.attachToMeeting(briefing, u"Supplier list.txt"_s, "Northwind Catering\nHarbor Sound\n");

    const Meeting kickoff =
        make.addMeeting(minutedMeeting, 0, day(-7, 9), 90, {people[0], people[1], people[2]});
    make.addObjectives(kickoff, {u"Agree on the festival's scope"_s, u"Name the team leads"_s},
                       {u"Choosing the bands"_s});
    const auto kickoffAgenda = make.addAgenda(
        kickoff, {{u"Welcome"_s, 10}, {u"Scope and goals"_s, 50}, {u"Next steps"_s, 30}});
    make.attachToMeeting(kickoff, u"Agenda.txt"_s, "Welcome\nScope and goals\nNext steps\n");

    const Meeting review =
        make.addMeeting(invitedMeeting, 3, day(2, 14), 60, {people[0], people[2], people[3]});
    make.addObjectives(review, {u"Approve the site plan"_s});
    const auto reviewAgenda =
        make.addAgenda(review, {{u"Site plan"_s, 40}, {u"Open questions"_s, 20}});

    // No later step invites to this meeting or writes its minutes, which is what keeps it merely
    // planned.
    const Meeting planning =
        make.addMeeting(plannedMeeting, 1, day(9, 10), 60, {people[0], people[1]});
    // The returned items are dropped because no entry links to this agenda.
    make.addAgenda(planning, {{u"Figures so far"_s, 30}, {u"Sponsors"_s, 30}});

    using Link = Builder::Link;
    // The indexes pick "Risks", "Scope and goals" and "Site plan". The briefing has no agenda, so
    // its link carries no item.
    const Link inSteering{steering, steeringAgenda[1]};
    const Link inKickoff{kickoff, kickoffAgenda[1]};
    const Link inReview{review, reviewAgenda[0]};
    const Link inBriefing{briefing, nullptr};
    // Every type and every state, due around today.
    // clang-format off
    const Entry entries[] = {
        {u"Book the conference hall"_s, Type::Issue, State::ToDo, Priority::High, -2,
         people[1], {inKickoff}},
        {u"Catering by Northwind"_s, Type::Decision, State::ToDo, Priority::Medium, -7,
         people[3], {inBriefing, inKickoff}},
        {u"Minutes go to the whole team"_s, Type::Note, State::Obsolete, Priority::NoPriority, {},
         people[0], {inSteering}},
        {u"Signs in two languages"_s, Type::Requirement, State::InProgress, Priority::Medium, 7,
         people[2], {inKickoff}},
        {u"Check the fire exits"_s, Type::Issue, State::Waiting, Priority::Low, 0,
         people[4], {inReview}},
        {u"Budget capped at 40,000"_s, Type::Decision, State::Done, Priority::High, 1,
         people[0], {inSteering, inKickoff}},
        {u"The harbour master asked for a site visit"_s, Type::Note, State::ToDo,
         Priority::NoPriority, 3, people[5], {inReview}},
        {u"Step-free entrance"_s, Type::Requirement, State::Waiting, Priority::High, 14,
         {}, {inKickoff}},
        {u"Print the badges"_s, Type::Issue, State::InProgress, Priority::Medium, 1,
         people[1], {}},
        {u"Fireworks at midnight"_s, Type::Decision, State::Obsolete, Priority::Low, {},
         people[0], {inSteering}},
        {u"Parking is scarce"_s, Type::Note, State::InProgress, Priority::NoPriority, -1,
         {}, {inBriefing}},
        {u"Wi-Fi for 2,000 guests"_s, Type::Requirement, State::ToDo, Priority::High, 5,
         people[3], {inReview}},
    };
    // clang-format on
    QList<std::shared_ptr<VLMeetingEntry>> made;
    // The list keeps the table's order, and the steps below rely on it: 1 is the catering, 3 the
    // signs, 8 the badges and 11 the Wi-Fi. A row inserted higher up shifts these numbers.
    for (const Entry& entry : entries)
        made << make.addEntry(entry);
    // Change logs: the catering was decided, the badges moved on.
    document.changeMeetingEntryValueForKey(made[1], int(State::Done), u"state"_s);
    document.changeMeetingEntryValueForKey(made[8], int(Priority::High), u"priority"_s);
    document.changeMeetingEntryValueForKey(made[8], u"Badges and lanyards"_s, u"notes"_s);
    make.attachToEntry(made[3], u"Sign texts.txt"_s, "Welcome / Willkommen\nExit / Ausgang\n");
    make.attachToEntry(made[11], u"Network plan.csv"_s, "zone;access points\nquay;12\n");

    KXError error;
    // The calls made for a meeting decide its stage: the steering meeting gets invitation, minutes
    // and archive, the briefing is archived without minutes, the kick-off stays unarchived with
    // both documents, and the review is only invited to.
    document.meetingMakeInvitation(steering, &error);
    document.meetingMakeMeetingMinutes(steering, &error);
    document.meetingMakeArchive(steering);
    document.meetingMakeInvitation(briefing, &error);
    document.meetingMakeArchive(briefing);
    document.meetingMakeInvitation(kickoff, &error);
    document.meetingMakeMeetingMinutes(kickoff, &error);
    document.meetingMakeInvitation(review, &error);
    document.undoManager().removeAllActions();
}

bool SampleProject::writePackage(const QString& path, KXError* error, const Rewrite& rewrite)
{
    VLDocument document;
    SampleProject sample;
    sample.fill(document);
    if (rewrite)
        rewrite(document);
    // The result is kept so that the project's cleanup runs after a failed save as well as after a
    // good one. The sample is still alive here, and its source files with it.
    const bool saved = document.saveAs(path, error);
    document.project()->doCleanup();
    return saved;
}
