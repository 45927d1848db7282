// The import of a project file of the older single-file format into a project.
#include "document/vlproject.h"

#include "document/vlstucturedfile.h"
#include "kit/kxerror.h"
#include "kit/kxexception.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/filesystem.h"
#include "model/vl_xmlparser.h"
#include "model/vlattachmentitem.h"
#include "model/vldisplayconfig.h"
#include "model/vldistributiongroup.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "model/vlparticipant.h"
#include "reportsettings/kxprintinfo.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// Older texts kept the report texts unescaped; these versions get them repaired.
constexpr quint64 lastUnescapedReportTextVersion = 19;

// Both the mark by which checkReportConfigCData knows a text that is already wrapped and the
// prefix it puts before one that is not.
const QString cdataStart = u"<![CDATA["_s;

// The value of an integer text as far as it has leading digits; 0 when it has none.
quint64 leadingNumber(QStringView text)
{
    // Blanks and line breaks before the digits do not count, and whatever follows the digits is
    // ignored: "7<" gives 7. Digits too many for 64 bits give 0, as toULongLong() does on
    // overflow.
    text = text.trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    return text.left(digits).toULongLong();
}

// Reads one record from its own element; false when the text does not parse.
bool parseRecord(VLDataObject& record, const QString& text, VLProjectServices* project)
{
    // The parser fills the record as its delegate while reading. Callers decide what a failure
    // means: loadStoredRecords drops the record, while the display configuration's result is
    // ignored.
    VL_XMLParser parser(text.toUtf8());
    parser.setProject(project);
    parser.setDelegate(&record);
    return parser.parse();
}

QImage imageFromStoredBytes(const std::optional<QByteArray>& bytes)
{
    // A missing value, an empty one and bytes that do not decode all end as a null image, so
    // callers need to test isNull() only.
    return bytes && !bytes->isEmpty() ? QImage::fromData(*bytes) : QImage();
}

// Loads the listed records that are stored and parse, then empties the list. Returns the
// counter the records leave: 0 without records, else at least the largest uid plus one.
template <class T>
quint64 loadStoredRecords(VLProject& project, QStringList& uids,
                          const std::function<std::optional<QString>(quint64)>& read,
                          VLProject::Records<T>& records, quint64 counter,
                          const std::function<void(T&)>& didLoad = {})
{
    // Taken from the uid each record holds after parsing, not from the listed number it was read
    // by.
    quint64 biggestUid = 0;
    for (const QString& listed : std::as_const(uids)) {
        const std::optional<QString> text = read(leadingNumber(listed));
        // A uid that is listed but has no stored text is passed over without failing the import,
        // just like a record that does not parse.
        if (!text)
            continue;
        auto record = std::make_shared<T>();
        record->setProject(&project);
        if (!parseRecord(*record, *text, &project))
            continue;
        if constexpr (std::is_same_v<T, VLParticipant>)
            project.insertParticipant(record);
        else
            records[record->uid()] = record;
        biggestUid = std::max(biggestUid, record->uid());
        // Runs once the record is in the project, so the callback sees a fully read record with
        // its final uid.
        if (didLoad)
            didLoad(*record);
    }
    uids.clear();
    // With a stored counter of 5 and records 3 and 9 the result is 10; with a counter of 20 it
    // stays 20. New records therefore never get a uid that was loaded here.
    return records.empty() ? 0 : std::max(counter, biggestUid + 1);
}

// A failed import: error 101 with the reason as its description.
KXError importError(const QString& reason)
{
    return KXError(VLProject::errorDomain, VLStucturedFile::openErrorCode,
                   {{KXError::localizedDescriptionKey, reason}});
}

// The first element of the tag at or after the offset: where its text starts and where its
// closing tag is; nullopt when the tag or its closing tag is missing.
struct TaggedText
{
    // Both offsets hold only for the text that was searched: once the text between them is
    // replaced by one of another length, closingStart is stale.
    qsizetype textStart;
    qsizetype closingStart;
    QString closingTag;
};

std::optional<TaggedText> findTaggedText(const QString& text, const QString& tag, qsizetype offset)
{
    const qsizetype tagStart = text.indexOf(tag, offset, Qt::CaseInsensitive);
    if (tagStart < 0)
        return std::nullopt;
    QString closingTag = tag;
    // Replaces the leading "<" by "</", so the closing tag is one character longer than the
    // opening one.
    closingTag.replace(0, 1, u"</"_s);
    const qsizetype textStart = tagStart + tag.size();
    const qsizetype closingStart = text.indexOf(closingTag, textStart, Qt::CaseInsensitive);
    if (closingStart < 0)
        return std::nullopt;
    return TaggedText{textStart, closingStart, closingTag};
}

} // namespace

bool VLProject::loadFromStucturedFile(VLStucturedFile& store, KXError* error)
{
    // Set only for the time of the import, because exportAttachmentFromStucturedFile reads from
    // the store through this member.
    m_stucturedFile = &store;
    std::optional<KXError> failure;
    try {
        // A file that is empty, cut short or damaged can lose its project data while still
        // opening: that is a damaged file, never a new empty project.
        const std::optional<QString> projectText = store.dataForProject();
        if (!projectText)
            failure = corruptFileError();
        else if (!loadStucturedFileContents(store, *projectText))
            failure = importError(
                Strings::text(u"LocalizeableStrings"_s, u"CorruptOrWrongFormatMessage"_s));
    } catch (const KXException& exception) {
        // Failed reads of the store and a project text without a save version arrive here as
        // exceptions and become an ordinary error for the caller.
        failure = importError(exception.reason());
    }
    // Reached after a success, a refusal and a caught KXException alike, so the project keeps no
    // pointer to a store it does not own.
    m_stucturedFile = nullptr;
    if (failure)
        KXError::report(error, *failure);
    return !failure;
}

bool VLProject::loadStucturedFileContents(VLStucturedFile& store, const QString& projectText)
{
    // Everything from an earlier reading has to go before parsing, since the project text fills
    // the uid lists that the steps below work through.
    resetForReading();
    m_customFilter.clear();
    m_fileIcons.clear();
    clearStucturedFileUidLists();

    if (!loadXmlRepresentationFromXmlString(projectText))
        return false;
    // Report names come from the file and name the pictures in the package.
    const auto storedPicture = [&store](const QString& name) {
        return FileSystem::isSingleComponentName(name)
                   ? imageFromStoredBytes(store.dataForPicture(name))
                   : QImage();
    };
    for (const auto& [report, info] : m_reportConfigs) {
        const QImage header = storedPicture(info->headerImageFileName());
        // Without a usable picture the report settings stay as the project text left them.
        if (!header.isNull()) {
            info->setHeaderImage(header);
            info->setHeaderImageChanged(true);
        }
        const QImage footer = storedPicture(info->footerImageFileName());
        if (!footer.isNull()) {
            info->setFooterImage(footer);
            info->setFooterImageChanged(true);
        }
    }
    if (m_meetingTypes.isEmpty()) {
        // A default type of uid 0 would be dropped by the next reading.
        m_lastMeetingTypeId = std::max<quint64>(m_lastMeetingTypeId, 1);
        // Has to follow the raising of the counter: 0 becomes 1 there, while a counter of 4 stays
        // 4.
        initMeetingTypes();
    }
    // The display configuration is optional: when its record is missing or does not parse, the
    // import goes on.
    if (const std::optional<QString> text = store.dataForDisplayConfig())
        parseRecord(*m_displayConfig, *text, this);

    for (const QString& fileType : std::as_const(m_fileIconUids)) {
        const QImage icon = imageFromStoredBytes(store.dataForFileIcon(fileType));
        if (!icon.isNull())
            m_fileIcons.insert(fileType, icon);
    }
    m_fileIconUids.clear();

    // Participants are loaded before the author is looked up and before the meetings sort their
    // participants, as both need them in place.
    m_lastParticipantId = loadStoredRecords<VLParticipant>(
        *this, m_participantUids, [&](quint64 uid) { return store.dataForParticipant(uid); },
        m_participants, m_lastParticipantId,
        [&](VLParticipant& participant) {
            const QImage picture =
                imageFromStoredBytes(store.dataForPicture(participant.fileName()));
            if (!picture.isNull()) {
                participant.setImage(picture);
                participant.setImageChanged(true);
            }
        });
    // The project text gives the author only as a uid, which can be resolved no earlier than here.
    if (m_authorUId != noAuthor)
        m_author = participantWithUID(m_authorUId);
    m_lastDistributionGroupId = loadStoredRecords<VLDistributionGroup>(
        *this, m_groupUids, [&](quint64 uid) { return store.dataForGroup(uid); },
        m_distributionGroups, m_lastDistributionGroupId);
    m_lastMeetingId = loadStoredRecords<VLMeeting>(
        *this, m_meetingUids, [&](quint64 uid) { return store.dataForMeeting(uid); }, m_meetings,
        m_lastMeetingId);
    for (const auto& [uid, meeting] : m_meetings)
        meeting->sortParticipants();
    m_lastEntryId = loadStoredRecords<VLMeetingEntry>(
        *this, m_entryUids, [&](quint64 uid) { return store.dataForEntry(uid); }, m_entries,
        m_lastEntryId);

    // Projects saved up to that version have no invitation of their own; one is made from the
    // meeting's state and date. This comes after the entries are loaded, so the meetings are
    // complete by then.
    if (m_saveVersion <= lastPre15SaveVersion) {
        for (const auto& [uid, meeting] : m_meetings) {
            if (meeting->pre15State() >= 2 && meeting->invitationDate().isValid()) {
                meeting->makeInvitation(meeting->invitationDate(), nullptr);
                // Making the invitation is part of reading, so the meeting must not count as
                // edited because of it.
                meeting->setChanged(false);
            }
        }
    }
    // Nothing can be read from the store after this, so attachments must have been exported by
    // now. On a failed import the store is left open for its owner to close.
    store.close();
    m_attachmentUids.clear();
    return true;
}

void VLProject::clearStucturedFileUidLists()
{
    // A list left over from an earlier reading would make the import look for records that this
    // project does not name.
    for (QStringList* uids : {&m_participantUids, &m_groupUids, &m_meetingUids, &m_entryUids,
                              &m_attachmentUids, &m_fileIconUids})
        uids->clear();
}

bool VLProject::loadXmlRepresentationFromXmlString(QString text)
{
    clearStucturedFileUidLists();
    const QString versionTag = u"<SaveVersion>"_s;
    // The version is searched in the raw text because the repairs it decides on must be done
    // before the parser sees the text.
    const qsizetype versionAt = text.indexOf(versionTag);
    if (versionAt < 0) {
        throw KXException(
            VLStucturedFile::exceptionName,
            Strings::text(u"LocalizeableStrings"_s, u"CorruptOrWrongFormatMessage"_s));
    }
    // At most two characters are looked at: "19" and "9<" lead to the repairs, "20" does not. A
    // version without digits counts as 0 and is repaired too.
    if (leadingNumber(QStringView(text).mid(versionAt + versionTag.size(), 2)) <=
        lastUnescapedReportTextVersion) {
        static const QString cdataTags[] = {u"<HeaderLeftText>"_s,   u"<HeaderMiddleText>"_s,
                                            u"<HeaderRightText>"_s,  u"<FooterLeftText>"_s,
                                            u"<FooterMiddleText>"_s, u"<FooterRightText>"_s};
        // The offset only moves forward, so the tags must be asked for in the order in which they
        // stand in the text. Each pass takes up the search where the last one ended, and a tag
        // that is not found leaves the offset alone.
        qsizetype offset = 0;
        for (int pass = 0; pass < 3; ++pass) {
            offset = checkReportConfigText(text, u"<DocumentTitle>"_s, offset);
            for (const QString& tag : cdataTags)
                offset = checkReportConfigCData(text, tag, offset);
        }
    }
    return loadXmlRepresentationFromData(text.toUtf8(), nullptr);
}

qsizetype VLProject::checkReportConfigText(QString& text, const QString& tag, qsizetype offset)
{
    const std::optional<TaggedText> element = findTaggedText(text, tag, offset);
    if (!element)
        return offset;
    // There is nothing to escape. The returned offset is the last character of the closing tag,
    // which is enough for the next search to go past this element.
    if (element->closingStart == element->textStart)
        return element->textStart + tag.size();
    const QString escaped = kx::encodeStringForXML(
        text.mid(element->textStart, element->closingStart - element->textStart));
    text.replace(element->textStart, element->closingStart - element->textStart, escaped);
    // Counted from the new length, since the replacement moved the closing tag: a title of 5
    // characters that grows to 9 gives textStart + 9 + 16.
    return element->textStart + escaped.size() + element->closingTag.size();
}

qsizetype VLProject::checkReportConfigCData(QString& text, const QString& tag, qsizetype offset)
{
    const std::optional<TaggedText> element = findTaggedText(text, tag, offset);
    if (!element)
        return offset;
    const qsizetype length = element->closingStart - element->textStart;
    // Only the text up to the closing tag is examined, so a section opened in a later element is
    // not taken for this one's. A wrapped text stays as it is, as wrapping it twice would break
    // the XML.
    if (QStringView(text).mid(element->textStart, length).startsWith(cdataStart))
        return element->closingStart + element->closingTag.size();
    if (length == 0)
        return element->textStart + tag.size();
    // The wrapping adds 12 characters, 9 before and 3 after, so a text of 4 becomes 16, and the
    // offset returned below counts them.
    const QString wrapped = cdataStart + text.mid(element->textStart, length) + u"]]>"_s;
    text.replace(element->textStart, length, wrapped);
    return element->textStart + wrapped.size() + element->closingTag.size();
}

void VLProject::exportAttachmentFromStucturedFile(VLAttachmentItem& attachment)
{
    // Without a folder the attachment is skipped silently and keeps its marks and date.
    if (!FileSystem::makeFolder(m_attachmentsFolder, nullptr))
        return;
    attachment.setFileChanged(true);
    // The name is made from the uid and an extension checked when it was read.
    const QString path = m_attachmentsFolder + u'/' + attachment.fileName();
    // Needs m_stucturedFile, so this method may be called only while loadFromStucturedFile runs. A
    // failed export throws, which ends the import there.
    m_stucturedFile->exportDataForAttachmentFileName(attachment.uid(), path);
    // Read after the export, so that it is the time of the file just written.
    attachment.setFileLastChange(QFileInfo(path).lastModified().toUTC());
}
