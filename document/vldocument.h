#pragma once

#include "document/documentbase.h"
#include "document/documentdateformatter.h"
#include "document/documentnumberformatter.h"
#include "document/vlproject.h"
#include "model/vlmeeting.h"
#include "model/vlprojectservices.h"
#include "reportsettings/printinfodocument.h"
#include "undo/dvundomanagerdelegate.h"

#include <QList>
#include <QPageLayout>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <utility>

class DocumentController;
class DocumentWindowController;
class VLDataObject;
class VLMeetingAgendaItem;
class VLMeetingObjective;
class VLMeetingParticipant;
class VLAttachmentItem;
class VLEntryFilterViewSettings;
class VLEntryMeetingLink;
class VLMeetingEntry;
class VLMeetingEntryFilter;
class VLViewConfigPerform;
class VLDistributionGroup;
class VLMeetingType;
class VLParticipant;
struct VLResource;

// The document of one project: it owns the project and its package, answers the records'
// questions (formatters, attachments folder, change count), carries the window's view state
// through undo and redo, and runs every change operation through the same steps.
class VLDocument : public DocumentBase,
                   public VLDocumentServices,
                   public PrintInfoDocument,
                   public DVUndoManagerDelegate
{
    Q_OBJECT

public:
    static const QString legacyType;
    static const QString packageExtension;
    static const QString legacyExtension;
    static constexpr double printMargin = 28.3464566929134;

    using WindowControllerFactory =
        std::function<std::unique_ptr<DocumentWindowController>(VLDocument&)>;
    // Installed by the application shell; makeWindowControllers() uses it.
    static void setWindowControllerFactory(WindowControllerFactory factory);
    // Packages open as themselves; legacy files open as untitled package documents.
    static void registerTypes(DocumentController& controller);

    VLDocument();
    ~VLDocument() override;

    VLProject* project() const override { return m_project.get(); }
    FileWrapper* documentFileWrapper() const { return m_documentFileWrapper.get(); }
    QList<std::shared_ptr<VLDataObject>>& currentDraggedItems() { return m_currentDraggedItems; }

    // Names and the window.
    QString displayName() const override;
    // The name a save dialog proposes: the project's proposed name in place of a name that
    // begins with the default name of new documents.
    QString proposedSaveName(const QString& nameField) const;
    void makeWindowControllers();
    DocumentWindowController* controller() const { return m_controller.get(); }
    void commitPendingEdits() override;
    void saveWorkspace();
    void resetWorkspace();

    // The formatters the records and views share.
    const DocumentDateFormatter& longLongDateFormatter() const { return m_longLongDate; }
    const DocumentDateFormatter& longDateFormatter() const { return m_longDate; }
    const DocumentDateFormatter& shortDateFormatter() const { return m_shortDate; }
    const DocumentDateFormatter& timeFormatter() const { return m_time; }
    const DocumentDateFormatter& longLongSystemDateFormatter() const
    {
        return m_longLongSystemDate;
    }
    const DocumentDateFormatter& longSystemDateFormatter() const { return m_longSystemDate; }
    const DocumentDateFormatter& shortSystemDateFormatter() const { return m_shortSystemDate; }
    const DocumentDateFormatter& systemTimeFormatter() const { return m_systemTime; }
    const DocumentNumberFormatter& integerNumberFormatter() const { return m_integerNumber; }
    const DocumentNumberFormatter& dezimalNumberFormatter() const { return m_dezimalNumber; }
    const DocumentNumberFormatter& percentNumberFormatter() const { return m_percentNumber; }
    const DocumentNumberFormatter& metricNumberFormatter() const { return m_metricNumber; }

    // The attachment's bytes from the legacy file the document was read from; false without
    // an error for a package document or an untitled one.
    bool exportAttachmentWithUid(quint64 uid, const QString& filePath, KXError* error);

    // Undo and view state.
    using DocumentBase::undoManager;
    DVUndoManager& undoManager() override { return DocumentBase::undoManager(); }
    // True while the undo manager undoes or redoes, whether or not the group carries a view
    // state.
    bool isUndo() const override;
    bool shouldRegisterViewState() const { return m_shouldRegisterViewState; }
    void setShouldRegisterViewState(bool should) { m_shouldRegisterViewState = should; }
    // Registers an undo task that gives the window its present view state back.
    void registerViewState();
    bool disableNotify() const { return m_disableNotify; }
    void setDisableNotify(bool disable) { m_disableNotify = disable; }
    // VLChangeBatch opens and closes its batches here. While one is open, the participants of
    // a meeting are sorted once, when the outermost batch closes, however many were added.
    void beginChangeBatch() { ++m_openChangeBatches; }
    void endChangeBatch();
    // Sorts the meeting's participants now, or when the outermost open change batch closes.
    void sortParticipantsOfMeeting(VLMeeting& meeting);

    // The steps of every change operation. The caller has gathered what the inverse needs;
    // the inverse is registered, the change applied (model, changed flags, counts), and the
    // notification posted with the document as object unless notifications are off.
    struct Change
    {
        QString operation;
        std::function<void()> inverse;
        std::function<void()> apply;
        QString notification;
        QVariantMap userInfo;
    };
    void performChange(const Change& change);
    // User information from (key, value) pairs in order, ending before the first invalid
    // value; nullMarker() stands for a value that is present but null.
    static QVariantMap changeUserInfo(std::initializer_list<std::pair<QString, QVariant>> entries);
    static QVariant nullMarker();

    // Project, report settings, distribution groups, participants and meeting types.
    void changeProjectValueForKey(const QVariant& value, const QString& key);
    void changeProjectPrintInfo(const KXPrintInfo& printInfo);
    void addDistributionGroup(const std::shared_ptr<VLDistributionGroup>& group);
    void removeDistributionGroup(const std::shared_ptr<VLDistributionGroup>& group);
    void changeDistributionGroupValueForKey(const std::shared_ptr<VLDistributionGroup>& group,
                                            const QVariant& value, const QString& key);
    void
    addParticipantsToDistributionGroup(const QList<std::shared_ptr<VLParticipant>>& participants,
                                       const std::shared_ptr<VLDistributionGroup>& group);
    void removeParticipantsFromDistributionGroup(
        const QList<std::shared_ptr<VLParticipant>>& participants,
        const std::shared_ptr<VLDistributionGroup>& group);
    void addParticipant(const std::shared_ptr<VLParticipant>& participant);
    // Clears the author and leaves every group first, each as its own change.
    void removeParticipant(const std::shared_ptr<VLParticipant>& participant);
    void changeParticipantValueForKey(const std::shared_ptr<VLParticipant>& participant,
                                      const QVariant& value, const QString& key);
    void updateParticipantWithResource(const std::shared_ptr<VLParticipant>& participant,
                                       const VLResource& resource);
    void undoUpdateParticipantWithParticipant(const std::shared_ptr<VLParticipant>& participant,
                                              const std::shared_ptr<VLParticipant>& saved);
    void addMeetingType(const std::shared_ptr<VLMeetingType>& meetingType);
    void insertMeetingTypeAtIndex(const std::shared_ptr<VLMeetingType>& meetingType,
                                  qsizetype index);
    void removeMeetingType(const std::shared_ptr<VLMeetingType>& meetingType);
    void removeMeetingTypeAtIndex(qsizetype index);
    void moveMeetingTypeAtIndexToIndex(qsizetype from, qsizetype to);
    // Undone by giving the whole list back.
    void moveMeetingTypesAtIndexesToIndex(const QList<qsizetype>& indexes, qsizetype target);
    void undoMoveMeetingTypes(const QList<std::shared_ptr<VLMeetingType>>& saved);
    void changeMeetingTypeValueForKey(const std::shared_ptr<VLMeetingType>& meetingType,
                                      const QVariant& value, const QString& key);

    // Minutes entries, their meeting links and attachments, smart lists and layout values.
    void addMeetingEntry(const std::shared_ptr<VLMeetingEntry>& entry);
    void removeMeetingEntry(const std::shared_ptr<VLMeetingEntry>& entry);
    // Writes the entry's change log before the change.
    void changeMeetingEntryValueForKey(const std::shared_ptr<VLMeetingEntry>& entry,
                                       const QVariant& value, const QString& key);
    void entryAddMeetingLink(const std::shared_ptr<VLMeetingEntry>& entry,
                             const std::shared_ptr<VLEntryMeetingLink>& link);
    void entryRemoveMeetingLink(const std::shared_ptr<VLMeetingEntry>& entry,
                                const std::shared_ptr<VLEntryMeetingLink>& link);
    void changeEntryMeetingLinkValueForKey(const std::shared_ptr<VLEntryMeetingLink>& link,
                                           const QVariant& value, const QString& key);
    void entryAddAttachment(const std::shared_ptr<VLMeetingEntry>& entry,
                            const std::shared_ptr<VLAttachmentItem>& attachment);
    void entryRemoveAttachment(const std::shared_ptr<VLMeetingEntry>& entry,
                               const std::shared_ptr<VLAttachmentItem>& attachment);
    // A title gets the file's extension when it has none and is made unique in the entry.
    void changeEntryAttachmentValueForKey(const std::shared_ptr<VLAttachmentItem>& attachment,
                                          const QVariant& value, const QString& key);
    void addEntryFilter(const std::shared_ptr<VLMeetingEntryFilter>& filter);
    void insertEntryFilterAtIndex(const std::shared_ptr<VLMeetingEntryFilter>& filter,
                                  qsizetype index);
    void removeEntryFilter(const std::shared_ptr<VLMeetingEntryFilter>& filter);
    void removeEntryFilterAtIndex(qsizetype index);
    void changeEntryFilterValueForKey(const std::shared_ptr<VLMeetingEntryFilter>& filter,
                                      const QVariant& value, const QString& key);
    void changeEntryFilterViewConfigValueForKey(
        const std::shared_ptr<VLEntryFilterViewSettings>& settings, const QVariant& value,
        const QString& key);
    void changeDisplayConfigValueForKey(VLViewConfigPerform& config, const QVariant& value,
                                        const QString& key);

    // Meetings and templates, their invitation and minutes documents, attachments,
    // participants, objectives and agenda items. Each change raises the meeting's invitation
    // and minutes change counts; undoing it lowers them again.
    void addMeeting(const std::shared_ptr<VLMeeting>& meeting);
    void removeMeeting(const std::shared_ptr<VLMeeting>& meeting);
    // A new name is made unique among the active meetings.
    void changeMeetingValueForKey(const std::shared_ptr<VLMeeting>& meeting, const QVariant& value,
                                  const QString& key);
    void undoMeetingDateChange(const std::shared_ptr<VLMeeting>& meeting,
                               const VLMeeting::DateChangeUndo& times);
    void meetingMakeArchive(const std::shared_ptr<VLMeeting>& meeting);
    // Leaves nothing to redo: later steps were made on the archived meeting.
    void undoMeetingMakeArchive(const std::shared_ptr<VLMeeting>& meeting);
    // Nothing changes, and no step is registered, when the document cannot be made.
    bool meetingMakeInvitation(const std::shared_ptr<VLMeeting>& meeting, KXError* error);
    void meetingRemoveInvitation(const std::shared_ptr<VLMeeting>& meeting);
    void undoInvitationChange(const std::shared_ptr<VLMeeting>& meeting,
                              const VLMeeting::DocumentUndo& invitation);
    bool meetingMakeMeetingMinutes(const std::shared_ptr<VLMeeting>& meeting, KXError* error);
    void meetingRemoveMeetingMinutes(const std::shared_ptr<VLMeeting>& meeting);
    void undoMeetingMakeMeetingMinutesChange(const std::shared_ptr<VLMeeting>& meeting,
                                             const VLMeeting::DocumentUndo& minutes);
    void meetingAddAttachment(const std::shared_ptr<VLMeeting>& meeting,
                              const std::shared_ptr<VLAttachmentItem>& attachment);
    // The meeting's latest invitation or minutes document goes as that document.
    void meetingRemoveAttachment(const std::shared_ptr<VLMeeting>& meeting,
                                 const std::shared_ptr<VLAttachmentItem>& attachment);
    // A title without an extension gets the file's extension.
    void changeMeetingAttachmentValueForKey(const std::shared_ptr<VLAttachmentItem>& attachment,
                                            const QVariant& value, const QString& key);
    void meetingAddMeetingParticipant(const std::shared_ptr<VLMeeting>& meeting,
                                      const std::shared_ptr<VLMeetingParticipant>& participant);
    void
    meetingInsertMeetingParticipantAtIndex(const std::shared_ptr<VLMeeting>& meeting,
                                           const std::shared_ptr<VLMeetingParticipant>& participant,
                                           qsizetype index);
    void meetingRemoveMeetingParticipant(const std::shared_ptr<VLMeeting>& meeting,
                                         const std::shared_ptr<VLMeetingParticipant>& participant);
    void meetingRemoveMeetingParticipantAtIndex(const std::shared_ptr<VLMeeting>& meeting,
                                                qsizetype index);
    void
    changeMeetingParticipantValueForKey(const std::shared_ptr<VLMeetingParticipant>& participant,
                                        const QVariant& value, const QString& key);
    void meetingAddMeetingObjective(const std::shared_ptr<VLMeeting>& meeting,
                                    const std::shared_ptr<VLMeetingObjective>& objective);
    void meetingInsertMeetingObjectiveAtIndex(const std::shared_ptr<VLMeeting>& meeting,
                                              const std::shared_ptr<VLMeetingObjective>& objective,
                                              qsizetype index);
    void meetingRemoveMeetingObjective(const std::shared_ptr<VLMeeting>& meeting,
                                       const std::shared_ptr<VLMeetingObjective>& objective);
    void meetingRemoveMeetingObjectiveAtIndex(const std::shared_ptr<VLMeeting>& meeting,
                                              qsizetype index);
    void meetingMoveObjectiveAtIndexToIndex(const std::shared_ptr<VLMeeting>& meeting,
                                            qsizetype from, qsizetype to);
    void meetingMoveObjectivesAtIndexesToIndex(const std::shared_ptr<VLMeeting>& meeting,
                                               const QList<qsizetype>& indexes, qsizetype target);
    void meetingUndoMoveObjectives(const std::shared_ptr<VLMeeting>& meeting,
                                   const QList<std::shared_ptr<VLMeetingObjective>>& saved);
    void changeMeetingObjectiveValueForKey(const std::shared_ptr<VLMeetingObjective>& objective,
                                           const QVariant& value, const QString& key);
    void meetingAddMeetingAgendaItem(const std::shared_ptr<VLMeeting>& meeting,
                                     const std::shared_ptr<VLMeetingAgendaItem>& item);
    void meetingInsertMeetingAgendaItemAtIndex(const std::shared_ptr<VLMeeting>& meeting,
                                               const std::shared_ptr<VLMeetingAgendaItem>& item,
                                               qsizetype index);
    void meetingRemoveMeetingAgendaItem(const std::shared_ptr<VLMeeting>& meeting,
                                        const std::shared_ptr<VLMeetingAgendaItem>& item);
    void meetingRemoveMeetingAgendaItemAtIndex(const std::shared_ptr<VLMeeting>& meeting,
                                               qsizetype index);
    // The agenda times are chained again from the meeting's start; undo gives order and times
    // back.
    void meetingMoveMeetingAgendaItemsAtIndexesToIndex(const std::shared_ptr<VLMeeting>& meeting,
                                                       const QList<qsizetype>& indexes,
                                                       qsizetype target);
    void meetingUndoMoveAgendaItems(const std::shared_ptr<VLMeeting>& meeting,
                                    const VLMeeting::DateChangeUndo& times,
                                    const QList<std::shared_ptr<VLMeetingAgendaItem>>& order);
    void changeMeetingAgendaItemValueForKey(const std::shared_ptr<VLMeetingAgendaItem>& item,
                                            const QVariant& value, const QString& key);
    void undoMeetingAgendaItemDateChange(const std::shared_ptr<VLMeetingAgendaItem>& item,
                                         const VLMeeting::DateChangeUndo& times);

    // What the records ask.
    QString attachmentsDir() const override;
    FileWrapper& attachmentsFileWrapper() override;
    void updateChangeCountDone() override;
    QString stringFromDate(const QDateTime& date, DateFormatter formatter) const override;

    // What the report settings ask.
    QPageLayout printInfo() const override { return m_printInfo; }
    std::shared_ptr<KXPrintInfo> printInfoForReport(const QString& reportName) const override;

    // Undo manager delegate.
    std::optional<QVariantMap> getUserInfoForUndoOperation() override;
    void undoManagerWillUndoWithUserInfo(const QVariantMap& userInfo) override;
    void undoManagerDidUndoWithUserInfo(const QVariantMap& userInfo) override;

Q_SIGNALS:
    // The document read its file anew: the project it still holds goes right after this
    // signal, and with it every record it holds. Whatever shows one of them lets it go now.
    void projectWillBeReplaced();
    // A save wrote the package without the files of these removed attachments, which the
    // working folder could not take: undoing their removal cannot bring the files back.
    void removedFilesLost(const QStringList& titles, const QString& reason);

protected:
    // Reads into a fresh project, which the document takes only when the whole read
    // succeeded. Before the project it held goes, what shows that project lets go of it
    // (projectWillBeReplaced, then the window) while the document still holds it; then
    // the window shows the new one.
    bool readFromFile(const QString& path, const QString& type, KXError* error) override;
    std::shared_ptr<FileWrapper> fileWrapperOfType(const QString& type, KXError* error) override;
    // Keeps the files of removed attachments that the package leaves out.
    std::function<void()> workBeforeWriting() override;
    void didWrite(const QString& path, SaveOperation operation, const FileWrapper& tree) override;
    QString autosavingFileExtension() const override { return packageExtension; }
    bool isAskingThePerson() const override;

private:
    static std::shared_ptr<FileWrapper> newPackageWrapper();
    bool readFromPackage(const QString& path, QStringList* linksLeftOut, KXError* error);
    bool readFromStucturedFile(const QString& path, KXError* error);

    std::unique_ptr<VLProject> m_project;
    std::shared_ptr<FileWrapper> m_documentFileWrapper;
    std::unique_ptr<DocumentWindowController> m_controller;
    QList<std::shared_ptr<VLDataObject>> m_currentDraggedItems;
    QPageLayout m_printInfo;
    DocumentDateFormatter m_longLongDate, m_longDate, m_shortDate, m_time;
    DocumentDateFormatter m_longLongSystemDate, m_longSystemDate, m_shortSystemDate, m_systemTime;
    DocumentNumberFormatter m_integerNumber, m_dezimalNumber, m_percentNumber, m_metricNumber;
    QList<std::shared_ptr<VLMeeting>> m_meetingsAwaitingSort;
    int m_openChangeBatches = 0;
    bool m_shouldRegisterViewState = true;
    bool m_disableNotify = false;
};
