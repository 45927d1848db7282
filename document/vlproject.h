#pragma once

#include "model/vldataobject.h"
#include "model/vlparticipantnameindex.h"
#include "model/vlprojectservices.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class DocumentWindowController;
class EventStore;
class FileWrapper;
class KXError;
class KXPrintView;
class KXPrintInfo;
class PrintInfoDocument;
class QIODevice;
class SessionFolder;
class VLDisplayConfig;
class VLDistributionGroup;
class VLEntryFilterViewSettings;
class VLEventCalendar;
class VLMeetingEntryFilter;
class VLStucturedFile;

// The root of one project's data: every record in collections keyed by uid, the identifier
// counters, the lookups and unique names, the report settings, the calendar link and the
// default content of a new project. It reads and writes the package's project data.
class VLProject : public VLDataObject, public VLProjectServices
{
public:
    static const QString packageType;
    static const QString namespaceUri;
    static const QString projectDataFileName;
    static const QString picturesFolderName;
    static const QString attachmentsFolderName;
    static constexpr quint64 currentSaveVersion = 30;
    // Packages up to these versions keep records in folders, or carry version 14 states.
    static constexpr quint64 lastFolderLayoutSaveVersion = 29;
    static constexpr quint64 lastPre15SaveVersion = 14;
    static constexpr quint64 noAuthor = 9223372036854775807ULL;
    // No real project comes near this much project text; a package whose project data
    // holds or inflates to more is refused as damaged.
    static constexpr qsizetype maximumProjectDataSize = qsizetype(256) << 20;
    static const QString errorDomain;
    // The setting that shows the send sheet before every SMTP delivery.
    static const QString alwaysPreviewDocumentsKey;
    static constexpr int corruptFileErrorCode = 2;
    // The column keys of the entries' CSV export, in order.
    static const QStringList csvKeys;
    // The user defaults that resetWorkspace() restores, in order.
    static const QStringList workspaceDefaultsKeys;

    template <class T> using Records = std::map<quint64, std::shared_ptr<T>>;

    // A new project with the default meeting types, templates and report settings. The
    // documents may be null for a project without a document.
    VLProject(VLDocumentServices* document, PrintInfoDocument* printInfoDocument);
    ~VLProject() override;
    VLProject(const VLProject&) = delete;
    VLProject& operator=(const VLProject&) = delete;

    // Removes the working attachments folder and lets go of the session folders, which go
    // once no mail uses them any more.
    void doCleanup();
    // Leaves the working attachments folder in place when this project goes: another
    // project of the same identity works in it.
    void releaseAttachmentsFolder() { m_attachmentsFolder.clear(); }
    void cleanUpAttachments();
    void cleanUpSessions();
    // A new private folder for temporary files of this project, held until the clean-up;
    // null on failure.
    std::shared_ptr<const SessionFolder> createNewSessionDir(KXError* error);
    void removeSessionDir(const QString& path);
    QStringList sessionDirs() const;

    // Identifier counters: each returns the next identifier and counts on. nextEntryId()
    // answers the highest live entry uid plus one (0 without entries).
    quint64 nextParticipantId() { return m_lastParticipantId++; }
    quint64 nextDistributionGroupId() { return m_lastDistributionGroupId++; }
    quint64 nextMeetingTypeId() { return m_lastMeetingTypeId++; }
    quint64 nextMeetingId() override { return m_lastMeetingId++; }
    quint64 nextAttachmentId() override { return m_lastAttachmentId++; }
    quint64 nextEntryId() const override;

    quint64 lastParticipantId() const { return m_lastParticipantId; }
    quint64 lastDistributionGroupId() const { return m_lastDistributionGroupId; }
    quint64 lastMeetingTypeId() const { return m_lastMeetingTypeId; }
    quint64 lastMeetingId() const { return m_lastMeetingId; }
    quint64 lastAttachmentId() const { return m_lastAttachmentId; }
    quint64 lastEntryId() const { return m_lastEntryId; }

    // Reading older packages: a counter raised to at least the uid, or moved on by one.
    void raiseDistributionGroupCounterTo(quint64 uid);
    void raiseEntryCounterTo(quint64 uid);
    void countOnDistributionGroupCounter() { ++m_lastDistributionGroupId; }
    void countOnEntryCounter() { ++m_lastEntryId; }

    // Collections; callers add and remove through them, but for the participants, which
    // come and go through insertParticipant() and eraseParticipant() so that the project
    // keeps finding them by display name.
    const Records<VLParticipant>& participants() const { return m_participants; }
    // Takes the participant in under its uid, in place of one of the same uid; it belongs
    // to this project from then on.
    void insertParticipant(const std::shared_ptr<VLParticipant>& participant);
    // Takes the participant out; nothing happens to a participant the project does not hold.
    void eraseParticipant(const VLParticipant& participant);
    Records<VLParticipant>& deletedParticipants() { return m_deletedParticipants; }
    Records<VLDistributionGroup>& distributionGroups() { return m_distributionGroups; }
    Records<VLDistributionGroup>& deletedDistributionGroups()
    {
        return m_deletedDistributionGroups;
    }
    QList<std::shared_ptr<VLMeetingType>>& meetingTypes() { return m_meetingTypes; }
    Records<VLMeeting>& meetings() { return m_meetings; }
    Records<VLMeeting>& deletedMeetings() { return m_deletedMeetings; }
    Records<VLMeetingEntry>& entries() { return m_entries; }
    Records<VLMeetingEntry>& deletedEntries() { return m_deletedEntries; }
    Records<VLAttachmentItem>& attachments() { return m_attachments; }
    Records<VLAttachmentItem>& deletedAttachments() { return m_deletedAttachments; }
    QHash<QString, QImage>& fileIcons() { return m_fileIcons; }
    QList<std::shared_ptr<VLMeetingEntryFilter>>& customFilter() { return m_customFilter; }
    std::map<QString, std::shared_ptr<VLEntryFilterViewSettings>>& standardFilterViewSettings()
    {
        return m_standardFilterViewSettings;
    }

    // Lookups; texts match without regard to case and a null text never matches.
    std::shared_ptr<VLParticipant> participantWithUID(quint64 uid) const override;
    std::shared_ptr<VLParticipant> participantWithDisplayName(const QString& name) const;
    bool participantWithDisplayNameExclude(const QString& displayName,
                                           const VLParticipant* exclude) const override;
    void participantDisplayNameDidChange(const VLParticipant& participant,
                                         const QString& formerName) override;
    std::shared_ptr<VLMeetingType> meetingTypeWithUID(quint64 uid) const override;
    bool meetingTypeWithNameExclude(const QString& name,
                                    const VLMeetingType* exclude) const override;
    QList<std::shared_ptr<VLMeetingType>> meetingTypesAtIndexes(QList<qsizetype> indexes) const;
    std::shared_ptr<VLMeeting> meetingWithUID(quint64 uid) const override;
    std::shared_ptr<VLMeeting> meetingWithDisplayName(const QString& name) const;
    bool meetingWithDisplayNameExclude(const QString& name, const VLMeeting* exclude) const;
    std::shared_ptr<VLMeeting> activeMeetingWithNameExclude(const QString& name,
                                                            const VLMeeting* exclude) const;
    QList<std::shared_ptr<VLMeeting>> meetingsActive() const;
    qsizetype meetingsCount() const;
    qsizetype templatesCount() const;
    QList<std::shared_ptr<VLMeetingEntry>> entriesForMeeting(const VLMeeting& meeting) const;
    std::shared_ptr<VLMeetingEntry> entryWithUID(quint64 uid) const override;
    std::shared_ptr<VLAttachmentItem> attachmentWithUid(quint64 uid) const;
    std::shared_ptr<VLAttachmentItem>
    attachmentWithFileNameExclude(const QString& fileName, const VLAttachmentItem* exclude) const;
    std::shared_ptr<VLMeetingEntryFilter>
    customFilterWithNameExclude(const QString& name, const VLMeetingEntryFilter* exclude) const;
    // The view settings of a standard smart list, or null.
    std::shared_ptr<VLEntryFilterViewSettings>
    standardFilterViewSettings(const QString& filterName) const;
    // Used: an entry's responsible or excluded participant, a meeting's participant or an
    // agenda item's responsible.
    bool isParticipantInUse(const VLParticipant& participant) const override;
    // Every participant in use, gathered in one pass over the entries and meetings.
    QSet<const VLParticipant*> participantsInUse() const;

    // The name, or the name followed by " 2", " 3", ... that no other record has.
    QString getValidMeetingNameExclude(const QString& name, const VLMeeting* exclude) const;
    QString getValidFilterNameExclude(const QString& name,
                                      const VLMeetingEntryFilter* exclude) const;
    // Titles for as many new entries, each the name or the name followed by " 2", " 3", ...
    // that no entry and no title before it has, ignoring case. The titles in use are read
    // once, and a name's numbers go on from the last one given.
    QStringList validNewEntryNames(const QStringList& names) const;

    // The attachments registry, with the package's "attachments" wrapper of the document.
    void addAttachment(const std::shared_ptr<VLAttachmentItem>& attachment) override;
    void removeAttachment(const VLAttachmentItem& attachment) override;
    // The cached icon of a file type; a leading "." is ignored.
    QImage imageForFileType(const QString& fileType) const override;

    // Report settings by report name.
    void setPrintInfoForReport(const KXPrintInfo& printInfo, const QString& reportName);
    std::shared_ptr<KXPrintInfo> printInfoForReport(const QString& reportName) const;
    const std::map<QString, std::shared_ptr<KXPrintInfo>>& reportConfigs() const
    {
        return m_reportConfigs;
    }

    // A sample archived meeting outside the project, for previewing report layouts.
    std::shared_ptr<VLMeeting> demoMeeting();
    // A new view of the named report ("VLReportInvitation", "VLReportMeetingMinutes",
    // "VLReportMeetingEntries") over the project alone or over one of its meetings, laid out
    // with the stored settings; null for other names and while no reports are installed.
    std::shared_ptr<KXPrintView> printViewForReport(const QString& reportName);
    std::shared_ptr<KXPrintView>
    printViewForReportAndMeeting(const QString& reportName,
                                 const std::shared_ptr<VLMeeting>& meeting);

    void initMeetingTypes();
    void initMeetingTemplates();

    // Project properties by key ("name", "created", "author", "proposedFileName"); setting
    // "name" renames a calendar that follows the project.
    QVariant valueForKey(const QString& key) const;
    void setValueForKey(const QVariant& value, const QString& key);

    // The calendar store; the application's shared one unless replaced.
    void setEventStore(EventStore* store) { m_eventStore = store; }
    // Gives the linked calendar the project's name when it follows the project.
    void updateCalendarName();
    // After the participants sort preference changed: every meeting re-sorts its participants
    // and its documents go out of date.
    void participantsSortOrderDidChange();

    // The window that shows the project's document; null while there is none.
    void setWindowController(DocumentWindowController* controller)
    {
        m_windowController = controller;
    }
    VLDisplayConfig& displayConfig() { return *m_displayConfig; }
    // Takes the window's current workspace and layout into the display configuration.
    void updateDisplayConfig();
    // The window's layout becomes the user's default layout.
    void saveWorkspace();
    // Copies the registered values of the workspace layout keys into the user defaults and
    // starts a display configuration from them.
    void resetWorkspace();
    // Writes the entries as CSV text to the path; false with the error when it fails.
    bool exportEntriesToCsv(const QList<std::shared_ptr<VLMeetingEntry>>& entries,
                            const QString& path, KXError* error) const;

    // Plain properties.
    VLDocumentServices* document() const override { return m_document; }
    quint64 saveVersion() const override { return m_saveVersion; }
    void setSaveVersion(quint64 version) { m_saveVersion = version; }
    QString guid() const override { return m_guid; }
    // Keeps the text; the working folder's name comes from it only when it is a valid GUID.
    void setGuid(const QString& guid);
    QString name() const override { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString proposedFileName() const { return m_proposedFileName; }
    void setProposedFileName(const QString& name) { m_proposedFileName = name; }
    // The link stays as read even when this machine's store has no such calendar (a project
    // from a colleague): every look-up then finds nothing, so nothing is written to it.
    VLEventCalendar* eventCalendar() const { return m_eventCalendar.get(); }
    void setEventCalendar(std::unique_ptr<VLEventCalendar> calendar);
    QString eventCalendarIdentifier() const override;
    QDateTime created() const { return m_created; }
    void setCreated(const QDateTime& created) { m_created = created; }
    std::shared_ptr<VLParticipant> author() const override { return m_author; }
    void setAuthor(std::shared_ptr<VLParticipant> author) { m_author = std::move(author); }
    quint64 authorUId() const { return m_authorUId; }
    bool alwaysPreviewDocuments() const;
    bool sendInvitations() const;
    bool sendMeetingMinutes() const;
    QString attachmentsFolder() const override { return m_attachmentsFolder; }
    bool hadEntries() const { return m_hadEntries; }
    bool hadGroups() const { return m_hadGroups; }
    const QStringList& fileIconUids() const { return m_fileIconUids; }

    // The project XML and its reading chain. writeXmlInPieces() hands the text over in pieces
    // of about a mebibyte that end between records.
    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    // Each piece is written into the buffer, which keeps its memory from piece to piece; the
    // consumer may keep a piece by swapping in a buffer of its own for the next one.
    void writeXmlInPieces(QString& buffer, const std::function<void(QString&)>& consume) const;
    bool loadXmlRepresentationFromData(const QByteArray& data, KXError* error);
    void xmlParserDidStartElement(const QString& elementName) override;
    void xmlParserDidEndElement(const QString& elementName) override;

    // Puts the project data and the pictures into the package's root wrapper. The project XML
    // is made now; its compression is left to whoever writes the package, on any thread. The
    // files of removed attachments, which the package leaves out, are listed for the writer to
    // keep first (keepingRemovedFiles()).
    void saveToFileWrapper(FileWrapper& root, bool complete);
    // The step the package's writer runs before it writes the package saveToFileWrapper() made,
    // on its own thread: it keeps the listed files in the working folder, so that undo can bring
    // their records back. It uses only what it holds.
    std::function<void()> keepingRemovedFiles() const;
    // Once that step ran: each removed record whose file was kept reads it in the working
    // folder. Answers the titles of those whose files could not be kept, which undoing their
    // removal cannot bring back, and why the first one could not.
    QStringList removedFilesWereKept(QString* reason);
    // After the package has been written to disk: the attachments whose files are among the
    // written ones live in the package now, and the records removed before the save are
    // forgotten.
    void packageWasWritten(const QSet<const FileWrapper*>& writtenFiles);
    bool loadFromFileWrapper(const FileWrapper& root, KXError* error);

    // True when the first 1000 bytes of the project text carry the project namespace and its
    // root element is Project. The device form reads from where the device stands only as far
    // as the root element.
    static bool isRecognisedProjectText(const QByteArray& data);
    static bool isRecognisedProjectText(QIODevice& text);

    // The import of a project file of the older single-file format (vlprojectlegacy.cpp):
    // fills the project from the store, writes the attachment files into the working folder
    // and closes the store. False with error 2 when the file holds no project data (a damaged
    // or empty file), else with error 101 when it fails.
    bool loadFromStucturedFile(VLStucturedFile& store, KXError* error);
    // Reads the project text of such a file, repairing the report texts of versions 19 and
    // older first. Throws VLSaveDataException when the text has no save version.
    bool loadXmlRepresentationFromXmlString(QString text);
    // The repair steps: the text of the first element of the tag at or after the offset is
    // escaped, or wrapped as CDATA; each returns where the next step starts.
    static qsizetype checkReportConfigText(QString& text, const QString& tag, qsizetype offset);
    static qsizetype checkReportConfigCData(QString& text, const QString& tag, qsizetype offset);
    // The store while an import runs; null otherwise.
    VLStucturedFile* stucturedFile() const { return m_stucturedFile; }

private:
    // Error 2: a project file that lacks its project data or whose project data cannot be read.
    static KXError corruptFileError();
    void resetForReading();
    void clearParticipants();
    // True when the participant itself, not only one of its uid, is the project's.
    bool holdsParticipant(const VLParticipant& participant) const;
    // Reads the project XML with the project as the parser's delegate; true when it parsed.
    bool readXmlRepresentation(VL_XMLParser& parser);
    void addDefaultReportConfigs();
    void addDefaultFilterViewSettings();
    void restoreCounter(quint64& counter, bool empty);
    void readRecordEnd(const QString& elementName);
    void takePictures(const FileWrapper& pictures);
    // The records an older package keeps in folders; the project data as stored is read again
    // for the entries and groups.
    bool loadOlderPackage(const FileWrapper& root, const QByteArray& projectData);
    template <class T>
    void loadRecordFiles(const FileWrapper& folder, Records<T>& records,
                         const FileWrapper* pictures);
    void upgradeVersion14Meeting(VLMeeting& meeting);
    bool loadStucturedFileContents(VLStucturedFile& store, const QString& projectText);
    void clearStucturedFileUidLists();
    void exportAttachmentFromStucturedFile(VLAttachmentItem& attachment);
    // Makes the attachment's wrapper the package's file of its name.
    void putFileWrapperIntoPackage(const VLAttachmentItem& attachment);
    template <class T> std::shared_ptr<T> firstMatching(const Records<T>& records, auto test) const;

    VLDocumentServices* m_document = nullptr;
    PrintInfoDocument* m_printInfoDocument = nullptr;
    DocumentWindowController* m_windowController = nullptr;
    EventStore* m_eventStore = nullptr;
    // Lets store completions see whether the project still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    VLStucturedFile* m_stucturedFile = nullptr;
    quint64 m_authorUId = noAuthor;
    bool m_hadEntries = false;
    bool m_hadGroups = false;
    QString m_proposedFileName;
    QStringList m_participantUids, m_groupUids, m_meetingUids, m_entryUids, m_attachmentUids;
    QStringList m_fileIconUids;
    QList<std::shared_ptr<const SessionFolder>> m_sessionDirs;
    quint64 m_biggestId = 0;
    // Moved on by nextEntryId(), which the records' interface declares const.
    mutable quint64 m_lastEntryId = 0;
    quint64 m_lastDistributionGroupId = 0;
    quint64 m_lastParticipantId = 0;
    quint64 m_lastMeetingTypeId = 1;
    quint64 m_lastMeetingId = 0;
    quint64 m_lastAttachmentId = 0;
    quint64 m_saveVersion = 0;
    QString m_guid;
    QString m_name;
    std::unique_ptr<VLEventCalendar> m_eventCalendar;
    QDateTime m_created;
    std::shared_ptr<VLParticipant> m_author;
    QString m_attachmentsFolder;
    std::unique_ptr<VLDisplayConfig> m_displayConfig;
    mutable QHash<QString, QImage> m_fileIcons;
    Records<VLParticipant> m_participants, m_deletedParticipants;
    // The participants of m_participants by display name.
    VLParticipantNameIndex m_participantNames;
    Records<VLDistributionGroup> m_distributionGroups, m_deletedDistributionGroups;
    QList<std::shared_ptr<VLMeetingType>> m_meetingTypes;
    Records<VLMeeting> m_meetings, m_deletedMeetings;
    Records<VLMeetingEntry> m_entries, m_deletedEntries;
    Records<VLAttachmentItem> m_attachments, m_deletedAttachments;
    std::map<QString, std::shared_ptr<KXPrintInfo>> m_reportConfigs;
    QList<std::shared_ptr<VLMeetingEntryFilter>> m_customFilter;
    std::map<QString, std::shared_ptr<VLEntryFilterViewSettings>> m_standardFilterViewSettings;

    // The removed records a save left out of its package, forgotten once it is written.
    struct Deletions
    {
        Records<VLParticipant> participants;
        Records<VLAttachmentItem> attachments;
    };
    Deletions m_deletionsBeingSaved;
    // The files of removed attachments that the package being written leaves out: their
    // records, and the paths and outcomes the writer's step shares.
    struct RemovedFiles;
    QList<std::shared_ptr<VLAttachmentItem>> m_attachmentsOfRemovedFiles;
    std::shared_ptr<RemovedFiles> m_removedFiles;
    // The pieces of the last save's project XML and the buffer left over; the next save
    // writes into them again.
    QList<QString> m_xmlBuffers;
    QString m_xmlSpareBuffer;

    // The record being read and its element.
    std::shared_ptr<VLDataObject> m_currentRecord;
    QString m_currentRecordElement;
};
