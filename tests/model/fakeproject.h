/*
 * Stands in for the project and its document, so that model records can be tested without a real
 * file. Records reach it through VLProjectServices, and document() leads from there to the
 * VLDocumentServices side of the same object. Tests fill the public lists and fields directly, and
 * the lookups and counters work on those. FakeAttachmentOwner builds its folder paths on such a
 * project, and parseRecord passes one to the XML parser.
 */
#pragma once

#include "model/filewrapper.h"
#include "model/vl_xmlparser.h"
#include "model/vlattachmentitem.h"
#include "model/vlattachmentitemparent.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"
#include "model/vlprojectservices.h"

#include <QDir>
#include <QList>
#include <QTemporaryDir>

#include <algorithm>

#include <memory>

// A project and document for records under test: participants and meeting types in lists,
// a working folder and a saved-package folder in a temporary directory.
class FakeProject : public VLProjectServices, public VLDocumentServices
{
public:
    QList<std::shared_ptr<VLParticipant>> participants;
    QList<std::shared_ptr<VLMeetingType>> meetingTypes;
    // Raised before it is returned, so the first attachment gets 101. Meeting ids start at 1 in
    // the same way.
    quint64 attachmentCounter = 100;
    // Set to false to test records whose project has no document; document() then returns null.
    bool hasDocument = true;
    quint64 meetingCounter = 0;
    QList<std::shared_ptr<VLAttachmentItem>> registeredAttachments;
    QString projectName = QStringLiteral("Project");
    std::shared_ptr<VLParticipant> projectAuthor;
    QString projectGuid = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");
    quint64 fileSaveVersion = 30;
    QString calendarIdentifier;
    QList<std::shared_ptr<VLMeetingEntry>> entries;
    QList<std::shared_ptr<VLMeeting>> meetings;
    // Counts the calls of updateChangeCountDone, so a test can tell whether a change was reported
    // and how often.
    int doneChanges = 0;
    std::shared_ptr<FileWrapper> attachmentsWrapper = FileWrapper::directory();

    // This and packageFolder only build paths inside the temporary directory; neither creates the
    // folder.
    QString workingFolder() const { return m_folder.path() + QStringLiteral("/working"); }
    QString packageFolder() const { return m_folder.path() + QStringLiteral("/package"); }

    std::shared_ptr<VLParticipant> participantWithUID(quint64 uid) const override
    {
        for (const auto& participant : participants) {
            if (participant->uid() == uid)
                return participant;
        }
        return nullptr;
    }
    // Upper and lower case count as equal, so "Anna" clashes with "ANNA". The excluded participant
    // may keep its own name, and participants with an empty display name never clash.
    bool participantWithDisplayNameExclude(const QString& displayName,
                                           const VLParticipant* exclude) const override
    {
        for (const auto& participant : participants) {
            if (participant.get() != exclude && !participant->displayName().isEmpty() &&
                participant->displayName().compare(displayName, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    // The lookups above go through the list itself.
    void participantDisplayNameDidChange(const VLParticipant&, const QString&) override {}
    bool isParticipantInUse(const VLParticipant&) const override { return false; }
    bool meetingTypeWithNameExclude(const QString& name,
                                    const VLMeetingType* exclude) const override
    {
        // Unlike the participants, types with an empty name are compared too, so two of them
        // clash.
        for (const auto& type : meetingTypes) {
            if (type.get() != exclude && type->name().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    quint64 nextAttachmentId() override { return ++attachmentCounter; }
    quint64 nextMeetingId() override { return ++meetingCounter; }
    void addAttachment(const std::shared_ptr<VLAttachmentItem>& attachment) override
    {
        registeredAttachments.append(attachment);
    }
    void removeAttachment(const VLAttachmentItem& attachment) override
    {
        // Compares addresses, not uids or content, so only this very object is taken out; nothing
        // happens if it was never added.
        registeredAttachments.removeIf([&](const auto& item) { return item.get() == &attachment; });
    }
    QString name() const override { return projectName; }
    std::shared_ptr<VLParticipant> author() const override { return projectAuthor; }
    QString guid() const override { return projectGuid; }
    quint64 saveVersion() const override { return fileSaveVersion; }
    QString eventCalendarIdentifier() const override { return calendarIdentifier; }
    std::shared_ptr<VLMeetingEntry> entryWithUID(quint64 uid) const override
    {
        for (const auto& entry : entries) {
            if (entry->uid() == uid)
                return entry;
        }
        return nullptr;
    }
    // One above the highest uid in use: 8 for entries 3 and 7, and 0 for an empty list. The id is
    // not reserved, so the entry has to be in the list before the next one is asked for, or both
    // get the same id.
    quint64 nextEntryId() const override
    {
        quint64 next = 0;
        for (const auto& entry : entries)
            next = std::max(next, entry->uid() + 1);
        return next;
    }
    std::shared_ptr<VLMeeting> meetingWithUID(quint64 uid) const override
    {
        for (const auto& meeting : meetings) {
            if (meeting->uid() == uid)
                return meeting;
        }
        return nullptr;
    }
    std::shared_ptr<VLMeetingType> meetingTypeWithUID(quint64 uid) const override
    {
        for (const auto& type : meetingTypes) {
            if (type->uid() == uid)
                return type;
        }
        return nullptr;
    }
    QString attachmentsFolder() const override { return workingFolder(); }
    QImage imageForFileType(const QString& fileExtension) const override
    {
        QImage icon(16, 16, QImage::Format_ARGB32);
        // Two plain colours let a test tell a file with an extension from one without.
        icon.fill(fileExtension.isEmpty() ? Qt::gray : Qt::blue);
        return icon;
    }
    VLDocumentServices* document() const override
    {
        // The method is const but hands out a document that can be changed, hence the cast. It is
        // valid as long as the project itself was not created const.
        return hasDocument ? const_cast<FakeProject*>(this) : nullptr;
    }

    QString attachmentsDir() const override { return packageFolder(); }
    FileWrapper& attachmentsFileWrapper() override { return *attachmentsWrapper; }
    void updateChangeCountDone() override { ++doneChanges; }
    // Fixed forms, so tests do not depend on the locale's date styles.
    QString stringFromDate(const QDateTime& date, DateFormatter formatter) const override
    {
        switch (formatter) {
        case DateFormatter::Time:
            return date.toString(QStringLiteral("HH:mm"));
        case DateFormatter::ShortDate:
            return date.toString(QStringLiteral("dd/MM/yyyy"));
        case DateFormatter::LongDate:
            return date.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        }
        // Reached only for a value outside the three cases above.
        return {};
    }

private:
    QTemporaryDir m_folder;
};

// A meeting or entry as its attachments see it.
class FakeAttachmentOwner : public VLAttachmentItemParent
{
public:
    // The project is not owned and has to outlive this object. It must not be null once
    // attachmentsFolder is called, which goes through it.
    explicit FakeAttachmentOwner(FakeProject* project, quint64 uid = 1)
        : m_project(project)
        , m_uid(uid)
    {}

    QList<std::shared_ptr<VLAttachmentItem>> items;

    const QList<std::shared_ptr<VLAttachmentItem>>& attachments() const override { return items; }
    VLProjectServices* project() const override { return m_project; }
    QString attachmentsFolder() const override
    {
        // For uid 1 this is the project's working folder followed by /Meeting_1. It is worked out
        // at each call, so setUid changes the path at once but moves no files.
        return m_project->attachmentsFolder() + u'/' + folderName();
    }
    QString folderName() const override
    {
        return QStringLiteral("Meeting_") + QString::number(m_uid);
    }
    quint64 uid() const override { return m_uid; }
    void setUid(quint64 uid) override { m_uid = uid; }
    bool changed() const override { return m_changed; }
    void setChanged(bool changed) override { m_changed = changed; }

private:
    FakeProject* m_project;
    quint64 m_uid;
    bool m_changed = false;
};

// Parses the XML into the record as the top of the parse.
inline bool parseRecord(const QByteArray& xml, VLDataObject& record,
                        VLProjectServices* project = nullptr)
{
    VL_XMLParser parser(xml);
    // Project and delegate have to be in place before parse(), which fills the record as it reads.
    // The parser lives only for this call, and the result is false if parsing failed.
    parser.setProject(project);
    parser.setDelegate(&record);
    return parser.parse();
}
