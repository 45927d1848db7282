/*
 * Holds a project in memory with its participants, groups, meetings, entries and attachments, and
 * moves it between that form and a package on disk. Most records sit in maps keyed by uid, so
 * passes over them run in uid order, and counters beside the maps supply new numbers. Reading
 * first recognises the project text, then parses it with the project as delegate: each record
 * reads its own element and is stored when that element ends, and older packages add separate
 * record files afterwards. Saving is split: saveToFileWrapper builds the file tree, the step from
 * keepingRemovedFiles deals with removed attachments' files, and removedFilesWereKept and
 * packageWasWritten then take up the outcome.
 */
#include "document/vlproject.h"

#include "document/documentwindowcontroller.h"
#include "document/reportviewfactory.h"
#include "document/sessionfolder.h"
#include "document/vldataloaderhelper.h"
#include "document/vleventcalendar.h"
#include "kit/defaults.h"
#include "kit/errorpresenter.h"
#include "kit/eventstore.h"
#include "kit/kxclock.h"
#include "kit/kxdateextensions.h"
#include "kit/kxdatepattern.h"
#include "kit/kxerror.h"
#include "kit/kxfileicons.h"
#include "kit/kximage.h"
#include "kit/kxzlib.h"
#include "kit/processglobals.h"
#include "kit/standarddefaults.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "kit/workingfolders.h"
#include "model/filesystem.h"
#include "model/filewrapper.h"
#include "model/vl_xmlparser.h"
#include "model/vlattachmentitem.h"
#include "model/vldisplayconfig.h"
#include "model/vldistributiongroup.h"
#include "model/vlentryfilterviewsettings.h"
#include "model/vlkeytable.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vlmeetingminutesitem.h"
#include "model/vlmeetingobjective.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"
#include "reportsettings/kxprintinfo.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>

#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

const QString VLProject::packageType = u"falkenrod.velmora.project-package"_s;
// Written as the root element's xmlns and searched for by isRecognisedProjectText, so a changed
// value would make packages already on disk unreadable.
const QString VLProject::namespaceUri = u"urn:velmora:project-file"_s;
const QString VLProject::alwaysPreviewDocumentsKey = u"KXDefaultAlwaysPreviewDocuments"_s;
const QString VLProject::projectDataFileName = u"project-data.velmoraf"_s;
const QString VLProject::picturesFolderName = u"pictures"_s;
const QString VLProject::attachmentsFolderName = u"attachments"_s;
const QString VLProject::errorDomain = u"VelmoraErrorDomain"_s;
// The order here is the order of the CSV columns: exportEntriesToCsv builds the header line from
// this list and hands the same list to each entry for its row.
const QStringList VLProject::csvKeys = {
    u"uid"_s,   u"title"_s,    u"startDate"_s, u"dueDate"_s,         u"type"_s,
    u"state"_s, u"priority"_s, u"notes"_s,     u"responsibleName"_s, u"meetingNames"_s};
// resetWorkspace sets each of these back to its value from kx::standardDefaults(); a setting that
// is not listed keeps its present value through a reset.
const QStringList VLProject::workspaceDefaultsKeys = {u"VLInitialViewIndex"_s,
                                                      u"VLPrefsProjectPropsExpaned"_s,
                                                      u"VLPrefsParticipantsPropsExpanded"_s,
                                                      u"VLPrefsMeetingTypesExpanded"_s,
                                                      u"VLPrefsGroupPanelWidth"_s,
                                                      u"VLPrefsParticipantsPanelWidth"_s,
                                                      u"VLPlanMeetingPropsExpaned"_s,
                                                      u"VLPlanParticipantsExpaned"_s,
                                                      u"VLPlanObjectivesExpaned"_s,
                                                      u"VLPlanAgendaExpaned"_s,
                                                      u"VLPlanAttachmentsExpaned"_s,
                                                      u"VLPlanLeftPanelVisible"_s,
                                                      u"VLPlanLeftPanelWidth"_s,
                                                      u"VLPlanMeetingsPanelHeight"_s,
                                                      u"VLPerformLeftPanelVisible"_s,
                                                      u"VLPerformRightPanelVisible"_s,
                                                      u"VLPerformLeftPanelWidth"_s,
                                                      u"VLPerformRightPanelWidth"_s,
                                                      u"VLPerformFilterPanelHeight"_s,
                                                      u"VLPerformEntriesSortKey"_s,
                                                      u"VLPerformEntriesSortAscending"_s,
                                                      u"VLPerformEntriesShowWholeTitle"_s,
                                                      u"VLPerformEntriesShowDescription"_s,
                                                      u"VLPerformEntriesShowMeetings"_s,
                                                      u"VLPerformEntriesGroupByDate"_s,
                                                      u"VLPerformEntriesMaxMeetings"_s,
                                                      u"VLPerformEntriesMaxDescriptionLines"_s,
                                                      u"VLArchiveLeftPanelVisible"_s,
                                                      u"VLArchiveLeftPanelWidth"_s};

namespace {

const QString localizeableStrings = u"LocalizeableStrings"_s;

QString localized(const QString& key)
{
    return Strings::text(localizeableStrings, key);
}

// Compares without regard to case. A record whose text is null matches nothing, not even an empty
// search text.
bool textMatches(const QString& text, const QString& wanted)
{
    // Qt's compare treats a null string and an empty one as equal, so without the null test an
    // unnamed record would match an empty name.
    return !text.isNull() && text.compare(wanted, Qt::CaseInsensitive) == 0;
}

// The working folder of one open project: a folder name from a well-formed GUID only, and
// a suffix of its own so two open copies of one package never share it. It lies in this
// process's folder of working folders, which a later start sweeps when this process ended
// without removing it.
QString workingAttachmentsFolder(const QString& guid)
{
    // The GUID can come from a file and becomes part of a path that is later removed recursively.
    // A value with a slash or a dot fails the match, and a fresh UUID takes its place.
    static const QRegularExpression wellFormed(u"^[0-9A-Fa-f-]{1,64}$"_s);
    const QString base = wellFormed.match(guid).hasMatch()
                             ? guid
                             : QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The suffix is eight hex digits of a random UUID, so a GUID of AB-12 gives a folder name such
    // as AB-12-3f9c01de, with other digits on the next call.
    return kx::processWorkingFolders() + u'/' + base + u'-' +
           QUuid::createUuid().toString(QUuid::Id128).left(8);
}

// Compares canonical paths, in which symbolic links and ".." are resolved. Both must exist,
// because canonicalPath is empty for a missing folder and the answer is then false.
bool isInsideFolder(const QString& path, const QString& folder)
{
    const QString canonicalFolder = QDir(folder).canonicalPath();
    const QString canonicalPath = QDir(path).canonicalPath();
    // The added slash keeps a sibling out: /work2/a starts with /work but not with /work/. It also
    // means that a folder does not count as inside itself.
    return !canonicalFolder.isEmpty() && !canonicalPath.isEmpty() &&
           canonicalPath.startsWith(canonicalFolder + u'/');
}

// The shape of one built-in meeting template. The texts themselves are looked up by keys built
// from these numbers, so a count must agree with how many texts the string table has for that
// template.
struct TemplateContent
{
    int number;
    // A position in m_meetingTypes as initMeetingTypes fills it, not a uid.
    int typeIndex;
    int attachmentLines;
    int objectives;
    int nonObjectives;
    int agendaItems;
};

QString twoDigits(int number)
{
    return QString::number(number).rightJustified(2, u'0');
}

// Joins the parts into a string table key: number 2, kind Agenda and index 13 give
// Template02Agenda13, and index 3 would end in 03.
QString templateKey(int number, QStringView kind, int index)
{
    return u"Template"_s + twoDigits(number) + kind + twoDigits(index);
}

// A zlib stream starts with a header whose method is deflate and whose check bits hold.
bool looksLikeZlibStream(const QByteArray& data)
{
    if (data.size() < 2)
        return false;
    // Plain char may be signed, so a byte from 0x80 up would turn negative in the arithmetic below
    // without the cast.
    const auto first = quint8(data[0]);
    const auto second = quint8(data[1]);
    // For the common header 0x78 0x9C the low four bits are 8, the high four are 7, and 120 * 256
    // + 156 = 30876 is 31 * 996, so it passes. Plain XML starting with "<" (0x3C) fails on the low
    // bits, which are 12.
    return (first & 0x0F) == 8 && (first >> 4) <= 7 && (first * 256 + second) % 31 == 0;
}

// The name of the document's first element, read from the head and then a few kilobytes at a
// time from the rest, so that a large document is not decoded whole to find it; empty when it
// has none.
QString rootElementName(const QByteArray& head, QIODevice& rest)
{
    constexpr qint64 chunkSize = 4096;
    QXmlStreamReader reader;
    // With namespace processing off, the name comes back as it was typed, with a prefix if there
    // is one.
    reader.setNamespaceProcessing(false);
    // An empty chunk ends the search, which covers both the end of the text and a device that
    // gives nothing more.
    for (QByteArray chunk = head; !chunk.isEmpty(); chunk = rest.read(chunkSize)) {
        reader.addData(chunk);
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement)
                return reader.qualifiedName().toString();
        }
        // Running out of data in mid-document is the expected state between chunks and leads to
        // the next read. Another error means that the text is not XML, and reading on could not
        // help.
        if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return {};
    }
    return {};
}

// Runs read over the project text of a package's stored data file from its start, inflating it
// on the way when it is compressed, with the stream's check value compared as checkValue
// says. False when read is, and when the stream turns out damaged, cut short or to inflate
// beyond any project: a reading that succeeded has then taken bytes that cannot be trusted.
bool readProjectText(const QByteArray& stored, kx::InflatingDevice::CheckValue checkValue,
                     const std::function<bool(QIODevice&)>& read)
{
    if (!looksLikeZlibStream(stored)) {
        QBuffer plain;
        plain.setData(stored);
        plain.open(QIODevice::ReadOnly);
        // Plain text carries no check value and has no inflating to fail, so the reader's own
        // verdict is the whole result.
        return read(plain);
    }
    kx::InflatingDevice inflated(stored, VLProject::maximumProjectDataSize, checkValue);
    // The stream is asked after read has run, since damage shows only while bytes are being drawn
    // from it. A reader that reported success is overruled when the stream failed.
    return read(inflated) && !inflated.hasFailed();
}

// The project data file of the XML pieces: the declaration and the pieces as one zlib stream
// of UTF-8.
std::optional<QByteArray> compressedProjectData(const QList<QString>& xml, KXError* error)
{
    QByteArray compressed;
    kx::Deflater deflater([&compressed](QByteArrayView chunk) { compressed.append(chunk); });
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    QByteArray utf8;
    // Encodes one piece into a buffer that is used again for the next. requiredSpace is an upper
    // bound, so the bytes to compress end where appendToBuffer stopped, not at the size of the
    // buffer.
    const auto write = [&](QStringView text) {
        utf8.resize(toUtf8.requiredSpace(text.size()));
        const char* end = toUtf8.appendToBuffer(utf8.data(), text);
        return deflater.write(QByteArrayView(utf8.constData(), end), error);
    };
    if (!write(VLDataObject::xmlDeclaration))
        return std::nullopt;
    for (const QString& piece : xml) {
        if (!write(piece))
            return std::nullopt;
    }
    // The stream is complete only after finish, which is why the bytes gathered so far are dropped
    // when it fails.
    if (!deflater.finish(error))
        return std::nullopt;
    return compressed;
}

// Removes from the records those that are still the ones listed.
template <class T>
void forgetRecords(VLProject::Records<T>& records, const VLProject::Records<T>& listed)
{
    // The pointers are compared as well as the uids: if another object has been filed under the
    // same uid since the list was taken, it stays for a later round.
    for (const auto& [uid, record] : listed) {
        if (const auto it = records.find(uid); it != records.end() && it->second == record)
            records.erase(it);
    }
}

} // namespace

KXError VLProject::corruptFileError()
{
    return KXError(
        VLProject::errorDomain, VLProject::corruptFileErrorCode,
        {{KXError::localizedFailureReasonKey, localized(u"CorruptOrWrongFormatMessage"_s)}});
}

// Sets up a new project that is usable as it stands, with default types, templates, report
// settings and filter views. When a package is loaded into it, resetForReading takes away the
// types and templates, while the report and filter settings remain until the file replaces them.
VLProject::VLProject(VLDocumentServices* document, PrintInfoDocument* printInfoDocument)
    : m_document(document)
    , m_printInfoDocument(printInfoDocument)
    , m_eventStore(kx::sharedEventStore())
    , m_name(localized(u"DefaultNewProjectName"_s))
    , m_created(kx::Clock::now())
    , m_displayConfig(std::make_unique<VLDisplayConfig>())
{
    setGuid(kx::createNewGUID());
    // The types must be there before the templates, which pick theirs by position in the list.
    initMeetingTypes();
    initMeetingTemplates();
    addDefaultReportConfigs();
    addDefaultFilterViewSettings();
}

VLProject::~VLProject()
{
    doCleanup();
}

void VLProject::doCleanup()
{
    cleanUpAttachments();
    cleanUpSessions();
}

// Removes the working folder only when it really lies under the common parent of working folders.
// A folder that was never created has no canonical path and is passed over.
void VLProject::cleanUpAttachments()
{
    if (!m_attachmentsFolder.isEmpty() &&
        isInsideFolder(m_attachmentsFolder, kx::workingFoldersParent()))
        QDir(m_attachmentsFolder).removeRecursively();
}

void VLProject::cleanUpSessions()
{
    // This gives up the project's share of the folders. Code that still holds a pointer from
    // createNewSessionDir keeps that SessionFolder object alive.
    m_sessionDirs.clear();
}

// The new folder is both listed here and returned, so it has shared owners. On failure the error
// is reported and the result is null.
std::shared_ptr<const SessionFolder> VLProject::createNewSessionDir(KXError* error)
{
    const QString folder = FileSystem::makePrivateTemporaryFolder();
    if (folder.isEmpty()) {
        KXError::report(error,
                        FileSystem::error(FileSystem::CannotCreateFolder,
                                          u"Cannot create a temporary folder"_s, QDir::tempPath()));
        return {};
    }
    m_sessionDirs.append(std::make_shared<const SessionFolder>(folder));
    return m_sessionDirs.last();
}

void VLProject::removeSessionDir(const QString& path)
{
    m_sessionDirs.removeIf([&path](const auto& folder) { return folder->path() == path; });
}

QStringList VLProject::sessionDirs() const
{
    QStringList paths;
    for (const std::shared_ptr<const SessionFolder>& folder : m_sessionDirs)
        paths << folder->path();
    return paths;
}

// Takes the number after the highest uid in the map, or 0 for an empty one: with entries 3 and 7
// it returns 8 and sets m_lastEntryId to 9. Nothing is reserved, so the entry has to be inserted
// before the next number is asked for.
quint64 VLProject::nextEntryId() const
{
    const quint64 next = m_entries.empty() ? 0 : m_entries.rbegin()->first + 1;
    m_lastEntryId = next + 1;
    return next;
}

// Walks the map in uid order, so when several records pass the test the one with the lowest uid is
// returned; null when none does.
template <class T>
std::shared_ptr<T> VLProject::firstMatching(const Records<T>& records, auto test) const
{
    for (const auto& [uid, record] : records) {
        if (test(*record))
            return record;
    }
    return nullptr;
}

std::shared_ptr<VLParticipant> VLProject::participantWithUID(quint64 uid) const
{
    const auto it = m_participants.find(uid);
    return it == m_participants.end() ? nullptr : it->second;
}

std::shared_ptr<VLParticipant> VLProject::participantWithDisplayName(const QString& name) const
{
    // The first in uid order, as a pass over the participants would find it.
    const QList<const VLParticipant*> named = m_participantNames.participantsWithName(name);
    const auto first = std::min_element(named.cbegin(), named.cend(),
                                        [](auto* a, auto* b) { return a->uid() < b->uid(); });
    // The name index deals in bare pointers, so the way back through the uid is what gives the
    // caller a shared owner.
    return first == named.cend() ? nullptr : participantWithUID((*first)->uid());
}

// Answers whether a participant other than the excluded one has this name, so that one being
// edited does not clash with itself.
bool VLProject::participantWithDisplayNameExclude(const QString& displayName,
                                                  const VLParticipant* exclude) const
{
    return m_participantNames.containsOther(displayName, exclude);
}

// Keeps the name index in step with a rename. A participant can know the project without being in
// its map, as those of demoMeeting and those still being read do, and such names stay out of the
// index.
void VLProject::participantDisplayNameDidChange(const VLParticipant& participant,
                                                const QString& formerName)
{
    if (holdsParticipant(participant))
        m_participantNames.rename(participant, formerName);
}

// Tests for this very object, not just its uid, since an unlisted participant may carry the number
// of a listed one.
bool VLProject::holdsParticipant(const VLParticipant& participant) const
{
    const auto found = m_participants.find(participant.uid());
    return found != m_participants.end() && found->second.get() == &participant;
}

// Files the participant under its uid and indexes its name. It must already have its final uid and
// display name, because both are read here.
void VLProject::insertParticipant(const std::shared_ptr<VLParticipant>& participant)
{
    std::shared_ptr<VLParticipant>& held = m_participants[participant->uid()];
    // The former holder of the uid leaves the index while the map still owns it; after the
    // assignment below it may be gone and its index entry would point at nothing.
    if (held)
        m_participantNames.remove(*held);
    held = participant;
    participant->setProject(this);
    m_participantNames.insert(*participant);
}

void VLProject::eraseParticipant(const VLParticipant& participant)
{
    if (!holdsParticipant(participant))
        return;
    // The index goes first: erasing from the map may destroy the participant, and with it the
    // object that the reference stands for.
    m_participantNames.remove(participant);
    m_participants.erase(participant.uid());
}

// Map and index are emptied together, as the index refers to participants that the map owns.
void VLProject::clearParticipants()
{
    m_participants.clear();
    m_participantNames.clear();
}

std::shared_ptr<VLMeetingType> VLProject::meetingTypeWithUID(quint64 uid) const
{
    for (const auto& type : m_meetingTypes) {
        if (type->uid() == uid)
            return type;
    }
    return nullptr;
}

// With a null exclude no type is left out, which suits a type that is yet to be added.
bool VLProject::meetingTypeWithNameExclude(const QString& name, const VLMeetingType* exclude) const
{
    return std::any_of(m_meetingTypes.begin(), m_meetingTypes.end(), [&](const auto& type) {
        return type.get() != exclude && textMatches(type->name(), name);
    });
}

QList<std::shared_ptr<VLMeetingType>>
VLProject::meetingTypesAtIndexes(QList<qsizetype> indexes) const
{
    // Sorting the copy returns the types in list order however they were selected: indexes 3, 1
    // and 9 in a list of five give the types at 1 and 3. An index given twice yields its type
    // twice.
    std::sort(indexes.begin(), indexes.end());
    QList<std::shared_ptr<VLMeetingType>> types;
    for (qsizetype index : indexes) {
        if (index >= 0 && index < m_meetingTypes.size())
            types.append(m_meetingTypes[index]);
    }
    return types;
}

std::shared_ptr<VLMeeting> VLProject::meetingWithUID(quint64 uid) const
{
    const auto it = m_meetings.find(uid);
    return it == m_meetings.end() ? nullptr : it->second;
}

std::shared_ptr<VLMeeting> VLProject::meetingWithDisplayName(const QString& name) const
{
    return firstMatching(m_meetings, [&](const VLMeeting& meeting) {
        return textMatches(meeting.displayName(), name);
    });
}

bool VLProject::meetingWithDisplayNameExclude(const QString& name, const VLMeeting* exclude) const
{
    return firstMatching(m_meetings, [&](const VLMeeting& meeting) {
               return &meeting != exclude && textMatches(meeting.displayName(), name);
           }) != nullptr;
}

// Looks at active meetings alone, so a template or an archived meeting may have the same name as
// an active one.
std::shared_ptr<VLMeeting> VLProject::activeMeetingWithNameExclude(const QString& name,
                                                                   const VLMeeting* exclude) const
{
    return firstMatching(m_meetings, [&](const VLMeeting& meeting) {
        return &meeting != exclude && meeting.state() == VLMeeting::Active &&
               textMatches(meeting.name(), name);
    });
}

QList<std::shared_ptr<VLMeeting>> VLProject::meetingsActive() const
{
    QList<std::shared_ptr<VLMeeting>> active;
    for (const auto& [uid, meeting] : m_meetings) {
        if (meeting->state() == VLMeeting::Active)
            active.append(meeting);
    }
    return active;
}

// Templates share m_meetings with the real meetings and differ only in state, so they are counted
// by a pass; meetingsCount is the remainder.
qsizetype VLProject::templatesCount() const
{
    return std::count_if(m_meetings.begin(), m_meetings.end(), [](const auto& pair) {
        return pair.second->state() == VLMeeting::Template;
    });
}

qsizetype VLProject::meetingsCount() const
{
    return qsizetype(m_meetings.size()) - templatesCount();
}

// Goes through all entries of the project on each call and returns the meeting's own in uid order.
QList<std::shared_ptr<VLMeetingEntry>> VLProject::entriesForMeeting(const VLMeeting& meeting) const
{
    QList<std::shared_ptr<VLMeetingEntry>> found;
    for (const auto& [uid, entry] : m_entries) {
        if (entry->meetingUid() == meeting.uid())
            found.append(entry);
    }
    return found;
}

std::shared_ptr<VLMeetingEntry> VLProject::entryWithUID(quint64 uid) const
{
    const auto it = m_entries.find(uid);
    return it == m_entries.end() ? nullptr : it->second;
}

std::shared_ptr<VLAttachmentItem> VLProject::attachmentWithUid(quint64 uid) const
{
    const auto it = m_attachments.find(uid);
    return it == m_attachments.end() ? nullptr : it->second;
}

std::shared_ptr<VLAttachmentItem>
VLProject::attachmentWithFileNameExclude(const QString& fileName,
                                         const VLAttachmentItem* exclude) const
{
    return firstMatching(m_attachments, [&](const VLAttachmentItem& attachment) {
        return &attachment != exclude && textMatches(attachment.fileName(), fileName);
    });
}

std::shared_ptr<VLMeetingEntryFilter>
VLProject::customFilterWithNameExclude(const QString& name,
                                       const VLMeetingEntryFilter* exclude) const
{
    for (const auto& filter : m_customFilter) {
        if (filter.get() != exclude && textMatches(filter->title(), name))
            return filter;
    }
    return nullptr;
}

std::shared_ptr<VLEntryFilterViewSettings>
VLProject::standardFilterViewSettings(const QString& filterName) const
{
    const auto it = m_standardFilterViewSettings.find(filterName);
    return it == m_standardFilterViewSettings.end() ? nullptr : it->second;
}

// Collects the participants that entries and meetings refer to, as responsible, excluded or taking
// part. The project's author and the distribution groups are not consulted.
QSet<const VLParticipant*> VLProject::participantsInUse() const
{
    QSet<const VLParticipant*> used;
    for (const auto& [uid, entry] : m_entries) {
        used.insert(entry->responsible().get());
        for (const auto& excluded : entry->excludedParticipants())
            used.insert(excluded.get());
    }
    for (const auto& [uid, meeting] : m_meetings) {
        for (const auto& meetingParticipant : meeting->participants())
            used.insert(meetingParticipant->participant().get());
        for (const auto& item : meeting->agendaItems())
            used.insert(item->responsible().get());
    }
    // An entry or agenda item without a responsible participant has put a null into the set; one
    // removal here saves a test at each insertion.
    used.remove(nullptr);
    return used;
}

// Builds the whole set for a single answer. To test many participants, call participantsInUse once
// and look them up in its result.
bool VLProject::isParticipantInUse(const VLParticipant& participant) const
{
    return participantsInUse().contains(&participant);
}

namespace {

// The name, else the name and the first number from 2 on that makes it free; firstNumber,
// when given, is where the search starts and is left where it ended.
QString uniqueName(const QString& name, const auto& isTaken, int& firstNumber)
{
    // An empty name is handed back even when it counts as taken, since a number after nothing
    // would not make a name.
    if (name.isEmpty() || !isTaken(name))
        return name;
    // The lower bound of 2 also covers a counter that starts at 0. With Plan and Plan 2 taken the
    // result is Plan 3. The loop has no upper limit, so isTaken must turn false at some number.
    for (firstNumber = std::max(firstNumber, 2);; ++firstNumber) {
        const QString candidate = name + u' ' + QString::number(firstNumber);
        if (!isTaken(candidate))
            return candidate;
    }
}

QString uniqueName(const QString& name, const auto& isTaken)
{
    int firstNumber = 2;
    return uniqueName(name, isTaken, firstNumber);
}

} // namespace

// Only a clash with another active meeting forces a number; see activeMeetingWithNameExclude.
QString VLProject::getValidMeetingNameExclude(const QString& name, const VLMeeting* exclude) const
{
    return uniqueName(name, [&](const QString& candidate) {
        return activeMeetingWithNameExclude(candidate, exclude) != nullptr;
    });
}

// Makes a whole batch of names free of clashes with the existing entries and with each other. With
// an entry Call present, the names call and Call become call 2 and Call 3. Titles are folded into
// a set once, instead of searching all entries for each candidate.
QStringList VLProject::validNewEntryNames(const QStringList& names) const
{
    QSet<QString> taken;
    for (const auto& [uid, entry] : m_entries) {
        if (!entry->title().isNull())
            taken.insert(entry->title().toCaseFolded());
    }
    // For each name, the number that the next search for it starts from: those below are
    // taken, and names only become taken here.
    QHash<QString, int> nextNumber;
    QStringList valid;
    valid.reserve(names.size());
    for (const QString& name : names) {
        const QString folded = name.toCaseFolded();
        // A new key starts at 0, which uniqueName raises to 2. The reference stays good because
        // nothing else is inserted into the hash before the next round.
        int& number = nextNumber[folded];
        valid << uniqueName(
            name,
            [&](const QString& candidate) { return taken.contains(candidate.toCaseFolded()); },
            number);
        // Names accepted earlier in the batch count as taken for the later ones.
        if (!valid.last().isEmpty())
            taken.insert(valid.last().toCaseFolded());
    }
    return valid;
}

QString VLProject::getValidFilterNameExclude(const QString& name,
                                             const VLMeetingEntryFilter* exclude) const
{
    return uniqueName(name, [&](const QString& candidate) {
        return customFilterWithNameExclude(candidate, exclude) != nullptr;
    });
}

// Registers the record and, when there is a document, ties it to a file in the package. It serves
// new attachments, ones read from a file and removed ones that are brought back.
void VLProject::addAttachment(const std::shared_ptr<VLAttachmentItem>& attachment)
{
    // A record brought back must leave the deleted list, or the next save would treat its file as
    // one to be left out.
    m_deletedAttachments.erase(attachment->uid());
    m_attachments[attachment->uid()] = attachment;
    if (m_stucturedFile && !attachment->fileWrapper())
        exportAttachmentFromStucturedFile(*attachment);
    if (!m_document)
        return;
    // An attachment that already has its wrapper brings its own file along, so this file takes the
    // name in the package, whatever was there.
    if (attachment->fileWrapper()) {
        putFileWrapperIntoPackage(*attachment);
        return;
    }
    FileWrapper& folder = m_document->attachmentsFileWrapper();
    const QString fileName = attachment->fileName();
    // Without a wrapper of its own the attachment adopts the package's file of that name. Two
    // records with one file name thereby share a wrapper, which removeAttachment has to allow for.
    if (const auto existing = folder.child(fileName)) {
        attachment->setFileWrapper(existing);
        return;
    }
    // If no file can be provided, the record remains registered but without a wrapper.
    if (!attachment->ensureFile())
        return;
    auto wrapper = FileWrapper::regularFileWithPath(attachment->filePath());
    wrapper->setPreferredFilename(fileName);
    attachment->setFileWrapper(wrapper);
    folder.addChild(wrapper);
}

// Places the attachment's wrapper in the package under its file name. There must be a document and
// the attachment must have a wrapper; addAttachment checks both before calling.
void VLProject::putFileWrapperIntoPackage(const VLAttachmentItem& attachment)
{
    FileWrapper& folder = m_document->attachmentsFileWrapper();
    const QString fileName = attachment.fileName();
    const auto wrapper = attachment.fileWrapper();
    // The name is vacated first, so that afterwards it belongs to this wrapper and not to an
    // earlier child.
    folder.removeChild(fileName);
    wrapper->setPreferredFilename(fileName);
    folder.addChild(wrapper);
}

// Moves the record to the deleted list, where undo and the next save can find it, and takes its
// file out of the package when no other record needs it. A different object with the same uid
// leaves everything as it is.
void VLProject::removeAttachment(const VLAttachmentItem& attachment)
{
    const auto it = m_attachments.find(attachment.uid());
    if (it == m_attachments.end() || it->second.get() != &attachment)
        return;
    m_deletedAttachments[it->first] = it->second;
    m_attachments.erase(it);
    const auto wrapper = attachment.fileWrapper();
    if (!m_document || !wrapper)
        return;
    // The record has already left m_attachments, so a match here is another attachment using the
    // same wrapper, and the file has to stay.
    const bool shared = firstMatching(m_attachments, [&](const VLAttachmentItem& other) {
                            return other.fileWrapper() == wrapper;
                        }) != nullptr;
    FileWrapper& folder = m_document->attachmentsFileWrapper();
    // The name may by now belong to another file, so the child is removed only if it is still this
    // wrapper.
    if (!shared && folder.child(wrapper->preferredFilename()) == wrapper)
        folder.removeChild(wrapper->preferredFilename());
}

QImage VLProject::imageForFileType(const QString& fileType) const
{
    if (fileType.isNull())
        return {};
    // Drops a leading dot, so .pdf and pdf share one entry. The letters' case is kept and makes
    // separate entries.
    const QString type = fileType.startsWith(u'.') ? fileType.mid(1) : fileType;
    if (const auto it = m_fileIcons.constFind(type); it != m_fileIcons.cend())
        return *it;
    const QImage icon = kx::imageForFileType(type);
    // A type without an icon is not remembered and is looked up again next time. It therefore
    // stays out of the IconsUids list, which is written from the keys of this cache.
    if (!icon.isNull())
        m_fileIcons.insert(type, icon);
    return icon;
}

void VLProject::setPrintInfoForReport(const KXPrintInfo& printInfo, const QString& reportName)
{
    // The project keeps a copy, so the caller may go on changing its own object.
    // printInfoForReport by contrast hands out the stored object, and changes made through it
    // reach the project.
    m_reportConfigs[reportName] = printInfo.copy();
}

std::shared_ptr<KXPrintInfo> VLProject::printInfoForReport(const QString& reportName) const
{
    const auto it = m_reportConfigs.find(reportName);
    return it == m_reportConfigs.end() ? nullptr : it->second;
}

void VLProject::addDefaultReportConfigs()
{
    for (const QString& report :
         {VLReportInvitation, VLReportMeetingMinutes, VLReportMeetingEntries}) {
        auto info = KXPrintInfo::newForReport(m_printInfoDocument, report);
        // Filed under the report's name, the same key that readRecordEnd uses, so settings read
        // from a file replace the default for that report.
        m_reportConfigs[info->reportName()] = info;
    }
}

// Gives the four standard filters their first view settings from the user's defaults, apart from
// grouping by date, which is always on here. They are keyed by filter name, so stored settings of
// the same name take their place when a project is read.
void VLProject::addDefaultFilterViewSettings()
{
    const Defaults& defaults = Defaults::shared();
    for (const QString& filterName :
         {u"SmartListAllOpenActivities"_s, u"SmartListOverdue"_s, u"SmartListMyOpenActivities"_s,
          u"SmartListOtherOpenActivities"_s}) {
        auto settings = std::make_shared<VLEntryFilterViewSettings>();
        settings->setFilterName(filterName);
        settings->setEntriesGroupByDate(true);
        settings->setEntriesSortKey(defaults.value(u"VLPerformEntriesSortKey"_s).toString());
        settings->setEntriesSortAscending(defaults.boolValue(u"VLPerformEntriesSortAscending"_s));
        settings->setEntriesShowWholeTitle(defaults.boolValue(u"VLPerformEntriesShowWholeTitle"_s));
        settings->setEntriesShowDescription(
            defaults.boolValue(u"VLPerformEntriesShowDescription"_s));
        settings->setEntriesShowMeetings(defaults.boolValue(u"VLPerformEntriesShowMeetings"_s));
        settings->setEntriesMaxMeetings(
            quint64(defaults.integerValue(u"VLPerformEntriesMaxMeetings"_s)));
        settings->setEntriesMaxDescriptionLines(
            quint64(defaults.integerValue(u"VLPerformEntriesMaxDescriptionLines"_s)));
        m_standardFilterViewSettings[filterName] = settings;
    }
}

// Builds a sample meeting with five participants, objectives, agenda items and entries and one
// attachment. The objects know the project, but none is put into its maps, so the sample is
// neither saved nor counted and lives as long as the returned pointer.
std::shared_ptr<VLMeeting> VLProject::demoMeeting()
{
    auto meeting = std::make_shared<VLMeeting>();
    meeting->setProject(this);
    meeting->setUid(0);
    meeting->setState(VLMeeting::Archived);
    meeting->setName(u"Demo Meeting"_s);
    meeting->setLocation(u"Company Headquarter"_s);
    const QDateTime start = KXDateExtensions::todayWithHourMinutesSeconds(8, 0, 0);
    meeting->setStart(start);
    meeting->setFinish(start);
    meeting->makeDisplayName();
    constexpr int count = 5;
    QList<std::shared_ptr<VLParticipant>> participants;
    for (int index = 0; index < count; ++index) {
        auto participant = std::make_shared<VLParticipant>();
        participant->setProject(this);
        participant->setFirstName(u"Participant "_s + QString::number(index));
        participant->setCompany(u"Company"_s);
        participant->setDisplayName(participant->firstName());
        auto meetingParticipant = std::make_shared<VLMeetingParticipant>();
        meetingParticipant->setMeeting(meeting.get());
        meetingParticipant->setParticipant(participant);
        meeting->participants().append(meetingParticipant);
        participants.append(participant);
    }
    for (int index = 0; index < count; ++index) {
        auto objective = std::make_shared<VLMeetingObjective>();
        objective->setMeeting(meeting.get());
        objective->setType(0);
        objective->setTitle(u"Objective "_s + QString::number(index));
        meeting->objectives().append(objective);
    }
    QDateTime itemStart = start;
    for (int index = 0; index < count; ++index) {
        auto item = std::make_shared<VLMeetingAgendaItem>();
        item->setMeeting(meeting.get());
        item->setUid(meeting->nextAgendaItemId());
        item->setTitle(u"Item "_s + QString::number(index));
        item->setStart(itemStart);
        item->setFinish(itemStart.addSecs(1800));
        item->setResponsible(participants[index]);
        // Each item starts where the one before ended: with 1800 seconds each, five items run from
        // 8:00 to 10:30.
        itemStart = item->finish();
        meeting->agendaItems().append(item);
        meeting->finishOfAgendaItemDidChange(*item);
    }
    auto attachment = std::make_shared<VLAttachmentItem>(meeting.get());
    attachment->setTitle(u"Attachment"_s);
    meeting->attachments().append(attachment);
    for (int index = 0; index < count; ++index) {
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setProject(this);
        entry->setTitle(u"Entry "_s + QString::number(index));
        entry->setType(0);
        entry->setMeetingAgendaItem(meeting.get(), nullptr);
        meeting->entries().append(entry);
    }
    return meeting;
}

std::shared_ptr<KXPrintView> VLProject::printViewForReport(const QString& reportName)
{
    return printViewForReportAndMeeting(reportName, nullptr);
}

// The result is null when no factory has been set up, so the caller has to test it. A null meeting
// is allowed, as printViewForReport passes one.
std::shared_ptr<KXPrintView>
VLProject::printViewForReportAndMeeting(const QString& reportName,
                                        const std::shared_ptr<VLMeeting>& meeting)
{
    const ReportViewFactory* const factory = ReportViewFactory::shared();
    return factory ? factory->printViewForReport(reportName, *this, meeting) : nullptr;
}

void VLProject::initMeetingTypes()
{
    // initMeetingTemplates depends on this order: index 0 is ProjectPlanning, 1 is
    // ProjectControlling and 2 is ProjectClosing.
    for (const QString& key : {u"ProjectPlanning"_s, u"ProjectControlling"_s, u"ProjectClosing"_s,
                               u"JourFix"_s, u"CustomerMeeting"_s}) {
        auto type = std::make_shared<VLMeetingType>();
        type->setUid(nextMeetingTypeId());
        type->setProject(this);
        type->setName(localized(key));
        m_meetingTypes.append(type);
    }
}

void VLProject::initMeetingTemplates()
{
    // Read as the fields of TemplateContent: {2, 0, 5, 5, 1, 13} is template 02 of the first
    // meeting type, with five attachment lines, five objectives, one non-objective and thirteen
    // agenda items, whose keys run from Template02Agenda01 to Template02Agenda13.
    static constexpr TemplateContent templates[] = {
        {1, 0, 3, 1, 2, 7}, {2, 0, 5, 5, 1, 13}, {3, 1, 3, 5, 0, 12}, {4, 2, 3, 4, 0, 10}};
    for (const TemplateContent& content : templates) {
        auto meeting = std::make_shared<VLMeeting>();
        meeting->setProject(this);
        meeting->setUid(nextMeetingId());
        meeting->setState(VLMeeting::Template);
        meeting->setName(localized(u"Template"_s + twoDigits(content.number) + u"Title"_s));
        const QDateTime start = KXDateExtensions::todayWithHourMinutesSeconds(8, 0, 0);
        meeting->setStart(start);
        meeting->setFinish(start);
        // With a shorter type list the template simply has no type, instead of reading past the
        // end.
        if (content.typeIndex < m_meetingTypes.size())
            meeting->setMeetingType(m_meetingTypes[content.typeIndex]);
        QString notes = localized(u"TypicalAttachments"_s);
        for (int line = 1; line <= content.attachmentLines; ++line)
            notes += u'\n' + localized(templateKey(content.number, u"Attachment", line));
        meeting->setAgendaNotes(notes);
        meeting->makeDisplayName();
        const auto addObjective = [&](int type, QStringView kind, int index) {
            auto objective = std::make_shared<VLMeetingObjective>();
            objective->setMeeting(meeting.get());
            objective->setType(type);
            objective->setTitle(localized(templateKey(content.number, kind, index)));
            meeting->objectives().append(objective);
        };
        for (int index = 1; index <= content.objectives; ++index)
            addObjective(0, u"Objective", index);
        for (int index = 1; index <= content.nonObjectives; ++index)
            addObjective(1, u"NonObjective", index);
        for (int index = 1; index <= content.agendaItems; ++index) {
            auto item = std::make_shared<VLMeetingAgendaItem>();
            item->setMeeting(meeting.get());
            item->setUid(meeting->nextAgendaItemId());
            item->setTitle(localized(templateKey(content.number, u"Agenda", index)));
            item->setStart(start);
            item->setFinish(start);
            meeting->agendaItems().append(item);
        }
        // Templates are stored among the meetings and are told apart by their state, so code that
        // walks m_meetings meets them too.
        m_meetings[meeting->uid()] = meeting;
    }
}

// Brings the state of the open window into the display settings. Without a window the settings
// stay as they were last set or read.
void VLProject::updateDisplayConfig()
{
    if (!m_windowController)
        return;
    const QVariantMap viewState = m_windowController->viewState();
    const auto index = viewState.constFind(u"VLSelectedTabViewItemIndex"_s);
    if (index != viewState.cend())
        m_displayConfig->setCurrentViewIndex(index->toULongLong());
    m_windowController->updateDisplayConfig();
}

void VLProject::saveWorkspace()
{
    // The window's present state has to be fetched first, or the preferences would receive the
    // settings of an earlier moment.
    updateDisplayConfig();
    m_displayConfig->saveToPreferences();
}

void VLProject::resetWorkspace()
{
    const QVariantMap registered = kx::standardDefaults();
    Defaults& defaults = Defaults::shared();
    // The stored defaults are put back before the display settings are rebuilt below, because the
    // new object takes its values from them.
    for (const QString& key : workspaceDefaultsKeys)
        defaults.setValue(key, registered.value(key));
    defaults.sync();
    // The same object starts again from the defaults: undo steps and views hold on to it.
    *m_displayConfig = VLDisplayConfig();
    // Here the settings go to the window, the reverse of updateDisplayConfig. Fetching the
    // window's state at this point would undo the reset.
    if (m_windowController)
        m_windowController->displayConfigDidChange();
}

bool VLProject::exportEntriesToCsv(const QList<std::shared_ptr<VLMeetingEntry>>& entries,
                                   const QString& path, KXError* error) const
{
    // Where the decimal sign is a comma, as in German, fields are parted by semicolons, so that a
    // comma in a number does not split it. Elsewhere the comma separates them.
    const QString separator = QLocale().decimalPoint() == u","_s ? u";"_s : u","_s;
    QStringList headers;
    for (const QString& key : csvKeys)
        headers.append(Strings::text(u"VLPerformViewStrings"_s, key));
    QString text = headers.join(separator) + u"\r\n"_s;
    for (const auto& entry : entries) {
        entry->writeCsv(text, csvKeys, separator);
        text += u"\r\n"_s;
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed export
    // leaves an earlier file of that name as it was.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // The tests run in order and stop at the first failure. A short write counts as one, so commit
    // is reached only with the full text written.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    KXError::report(error, FileSystem::error(FileSystem::CannotWrite, file.errorString(), path));
    return false;
}

void VLProject::setGuid(const QString& guid)
{
    // Setting the same GUID again keeps the working folder and what is in it. The first call, when
    // there is no folder yet, goes on even if the GUIDs are equal.
    if (!m_attachmentsFolder.isEmpty() && guid == m_guid)
        return;
    // The old folder is removed while its path is still known; the assignment below replaces it
    // with a new name.
    cleanUpAttachments();
    m_guid = guid;
    m_attachmentsFolder = workingAttachmentsFolder(guid);
}

void VLProject::setEventCalendar(std::unique_ptr<VLEventCalendar> calendar)
{
    m_eventCalendar = std::move(calendar);
}

QString VLProject::eventCalendarIdentifier() const
{
    return m_eventCalendar ? m_eventCalendar->identifier() : QString();
}

namespace {

// Connects key names with getters and setters, for code that reads and changes properties through
// valueForKey and setValueForKey. The table is built once, on first use, and shared by all
// projects, so its functions receive the project as an argument and hold none.
const VLKeyTable<VLProject>& projectKeyTable()
{
    static const VLKeyTable<VLProject> table{
        {u"name"_s, [](const VLProject& p) { return QVariant(p.name()); },
         [](VLProject& p, const QVariant& v) {
             p.setName(v.toString());
         }},
        {u"created"_s, [](const VLProject& p) { return QVariant(p.created()); },
         [](VLProject& p, const QVariant& v) {
             p.setCreated(v.toDateTime());
         }},
        {u"author"_s, [](const VLProject& p) { return QVariant::fromValue(p.author()); },
         [](VLProject& p, const QVariant& v) {
             p.setAuthor(v.value<std::shared_ptr<VLParticipant>>());
         }},
        // A copy of the calendar link, or null for none.
        {u"eventCalendar"_s,
         [](const VLProject& p) {
             return p.eventCalendar() ? QVariant::fromValue(*p.eventCalendar()) : QVariant();
         },
         [](VLProject& p, const QVariant& v) {
             // A value that holds no calendar link clears the one the project has, which lets a
             // stored null restore the state without a link.
             p.setEventCalendar(v.canConvert<VLEventCalendar>()
                                    ? std::make_unique<VLEventCalendar>(v.value<VLEventCalendar>())
                                    : nullptr);
         }},
        {u"proposedFileName"_s, [](const VLProject& p) { return QVariant(p.proposedFileName()); },
         [](VLProject& p, const QVariant& v) {
             p.setProposedFileName(v.toString());
         }},
    };
    return table;
}

} // namespace

QVariant VLProject::valueForKey(const QString& key) const
{
    return projectKeyTable().value(*this, key);
}

void VLProject::setValueForKey(const QVariant& value, const QString& key)
{
    projectKeyTable().setValue(*this, value, key);
    // This follows the table's setter because updateCalendarName passes on the project's current
    // name. The calendar is renamed only for a change of the name made through this method.
    if (key == u"name"_s)
        updateCalendarName();
}

// Renames the linked calendar after the project, if the link has an identifier and is set to
// follow the name. The store answers a request for access through a callback, so the rename may
// come after this method has returned.
void VLProject::updateCalendarName()
{
    if (!m_eventCalendar || m_eventCalendar->identifier().isEmpty() ||
        !m_eventCalendar->isAutoCal() || !m_eventStore)
        return;
    EventStore* const store = m_eventStore;
    const QString identifier = m_eventCalendar->identifier();
    // The callback may run after the project is gone. It therefore carries the store and the
    // identifier itself, along with a weak pointer to m_alive that expires with the project.
    store->requestAccess(
        [this, store, identifier, alive = std::weak_ptr<bool>(m_alive)](bool granted) {
            // This test has to come before m_name is touched below, since the project may no
            // longer exist.
            if (!granted || alive.expired())
                return;
            auto calendar = store->calendarWithIdentifier(identifier);
            if (!calendar)
                return;
            // The name is read when the answer arrives, so a further rename made while waiting is
            // the one that reaches the calendar.
            calendar->title = m_name;
            KXError error;
            if (!store->saveCalendar(*calendar, &error))
                kx::presentError(error);
        });
}

// Re-sorts the participants of all meetings, templates included, and raises the change counts of
// minutes and invitations, as both depend on the order. The document is told once, after the last
// meeting.
void VLProject::participantsSortOrderDidChange()
{
    for (const auto& [uid, meeting] : m_meetings) {
        meeting->sortParticipants();
        meeting->incMeetingMinutesChangeCount();
        meeting->incInvitationChangeCount();
        meeting->setChanged(true);
    }
    if (m_document)
        m_document->updateChangeCountDone();
}

bool VLProject::alwaysPreviewDocuments() const
{
    return Defaults::shared().boolValue(alwaysPreviewDocumentsKey);
}

bool VLProject::sendInvitations() const
{
    return Defaults::shared().boolValue(u"KXDefaultSendInvitations"_s);
}

bool VLProject::sendMeetingMinutes() const
{
    return Defaults::shared().boolValue(u"KXDefaultSendMeetingMinutes"_s);
}

// --- The project XML ----------------------------------------------------------------------

namespace {

constexpr qsizetype xmlPieceLength = 1 << 19; // in UTF-16 units

// Writes one kind of record in uid order. An empty map writes no element at all, so on reading
// neither the start nor the end of that container is seen and its counter stays as read.
template <class Map, class Flush>
void writeContainer(QString& out, QStringView name, const Map& records, const Flush& flushIfFull)
{
    if (records.empty())
        return;
    out += u"  <"_s + name + u">\r\n"_s;
    for (const auto& [uid, record] : records) {
        record->appendXmlRepresentation(out, u"    "_s);
        // The length is tested after each whole record, so no record is split between two pieces.
        flushIfFull();
    }
    out += u"  </"_s + name + u">\r\n"_s;
}

} // namespace

void VLProject::appendXmlRepresentation(QString& out, const QString&) const
{
    // A separate buffer is needed because writeXmlInPieces empties the one it is given, which
    // would wipe out what the caller already had in out.
    QString buffer;
    writeXmlInPieces(buffer, [&out](QString& piece) { out += piece; });
}

// Produces the project text in pieces of about xmlPieceLength, each passed to consume. The
// consumer may copy the piece or swap another string in its place; either way its content is
// discarded afterwards and the memory used again.
void VLProject::writeXmlInPieces(QString& out, const std::function<void(QString&)>& consume) const
{
    out.resize(0);
    // A piece grows past the limit by the rest of its last record. The extra quarter, 131072 units
    // on top of 524288, takes up that overshoot without a new allocation in the usual case.
    out.reserve(xmlPieceLength + xmlPieceLength / 4);
    const auto flushIfFull = [&out, &consume] {
        if (out.size() < xmlPieceLength)
            return;
        consume(out);
        // The buffer, or the one the consumer swapped in, keeps its memory for the next piece.
        out.resize(0);
        out.reserve(xmlPieceLength + xmlPieceLength / 4);
    };
    // Writes the text as it is, so anything that may hold markup characters must go through
    // encodeStringForXML first; numbers need not.
    const auto value = [&out](QStringView name, const QString& text, QStringView indent = u"  ") {
        out += indent + u'<' + name + u'>' + text + u"</"_s + name + u">\r\n"_s;
    };
    // isRecognisedProjectText looks for xmlns=" followed by the namespace within the first 1000
    // bytes, so this attribute has to stay near the start and keep its double quotes.
    out += u"<Project xmlns=\""_s + namespaceUri + u"\">\r\n"_s;
    value(u"SaveVersion", QString::number(currentSaveVersion));
    if (!m_name.isEmpty())
        value(u"Name", kx::encodeStringForXML(m_name));
    if (m_eventCalendar) {
        out += u"  <EventCalendar>\r\n"_s;
        // The spelling of the element is part of the format: xmlParserDidEndElement looks for
        // exactly this name.
        if (!m_eventCalendar->identifier().isEmpty())
            value(u"Indentifier", kx::encodeStringForXML(m_eventCalendar->identifier()), u"    ");
        value(u"IsAutoCal", m_eventCalendar->isAutoCal() ? u"1"_s : u"0"_s, u"    ");
        out += u"  </EventCalendar>\r\n"_s;
    }
    if (m_created.isValid())
        value(u"CreationDate", kx::formatNSDateForXML(m_created));
    // Only the uid is stored. It has to come ahead of the participants, because the reader turns
    // it into a participant when their container ends.
    if (m_author)
        value(u"Author", QString::number(qint64(m_author->uid())));
    value(u"GUID", kx::encodeStringForXML(m_guid));
    const std::pair<QStringView, quint64> counters[] = {
        {u"LastParticipantUid", m_lastParticipantId}, {u"LastGroupUid", m_lastDistributionGroupId},
        {u"LastMeetingUid", m_lastMeetingId},         {u"LastEntryUid", m_lastEntryId},
        {u"LastAttachmentUid", m_lastAttachmentId},   {u"LastMeetingTypeUid", m_lastMeetingTypeId}};
    for (const auto& [name, number] : counters)
        value(name, QString::number(number));
    if (!m_proposedFileName.isEmpty())
        value(u"ProposedFileName", kx::encodeStringForXML(m_proposedFileName));
    out += u"  <ReportConfigs>\r\n"_s;
    for (const auto& [name, info] : m_reportConfigs)
        info->appendXmlRepresentation(out, u"    "_s);
    out += u"  </ReportConfigs>\r\n"_s;
    m_displayConfig->appendXmlRepresentation(out, u"  "_s);
    if (!m_standardFilterViewSettings.empty()) {
        out += u"  <StandardFilterViewSettings>\r\n"_s;
        for (const auto& [filterName, settings] : m_standardFilterViewSettings)
            settings->appendXmlRepresentation(out, u"    "_s, filterName);
        out += u"  </StandardFilterViewSettings>\r\n"_s;
    }
    if (!m_meetingTypes.isEmpty()) {
        out += u"  <MeetingTypes>\r\n"_s;
        for (const auto& type : m_meetingTypes)
            type->appendXmlRepresentation(out, u"    "_s);
        out += u"  </MeetingTypes>\r\n"_s;
    }
    if (!m_customFilter.isEmpty()) {
        out += u"  <CustomFilter>\r\n"_s;
        for (const auto& filter : m_customFilter)
            filter->appendXmlRepresentation(out, u"    "_s);
        out += u"  </CustomFilter>\r\n"_s;
    }
    writeContainer(out, u"Participants", m_participants, flushIfFull);
    writeContainer(out, u"Groups", m_distributionGroups, flushIfFull);
    writeContainer(out, u"Meetings", m_meetings, flushIfFull);
    writeContainer(out, u"Entries", m_entries, flushIfFull);
    if (!m_fileIcons.isEmpty()) {
        QStringList types = m_fileIcons.keys();
        // Sorted, so that the same icons give the same text whatever order keys() returns them in.
        types.sort();
        out += u"  <IconsUids>"_s + types.join(u',') + u"</IconsUids>\r\n"_s;
    }
    out += u"</Project>\r\n"_s;
    // The remainder goes out without a length test; it holds at least the closing tag, so the
    // consumer is called at least once.
    consume(out);
}

// Reads the text into the project as it stands, without the reset that loadFromFileWrapper makes.
// Containers present in the text replace their records, and those absent from it keep them.
bool VLProject::loadXmlRepresentationFromData(const QByteArray& data, KXError* error)
{
    VL_XMLParser parser(data);
    if (readXmlRepresentation(parser))
        return true;
    KXError::report(error, corruptFileError());
    return false;
}

bool VLProject::readXmlRepresentation(VL_XMLParser& parser)
{
    parser.setProject(this);
    parser.setDelegate(this);
    return parser.parse();
}

// Called for the elements the project reads itself. The start of a container empties the matching
// collection, and the start of a record creates the object, which then takes over the parser until
// its element ends.
void VLProject::xmlParserDidStartElement(const QString& name)
{
    xmlParser()->setLastDelegate(this);
    std::shared_ptr<VLDataObject> child;
    if (isElement(name, u"EventCalendar")) {
        m_eventCalendar = std::make_unique<VLEventCalendar>();
    } else if (isElement(name, u"ReportConfig")) {
        auto info = std::make_shared<KXPrintInfo>(m_printInfoDocument);
        // The start element has already been delivered here, so the print info is told of it
        // before it takes over.
        info->parserDidStartElement(*xmlParser(), name);
        child = info;
    } else if (isElement(name, VLDisplayConfig::elementName)) {
        // The display settings are an existing object, not a new record, so m_currentRecord is
        // left alone and the end of this element has a branch of its own.
        handParserToChild(*m_displayConfig);
    } else if (isElement(name, u"MeetingTypes")) {
        // Clearing here keeps the default types of a new project from mixing with the stored ones.
        m_meetingTypes.clear();
    } else if (isElement(name, VLMeetingType::elementName)) {
        auto type = std::make_shared<VLMeetingType>();
        type->setProject(this);
        child = type;
    } else if (isElement(name, u"StandardFilterViewSettings")) {
        m_standardFilterViewSettings.clear();
    } else if (isElement(name, VLEntryFilterViewSettings::elementName)) {
        child = std::make_shared<VLEntryFilterViewSettings>();
    } else if (isElement(name, VLMeetingEntryFilter::elementName)) {
        auto filter = std::make_shared<VLMeetingEntryFilter>();
        filter->setProject(this);
        child = filter;
    } else if (isElement(name, u"Participants") || isElement(name, u"Groups") ||
               isElement(name, u"Meetings") || isElement(name, u"Entries")) {
        // Each of these four containers is numbered on its own, so the highest uid is gathered
        // afresh for each and used by restoreCounter when it ends.
        m_biggestId = 0;
        if (isElement(name, u"Participants"))
            clearParticipants();
        else if (isElement(name, u"Groups"))
            m_distributionGroups.clear();
        else if (isElement(name, u"Meetings"))
            m_meetings.clear();
        else
            m_entries.clear();
    } else if (isElement(name, VLParticipant::elementName)) {
        auto participant = std::make_shared<VLParticipant>();
        participant->setProject(this);
        child = participant;
    } else if (isElement(name, VLDistributionGroup::elementName)) {
        auto group = std::make_shared<VLDistributionGroup>();
        group->setProject(this);
        child = group;
    } else if (isElement(name, VLMeeting::elementName)) {
        auto meeting = std::make_shared<VLMeeting>();
        meeting->setProject(this);
        child = meeting;
    } else if (isElement(name, VLMeetingEntry::elementName)) {
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setProject(this);
        child = entry;
    }
    if (!child)
        return;
    // The parser works on a plain reference to the child, so this member is what keeps the record
    // alive until its end element. The element name is kept to recognise that end.
    m_currentRecord = child;
    m_currentRecordElement = name;
    handParserToChild(*child);
}

namespace {

// Files the record under its uid, where a later one replaces an earlier one with the same number.
// A record of another type is not stored and gives 0, which does not affect the highest uid.
template <class T>
quint64 storeRecord(std::map<quint64, std::shared_ptr<T>>& records,
                    const std::shared_ptr<VLDataObject>& record)
{
    auto typed = std::dynamic_pointer_cast<T>(record);
    if (!typed)
        return 0;
    records[typed->uid()] = typed;
    return typed->uid();
}

void appendPieces(QStringList& list, const QString& text)
{
    // The text 4,7,9 adds three pieces. An empty text still adds one, an empty string, because
    // split keeps empty parts.
    list.append(text.split(u','));
}

} // namespace

void VLProject::xmlParserDidEndElement(const QString& name)
{
    // The end of a record is dealt with first and returns, so its element name is not compared
    // with the project's own elements below.
    if (m_currentRecord && isElement(name, m_currentRecordElement)) {
        restoreParserLastDelegate();
        readRecordEnd(name);
        m_currentRecord.reset();
        return;
    }
    if (isElement(name, VLDisplayConfig::elementName)) {
        restoreParserLastDelegate();
        return;
    }
    const QString text = currentXmlStringValue();
    // The value is read as signed and converted, the counterpart of the signed form in which the
    // author's uid is written; the round trip gives back the same 64 bits.
    const auto number = [&] {
        return quint64(integerValue());
    };
    if (isElement(name, u"SaveVersion")) {
        m_saveVersion = number();
    } else if (isElement(name, u"GUID")) {
        // Goes through setGuid and not straight to the member, so that the working folder changes
        // along with the GUID.
        setGuid(text);
    } else if (isElement(name, u"LastParticipantUid")) {
        m_lastParticipantId = number();
    } else if (isElement(name, u"LastGroupUid")) {
        m_lastDistributionGroupId = number();
    } else if (isElement(name, u"LastMeetingUid")) {
        m_lastMeetingId = number();
    } else if (isElement(name, u"LastEntryUid")) {
        m_lastEntryId = number();
    } else if (isElement(name, u"LastAttachmentUid")) {
        m_lastAttachmentId = number();
    } else if (isElement(name, u"LastMeetingTypeUid")) {
        m_lastMeetingTypeId = number();
    } else if (isElement(name, u"Name")) {
        m_name = textValue();
    } else if (isElement(name, u"Indentifier")) {
        if (m_eventCalendar)
            m_eventCalendar->setIdentifier(textValue());
    } else if (isElement(name, u"IsAutoCal")) {
        if (m_eventCalendar)
            m_eventCalendar->setIsAutoCal(flagValue());
    } else if (isElement(name, u"CreationDate")) {
        m_created = dateValue();
    } else if (isElement(name, u"Author")) {
        m_authorUId = number();
    } else if (isElement(name, u"EntriesSortKey")) {
        m_displayConfig->configPerform().setEntriesSortKey(text);
    } else if (isElement(name, u"EntriesSortAscending")) {
        m_displayConfig->configPerform().setEntriesSortAscending(flagValue());
    } else if (isElement(name, u"ProposedFileName")) {
        m_proposedFileName = text;
    } else if (isElement(name, u"MeetingTypes")) {
        // readRecordEnd leaves the counter at no less than the highest uid in use; one more makes
        // it the next free number. Types up to 6 with a smaller stored counter give 7.
        if (!m_meetingTypes.isEmpty())
            ++m_lastMeetingTypeId;
    } else if (isElement(name, u"ParticipantsUids")) {
        appendPieces(m_participantUids, text);
    } else if (isElement(name, u"GroupUids")) {
        appendPieces(m_groupUids, text);
    } else if (isElement(name, u"MeetingUids")) {
        appendPieces(m_meetingUids, text);
    } else if (isElement(name, u"EntriesUids")) {
        appendPieces(m_entryUids, text);
    } else if (isElement(name, u"AttachmentsUids")) {
        appendPieces(m_attachmentUids, text);
    } else if (isElement(name, u"IconsUids")) {
        appendPieces(m_fileIconUids, text);
    } else if (isElement(name, u"Participants")) {
        restoreCounter(m_lastParticipantId, m_participants.empty());
        // The author's uid was read earlier, but the participant exists only now. In older
        // packages, whose participants lie in files of their own, loadOlderPackage makes this
        // step.
        if (m_authorUId != noAuthor)
            m_author = participantWithUID(m_authorUId);
    } else if (isElement(name, u"Groups")) {
        restoreCounter(m_lastDistributionGroupId, m_distributionGroups.empty());
    } else if (isElement(name, u"Meetings")) {
        restoreCounter(m_lastMeetingId, m_meetings.empty());
    } else if (isElement(name, u"Entries")) {
        restoreCounter(m_lastEntryId, m_entries.empty());
    }
}

// Puts a finished record where it belongs. This happens at the end of its element because uid and
// name, which serve as keys, are known only then.
void VLProject::readRecordEnd(const QString& name)
{
    if (auto info = std::dynamic_pointer_cast<KXPrintInfo>(m_currentRecord)) {
        m_reportConfigs[info->reportName()] = info;
    } else if (auto settings =
                   std::dynamic_pointer_cast<VLEntryFilterViewSettings>(m_currentRecord)) {
        // Settings without a filter name have no key to be found by and are dropped.
        if (!settings->filterName().isEmpty())
            m_standardFilterViewSettings[settings->filterName()] = settings;
    } else if (auto filter = std::dynamic_pointer_cast<VLMeetingEntryFilter>(m_currentRecord)) {
        m_customFilter.append(filter);
    } else if (auto type = std::dynamic_pointer_cast<VLMeetingType>(m_currentRecord)) {
        if (type->uid() == 0)
            return;
        // Two types with one uid could not be told apart, so the later one is renumbered. The loop
        // goes on because a number from the counter may itself be in use by a type already read.
        while (meetingTypeWithUID(type->uid()))
            type->setUid(nextMeetingTypeId());
        m_meetingTypes.append(type);
        m_lastMeetingTypeId = std::max(m_lastMeetingTypeId, type->uid());
    } else {
        quint64 uid = 0;
        if (auto participant = std::dynamic_pointer_cast<VLParticipant>(m_currentRecord);
            participant && isElement(name, VLParticipant::elementName)) {
            // Participants go through insertParticipant and not storeRecord, so that the name
            // index learns of them as well.
            insertParticipant(participant);
            uid = participant->uid();
        } else if (isElement(name, VLDistributionGroup::elementName)) {
            uid = storeRecord(m_distributionGroups, m_currentRecord);
            // Tells loadOlderPackage that the project text holds groups and needs its second pass;
            // m_hadEntries does the same for entries.
            m_hadGroups = true;
        } else if (isElement(name, VLMeeting::elementName)) {
            uid = storeRecord(m_meetings, m_currentRecord);
        } else if (isElement(name, VLMeetingEntry::elementName)) {
            uid = storeRecord(m_entries, m_currentRecord);
            m_hadEntries = true;
        }
        m_biggestId = std::max(m_biggestId, uid);
    }
}

// Makes the counter point past all uids just read, without lowering one that is already further
// on: with a highest uid of 9, a counter of 4 becomes 10 and one of 12 stays. An empty container
// starts again at 0.
void VLProject::restoreCounter(quint64& counter, bool empty)
{
    counter = empty ? 0 : std::max(counter, m_biggestId + 1);
}

// --- The package --------------------------------------------------------------------------

bool VLProject::isRecognisedProjectText(const QByteArray& data)
{
    QBuffer text;
    text.setData(data);
    text.open(QIODevice::ReadOnly);
    return isRecognisedProjectText(text);
}

// Decides from the start of the text whether this is a project: the namespace must appear in the
// head, in UTF-8 or UTF-16, and the first element must be Project. The device is left part-way
// through, so a full reading has to begin on a fresh one.
bool VLProject::isRecognisedProjectText(QIODevice& text)
{
    const QByteArray head = text.read(1000);
    // Both sides are compared in lower case, so the case in which the namespace was written does
    // not matter.
    const QString attribute = (u"xmlns=\""_s + namespaceUri).toLower();
    // A stateful decoder keeps a character cut at the end back instead of failing on it.
    const auto contains = [&](QStringConverter::Encoding encoding) {
        QStringDecoder decoder(encoding);
        const QString text = decoder.decode(head);
        return !decoder.hasError() && text.toLower().contains(attribute);
    };
    // The namespace might also stand in a comment or in some other document's text, so the root
    // element is checked too. The head is passed along because those bytes have already been taken
    // from the device.
    return (contains(QStringConverter::Utf8) || contains(QStringConverter::Utf16)) &&
           isElement(rootElementName(head, text), u"Project");
}

// Clears what a package is about to supply. Counters start from 0 so that numbers of the former
// content do not carry over. Report and standard filter settings are left, and serve as fallback
// for a file that has none.
void VLProject::resetForReading()
{
    m_authorUId = noAuthor;
    m_author.reset();
    m_lastEntryId = m_lastDistributionGroupId = m_lastParticipantId = 0;
    m_lastMeetingTypeId = m_lastMeetingId = 0;
    m_hadGroups = m_hadEntries = false;
    clearParticipants();
    m_distributionGroups.clear();
    m_meetingTypes.clear();
    m_meetings.clear();
    m_entries.clear();
    m_customFilter.clear();
}

bool VLProject::loadFromFileWrapper(const FileWrapper& root, KXError* error)
{
    const auto dataFile = root.child(projectDataFileName);
    // A missing data file and one that cannot be read within the size limit both end up as no
    // content, and are reported as a corrupt file below.
    const auto stored =
        dataFile ? dataFile->regularFileContents(maximumProjectDataSize) : std::nullopt;
    using CheckValue = kx::InflatingDevice::CheckValue;
    // Recognising reads only the text's head.
    const auto recognise = [](QIODevice& text) {
        return isRecognisedProjectText(text);
    };
    // Recognition comes before the reset, so a file that is no project at all leaves the present
    // content untouched.
    if (!stored || !readProjectText(*stored, CheckValue::Compared, recognise)) {
        KXError::report(error, corruptFileError());
        return false;
    }
    // The text is read as it is inflated again, never held whole, and checked whole beside the
    // reading, so that a damaged stream stops the parser early; the caller drops what was read
    // when the XML or the stream fails part-way.
    resetForReading();
    const auto read = [this](QIODevice& text) {
        VL_XMLParser parser(text);
        return readXmlRepresentation(parser);
    };
    if (!readProjectText(*stored, CheckValue::CheckedAlongside, read)) {
        KXError::report(error, corruptFileError());
        return false;
    }
    if (m_meetingTypes.isEmpty()) {
        // A default type of uid 0 would be dropped by the next reading.
        m_lastMeetingTypeId = std::max<quint64>(m_lastMeetingTypeId, 1);
        initMeetingTypes();
    }
    // The version was read by the pass above. Up to this one, participants and meetings lie in
    // separate files, so the project text alone is not the whole project.
    if (m_saveVersion <= lastFolderLayoutSaveVersion)
        return loadOlderPackage(root, *stored);
    if (const auto pictures = root.child(picturesFolderName); pictures && pictures->isDirectory())
        takePictures(*pictures);
    return true;
}

// Raises the counter but does not lower it, so it can be called with uids in any order.
void VLProject::raiseDistributionGroupCounterTo(quint64 uid)
{
    m_lastDistributionGroupId = std::max(m_lastDistributionGroupId, uid);
}

void VLProject::raiseEntryCounterTo(quint64 uid)
{
    m_lastEntryId = std::max(m_lastEntryId, uid);
}

namespace {

// Accepts compressed and plain record files alike: when the bytes do not inflate within the limit
// they are returned unchanged, and it is left to the parser to refuse them.
QByteArray inflatedOrPlain(const QByteArray& data)
{
    return kx::zlibDecompressed(data, VLProject::maximumProjectDataSize).value_or(data);
}

// Gives the participant its picture's bytes from the package, decoded only once it is shown.
void takePicture(const FileWrapper& pictures, VLParticipant& participant)
{
    // If the package has no such picture, the participant stays as it is.
    const auto file = pictures.child(participant.imageFileName());
    if (auto bytes = file ? file->regularFileContents() : std::nullopt) {
        // Read with room to grow, which kept bytes never use: about twice their size.
        bytes->squeeze();
        participant.setImageData(*bytes);
        // The picture has just come from the package, so it must not count as edited, or the next
        // save would encode and write it again.
        participant.setImageChanged(false);
    }
}

} // namespace

// Reads a folder of an older package in which each record has a file of its own. The record itself
// is the parser's delegate, and a file that is empty, unreadable or malformed is skipped without
// stopping the others.
template <class T>
void VLProject::loadRecordFiles(const FileWrapper& folder, Records<T>& records,
                                const FileWrapper* pictures)
{
    for (const QString& name : folder.childNames()) {
        const auto file = folder.child(name);
        if (FileSystem::pathExtension(name) != u"velmora_data"_s || !file->isRegularFile())
            continue;
        const auto contents = file->regularFileContents();
        if (!contents || contents->isEmpty())
            continue;
        auto record = std::make_shared<T>();
        record->setProject(this);
        VL_XMLParser parser(inflatedOrPlain(*contents));
        parser.setProject(this);
        parser.setDelegate(record.get());
        if (!parser.parse())
            continue;
        if constexpr (std::is_same_v<T, VLParticipant>) {
            if (pictures)
                takePicture(*pictures, *record);
        }
        // Insertion has to wait until the parser is done, since uid and display name come out of
        // the file.
        if constexpr (std::is_same_v<T, VLParticipant>)
            insertParticipant(record);
        else
            records[record->uid()] = record;
    }
}

// Completes the reading of a package whose participants and meetings are separate files.
// Participants are loaded first, so that they can be found while the meetings are read, and
// entries and groups come last because they depend on both.
bool VLProject::loadOlderPackage(const FileWrapper& root, const QByteArray& projectData)
{
    const auto pictures = root.child(picturesFolderName);
    if (const auto folder = root.child(u"participants"_s); folder && folder->isDirectory()) {
        loadRecordFiles(*folder, m_participants, pictures.get());
        // When participants were loaded, numbering continues one past the value read from the
        // project text; the meetings below are treated alike.
        if (!m_participants.empty())
            ++m_lastParticipantId;
        if (m_authorUId != noAuthor)
            m_author = participantWithUID(m_authorUId);
    }
    const auto meetings = root.child(u"meetings"_s);
    if (!meetings || !meetings->isDirectory())
        return true;
    loadRecordFiles(*meetings, m_meetings, nullptr);
    if (!m_meetings.empty())
        ++m_lastMeetingId;
    // The first pass met the entries and groups before the records in separate files were loaded.
    // The text is therefore read once more, this time with the helper as delegate.
    if (m_hadEntries || m_hadGroups) {
        VLDataLoaderHelper helper(this);
        const auto read = [this, &helper](QIODevice& text) {
            VL_XMLParser parser(text);
            parser.setProject(this);
            parser.setDelegate(&helper);
            return parser.parse();
        };
        // The stream was checked whole by the first pass.
        readProjectText(projectData, kx::InflatingDevice::CheckValue::CheckedBefore, read);
    }
    if (m_saveVersion <= lastPre15SaveVersion) {
        for (const auto& [uid, meeting] : m_meetings)
            upgradeVersion14Meeting(*meeting);
    }
    return true;
}

// Brings a meeting of an early format up to date: its invitation is made anew from the stored
// date, and its first minutes file becomes an attachment. A meeting without minutes, or whose
// minutes file is gone, gets no attachment.
void VLProject::upgradeVersion14Meeting(VLMeeting& meeting)
{
    if (meeting.pre15State() >= 2 && meeting.invitationDate().isValid()) {
        meeting.makeInvitation(meeting.invitationDate(), nullptr);
        // Conversion during loading is not an edit by the user, so the meeting does not count as
        // changed by it.
        meeting.setChanged(false);
    }
    if (meeting.meetingMinutes().isEmpty())
        return;
    const QFileInfo minutesFile(meeting.meetingMinutes().constFirst()->filePath());
    if (!minutesFile.exists())
        return;
    // The file's time as a wall-clock time, like every stored date.
    const QDateTime modified = kx::Clock::wallClockFromInstant(minutesFile.lastModified());
    const QString date =
        m_document
            ? m_document->stringFromDate(modified, VLDocumentServices::DateFormatter::ShortDate)
            : QString();
    // The short date may contain slashes, so the whole name is passed through makeValidFilename
    // after it has been put together. The outer call then fits it in among the meeting's
    // attachments.
    const QString title = meeting.getValidAttachmentFilenameExclude(
        kx::makeValidFilename(localized(u"DocumentTitleMeetingMinutes"_s) + u' ' + date +
                              u".pdf"_s),
        nullptr);
    auto attachment = VLAttachmentItem::create(&meeting, nextAttachmentId(),
                                               QUrl::fromLocalFile(minutesFile.filePath()));
    if (!attachment)
        return;
    attachment->setType(2);
    attachment->setState(0);
    attachment->setTitle(title);
    attachment->setChangeCount(meeting.meetingMinutesChangeCount());
    meeting.setLastMeetingMinutes(attachment);
    meeting.setMinutedDate(modified);
    meeting.attachments().append(attachment);
    // m_attachments may be changed here although the caller is iterating, because that loop runs
    // over m_meetings.
    m_attachments[attachment->uid()] = attachment;
}

// Gives report settings and participants their pictures from the package. Header and footer images
// are decoded at once, while participants get just the bytes. A picture that is missing or cannot
// be decoded as a header or footer leaves the present one in place.
void VLProject::takePictures(const FileWrapper& pictures)
{
    const auto imageNamed = [&pictures](const QString& name) -> QImage {
        const auto file = pictures.child(name);
        const auto bytes = file ? file->regularFileContents() : std::nullopt;
        return bytes ? QImage::fromData(*bytes) : QImage();
    };
    for (const auto& [report, info] : m_reportConfigs) {
        if (const QImage header = imageNamed(info->headerImageFileName()); !header.isNull()) {
            info->setHeaderImage(header);
            info->setHeaderImageChanged(false);
        }
        if (const QImage footer = imageNamed(info->footerImageFileName()); !footer.isNull()) {
            info->setFooterImage(footer);
            info->setFooterImageChanged(false);
        }
    }
    for (const auto& [uid, participant] : m_participants)
        takePicture(pictures, *participant);
}

// What one save passes between the project and the step that keeps removed files; both hold it
// through a shared pointer. The lists here and m_attachmentsOfRemovedFiles run in parallel, so one
// index means the same file in all three.
struct VLProject::RemovedFiles
{
    QList<VLAttachmentItem::FileToKeep> files;
    // Written by the step, one a file: null when it was kept.
    QList<KXError> failures;
};

// Brings the package's file tree up to date in memory; the disk is written later by someone else.
// With complete set, the participants' pictures are all put in anew and not just the changed ones.
void VLProject::saveToFileWrapper(FileWrapper& root, bool complete)
{
    // The written package leaves out the files of removed records, which undo can bring back.
    m_attachmentsOfRemovedFiles.clear();
    m_removedFiles = std::make_shared<RemovedFiles>();
    for (const auto& [uid, attachment] : m_deletedAttachments) {
        if (const auto file = attachment->fileToKeep()) {
            // Record and file are added together or not at all, which keeps the two lists at equal
            // indexes.
            m_attachmentsOfRemovedFiles << attachment;
            m_removedFiles->files << *file;
        }
    }
    // Must come before the XML is made, which contains the display settings.
    updateDisplayConfig();
    // The proposed name is left out of the file, and forgotten once the package is written.
    const QString proposedFileName = std::exchange(m_proposedFileName, QString());
    // The pieces go into the buffers the last save used, so that the text of a large project
    // lands in memory this thread has touched before instead of fresh pages.
    qsizetype pieces = 0;
    // Each finished piece is exchanged for a buffer of the previous save, or for an empty string
    // where that save had fewer pieces. The writer then goes on filling the buffer it received.
    writeXmlInPieces(m_xmlSpareBuffer, [&](QString& piece) {
        if (pieces == m_xmlBuffers.size())
            m_xmlBuffers.append(QString());
        std::swap(piece, m_xmlBuffers[pieces++]);
    });
    // A project that has become shorter needs fewer pieces; the surplus ones still hold old text
    // and must not be written after the new end.
    m_xmlBuffers.resize(pieces);
    // The copy is cheap, because Qt shares the data until one side changes it. The function below
    // keeps this text as it is now, even if another save fills m_xmlBuffers before it runs.
    const QList<QString> xml = m_xmlBuffers;
    m_proposedFileName = proposedFileName;

    // Removed before the new file is added, so that the name is free and the tree has one data
    // file.
    root.removeChild(projectDataFileName);
    // Compressing is left to whoever writes the package, which may be a worker thread.
    auto data = FileWrapper::regularFileMadeBy(
        [xml](KXError* error) { return compressedProjectData(xml, error); });
    data->setPreferredFilename(projectDataFileName);
    root.addChild(data);
    auto pictures = root.child(picturesFolderName);
    if (!pictures || !pictures->isDirectory()) {
        pictures = FileWrapper::directory();
        pictures->setPreferredFilename(picturesFolderName);
        root.addChild(pictures);
    }
    for (const auto& [uid, participant] : m_deletedParticipants)
        pictures->removeChild(participant->imageFileName());
    // Puts a picture under the name in place of an earlier one. Empty bytes just remove it, which
    // is how a cleared image leaves the package.
    const auto replacePicture = [&pictures](const QString& name, const QByteArray& bytes) {
        pictures->removeChild(name);
        if (bytes.isEmpty())
            return;
        auto file = FileWrapper::regularFileWithContents(bytes);
        file->setPreferredFilename(name);
        pictures->addChild(file);
    };
    for (const auto& [report, info] : m_reportConfigs) {
        if (info->headerImageChanged())
            replacePicture(info->headerImageFileName(), info->headerImage().isNull()
                                                            ? QByteArray()
                                                            : kx::pngData(info->headerImage()));
        if (info->footerImageChanged())
            replacePicture(info->footerImageFileName(), info->footerImage().isNull()
                                                            ? QByteArray()
                                                            : kx::pngData(info->footerImage()));
    }
    for (const auto& [uid, participant] : m_participants) {
        const QString name = participant->imageFileName();
        // A picture missing from the package (a removal undone after a save) is written too.
        const bool missing = participant->hasImage() && !pictures->child(name);
        // A picture is written when all are asked for, when it was changed or when the package
        // lacks it. An unchanged one already in the tree is skipped, which spares decoding it and
        // compressing it again.
        if (!complete && !participant->imageChanged() && !missing)
            continue;
        replacePicture(name, participant->image().isNull()
                                 ? QByteArray()
                                 : kx::jpgDataWithCompression(participant->image(), 0.85));
        // The tree holds the picture now; whichever save writes the tree writes it.
        participant->setImageChanged(false);
    }
    // A copy of what this save takes into account. Records deleted while the package is being
    // written are not in it, so packageWasWritten can tell them apart.
    m_deletionsBeingSaved = {m_deletedParticipants, m_deletedAttachments};
}

// Returns the step that keeps the files of removed attachments, to be run by whoever writes the
// package. It holds the shared lists and not the project. The function is empty when there is
// nothing to keep, so it has to be tested before it is called.
std::function<void()> VLProject::keepingRemovedFiles() const
{
    if (!m_removedFiles || m_removedFiles->files.isEmpty())
        return {};
    return [removed = m_removedFiles] {
        for (const VLAttachmentItem::FileToKeep& file : removed->files) {
            KXError failure;
            VLAttachmentItem::keepFile(file, &failure);
            // An entry is added for a success too, as a null error, or the results would no longer
            // line up with the files.
            removed->failures << failure;
        }
    };
}

// Takes up the outcome of the step and returns the titles of attachments whose files could not be
// kept; reason receives the message of the first failure only. The lists are cleared at the end,
// so a second call finds nothing to do.
QStringList VLProject::removedFilesWereKept(QString* reason)
{
    QStringList lost;
    // Without the step's outcome (it did not run), the records stay as they were.
    const qsizetype done = m_removedFiles ? m_removedFiles->failures.size() : 0;
    for (qsizetype index = 0; index < done; ++index) {
        const auto& attachment = m_attachmentsOfRemovedFiles[index];
        const KXError& failure = m_removedFiles->failures[index];
        if (!failure.isNull()) {
            if (lost.isEmpty() && reason)
                *reason = failure.localizedDescription();
            lost << attachment->title();
            continue;
        }
        attachment->fileWasKept(m_removedFiles->files[index]);
        // Undo may have brought the record back while the package was written.
        if (m_document && attachmentWithUid(attachment->uid()) == attachment)
            putFileWrapperIntoPackage(*attachment);
    }
    m_attachmentsOfRemovedFiles.clear();
    m_removedFiles.reset();
    return lost;
}

// Settles the state after a successful write: written attachments and the project count as
// unchanged, and the deletions that this save covered are forgotten. It is not meant for a failed
// save, whose deletions and proposed name are still needed.
void VLProject::packageWasWritten(const QSet<const FileWrapper*>& writtenFiles)
{
    m_proposedFileName.clear();
    for (const auto& [uid, attachment] : m_attachments) {
        // Files are matched by wrapper object. An attachment that was added or given another file
        // during the writing is not in the set and keeps its changed marks for the next save.
        if (!writtenFiles.contains(attachment->fileWrapper().get()))
            continue;
        attachment->setFileChanged(false);
        attachment->setChanged(false);
    }
    // Records removed while the package was being written are forgotten by the next save.
    forgetRecords(m_deletedParticipants, m_deletionsBeingSaved.participants);
    forgetRecords(m_deletedAttachments, m_deletionsBeingSaved.attachments);
    // Lets go of the copied lists, which would otherwise keep the deleted records alive until the
    // next save.
    m_deletionsBeingSaved = {};
    setChanged(false);
}
