/*
 * Keeps one attachment's record together with its file, which lies either in the project's working
 * folder or in the document's attachments folder. m_fileChanged says which, and filePath() follows
 * it, so the flag may change only once the file is at its new place. The file's name comes from
 * the uid and the extension, so both are set before a file is placed. New files and duplicates go
 * to the working folder, while a record read from XML ends with the flag cleared and so points
 * into the document. Methods that hand the file out check it with ensureFile() first.
 */
#include "model/vlattachmentitem.h"

#include "kit/kxerror.h"
#include "kit/kxstring.h"
#include "kit/vlcommon.h"
#include "model/filesystem.h"
#include "model/filewrapper.h"
#include "model/vlattachmentitemparent.h"
#include "model/vlkeytable.h"
#include "model/vlprojectservices.h"
#include "model/vlxmlelementwriter.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

// Written as the record's element and compared at end tags to find where the record ends.
const QString VLAttachmentItem::elementName = u"Attachment15"_s;

namespace {

using A = VLAttachmentItem;

// Built once, at the first use. Values are set through the setters, so an extension given by key
// passes the same check as one read from XML.
const VLKeyTable<VLAttachmentItem>& keyTable()
{
    static const VLKeyTable<A> table{
        {u"uid"_s, [](const A& a) { return QVariant(a.uid()); },
         [](A& a, const QVariant& v) {
             a.setUid(v.toULongLong());
         }},
        {u"state"_s, [](const A& a) { return QVariant(a.state()); },
         [](A& a, const QVariant& v) {
             a.setState(v.toInt());
         }},
        {u"type"_s, [](const A& a) { return QVariant(a.type()); },
         [](A& a, const QVariant& v) {
             a.setType(v.toInt());
         }},
        {u"includeInEmails"_s, [](const A& a) { return QVariant(a.includeInEmails()); },
         [](A& a, const QVariant& v) {
             a.setIncludeInEmails(v.toBool());
         }},
        {u"changeCount"_s, [](const A& a) { return QVariant(a.changeCount()); },
         [](A& a, const QVariant& v) {
             a.setChangeCount(v.toULongLong());
         }},
        {u"title"_s, [](const A& a) { return QVariant(a.title()); },
         [](A& a, const QVariant& v) {
             a.setTitle(v.toString());
         }},
        {u"editTitle"_s, [](const A& a) { return QVariant(a.editTitle()); },
         [](A& a, const QVariant& v) {
             a.setEditTitle(v.toString());
         }},
        {u"notes"_s, [](const A& a) { return QVariant(a.notes()); },
         [](A& a, const QVariant& v) {
             a.setNotes(v.toString());
         }},
        {u"fileExtension"_s, [](const A& a) { return QVariant(a.fileExtension()); },
         [](A& a, const QVariant& v) {
             a.setFileExtension(v.toString());
         }},
        {u"fileType"_s, [](const A& a) { return QVariant(a.fileType()); },
         [](A& a, const QVariant& v) {
             a.setFileType(v.toString());
         }},
        {u"fileSize"_s, [](const A& a) { return QVariant(a.fileSize()); },
         [](A& a, const QVariant& v) {
             a.setFileSize(v.toLongLong());
         }},
        {u"fileLastChange"_s, [](const A& a) { return QVariant(a.fileLastChange()); },
         [](A& a, const QVariant& v) {
             a.setFileLastChange(v.toDateTime());
         }},
        {u"fileName"_s,
         [](const A& a) {
             // Derived from the uid and the extension, so the entry has no setter.
             return QVariant(a.fileName());
         }},
        {u"fileSizeString"_s,
         [](const A& a) {
             return QVariant(a.fileSizeString());
         }},
    };
    return table;
}

QString trimmed(const QString& text)
{
    return kx::stringByRemovingSurroundingWhitespace(text);
}

using FilePlacement = bool (*)(const QString& from, const QString& to, KXError* error);

// Puts the file at the source at the path, in place of a file there; false with the error when
// the folder cannot take it.
bool placeFile(const QString& source, const QString& path, FilePlacement place, KXError* error)
{
    // The order matters, and a step runs only when the one before it succeeded: the folder must
    // exist, then the name must be free. The source must be a different file from the one at the
    // path, which is removed before placing.
    return FileSystem::makeFolder(QFileInfo(path).absolutePath(), error) &&
           (!FileSystem::fileExists(path) || FileSystem::removeFile(path, error)) &&
           place(source, path, error);
}

// Puts the file at the source into the project's working folder under the name; answers the
// new path, empty with the error on failure.
QString placeInWorkingFolder(const VLProjectServices& project, const QString& source,
                             const QString& name, FilePlacement place, KXError* error)
{
    const QString path = project.attachmentsFolder() + u'/' + name;
    return placeFile(source, path, place, error) ? path : QString();
}

} // namespace

// Without a parent there is no project, and then no file can be assigned or found. A new item
// counts as changed until the end of its XML element clears that.
VLAttachmentItem::VLAttachmentItem(VLAttachmentItemParent* parent)
    : m_parent(parent)
    , m_project(parent ? parent->project() : nullptr)
{
    setChanged(true);
}

std::shared_ptr<VLAttachmentItem> VLAttachmentItem::create(VLAttachmentItemParent* parent,
                                                           quint64 uid, const QUrl& url,
                                                           KXError* error)
{
    return create(parent, uid, url, FileIntake::Copy, error);
}

std::shared_ptr<VLAttachmentItem> VLAttachmentItem::create(VLAttachmentItemParent* parent,
                                                           quint64 uid, const QUrl& url,
                                                           const QString& title, KXError* error)
{
    auto attachment = std::make_shared<VLAttachmentItem>(parent);
    // Comes before the file is assigned, because the working copy is named after the uid.
    attachment->setUid(uid);
    return attachment->assignFileAtURL(url, title, error) ? attachment : nullptr;
}

std::shared_ptr<VLAttachmentItem> VLAttachmentItem::create(VLAttachmentItemParent* parent,
                                                           quint64 uid, const QUrl& url,
                                                           FileIntake intake, KXError* error)
{
    auto attachment = std::make_shared<VLAttachmentItem>(parent);
    attachment->setUid(uid);
    const QString source = url.toLocalFile();
    const QString proposed = QFileInfo(source).fileName();
    // The parent adjusts the proposed name and leaves this attachment out of the comparison, as it
    // is no rival to itself.
    const QString title =
        parent ? parent->getValidAttachmentFilenameExclude(proposed, attachment.get()) : proposed;
    return attachment->assignFile(source, title, intake, error) ? attachment : nullptr;
}

bool VLAttachmentItem::assignFileAtURL(const QUrl& url, KXError* error)
{
    const QString proposed = QFileInfo(url.toLocalFile()).fileName();
    const QString title =
        m_parent ? m_parent->getValidAttachmentFilenameExclude(proposed, this) : proposed;
    return assignFileAtURL(url, title, error);
}

bool VLAttachmentItem::assignFileAtURL(const QUrl& url, const QString& title, KXError* error)
{
    return assignFile(url.toLocalFile(), title, FileIntake::Copy, error);
}

bool VLAttachmentItem::assignFile(const QString& source, const QString& title, FileIntake intake,
                                  KXError* error)
{
    // Title, extension and icon are set before the source is examined, so they hold the new values
    // even when false is returned.
    m_title = title;
    setFileExtension(FileSystem::pathExtension(source));
    m_fileIcon = iconForExtension();
    // Ends before any file is touched, and leaves the error as it was.
    if (!QFileInfo(source).isFile() || !m_project)
        return false;

    // The casts choose among the overloads of the file functions and give both branches one type.
    // Take moves the source away, while Copy leaves it where it is.
    const FilePlacement place = intake == FileIntake::Take ? FilePlacement(FileSystem::moveFile)
                                                           : FilePlacement(FileSystem::copyFile);
    const QString copyPath = placeInWorkingFolder(*m_project, source, fileName(), place, error);
    if (copyPath.isEmpty())
        return false;

    // Date and size are read from the placed file, since after a move the source no longer exists.
    const QFileInfo copy(copyPath);
    if (!copy.exists()) {
        KXError::report(error,
                        FileSystem::error(FileSystem::CannotRead, u"Cannot read"_s, copyPath));
        return false;
    }
    m_fileLastChange = copy.lastModified().toUTC();
    m_fileSize = copy.size();
    setChanged(true);
    // Set after the file is in place: from here on filePath() looks in the working folder, and a
    // failed placing above leaves it pointing where it did.
    m_fileChanged = true;
    m_fileType = QMimeDatabase().mimeTypeForFile(copy).comment();

    // The document's entry under this name stands for the former file. Removing a name that is not
    // there does nothing.
    if (VLDocumentServices* document = m_project->document())
        document->attachmentsFileWrapper().removeChild(fileName());
    m_fileWrapper = FileWrapper::regularFileWithPath(copyPath);
    m_fileWrapper->setPreferredFilename(fileName());
    return true;
}

// The copy keeps the uid and shares the file wrapper, so it stands for the same file.
// makeDuplicateWithParent() is the one that makes a second file.
std::shared_ptr<VLAttachmentItem> VLAttachmentItem::copy() const
{
    auto attachment = std::make_shared<VLAttachmentItem>(m_parent);
    attachment->updateValues(*this);
    return attachment;
}

// State, type, the mail flag and m_fileChanged are not taken over and keep the values of the
// receiving item. A new field that copies should carry has to be added here.
void VLAttachmentItem::updateValues(const VLAttachmentItem& other)
{
    m_uid = other.m_uid;
    m_editTitle = other.m_editTitle;
    m_title = other.m_title;
    m_notes = other.m_notes;
    m_fileWrapper = other.m_fileWrapper;
    m_fileExtension = other.m_fileExtension;
    m_fileType = other.m_fileType;
    m_fileSize = other.m_fileSize;
    m_fileLastChange = other.m_fileLastChange;
    m_fileIcon = other.m_fileIcon;
    m_changeCount = other.m_changeCount;
}

std::shared_ptr<VLAttachmentItem>
VLAttachmentItem::makeCopyWithParent(VLAttachmentItemParent* parent, KXError* error) const
{
    return makeDuplicateWithParent(parent, error);
}

std::shared_ptr<VLAttachmentItem>
VLAttachmentItem::makeArchiveWithParent(VLAttachmentItemParent* parent, KXError* error) const
{
    auto archive = makeDuplicateWithParent(parent, error);
    // Set after duplicating, because updateValues() does not carry the state over.
    if (archive)
        archive->setState(Archived);
    return archive;
}

std::shared_ptr<VLAttachmentItem>
VLAttachmentItem::makeDuplicateWithParent(VLAttachmentItemParent* parent, KXError* error) const
{
    auto duplicate = std::make_shared<VLAttachmentItem>(parent);
    duplicate->updateValues(*this);
    // The project of the new parent, which may differ from this item's own; it supplies the uid
    // and the folder for the copy.
    VLProjectServices* project = duplicate->project();
    if (!project)
        return nullptr;
    // Replaces the uid that updateValues() copied, and must come before fileName() is asked for,
    // or the duplicate would take the original's file name.
    duplicate->setUid(project->nextAttachmentId());
    duplicate->setChanged(true);
    duplicate->setFileChanged(true);

    if (!ensureFile(error))
        return nullptr;
    // The source is this item's file, the name is the duplicate's: with uid 7 duplicated as 12,
    // "Attachment7.pdf" is copied to "Attachment12.pdf".
    const QString copyPath = placeInWorkingFolder(*project, filePath(), duplicate->fileName(),
                                                  FileSystem::copyFile, error);
    if (copyPath.isEmpty())
        return nullptr;
    // Takes the place of the wrapper shared through updateValues(), which still stands for the
    // original's file.
    auto wrapper = FileWrapper::regularFileWithPath(copyPath);
    wrapper->setPreferredFilename(duplicate->fileName());
    duplicate->setFileWrapper(std::move(wrapper));
    return duplicate;
}

// First of three steps: this notes both paths, keepFile() puts the file there using nothing but
// those paths, and fileWasKept() switches the item over once that has succeeded.
std::optional<VLAttachmentItem::FileToKeep> VLAttachmentItem::fileToKeep() const
{
    // A file in the working folder stays there, and one the package lacks is not there to keep.
    if (m_fileChanged || !m_project || !m_project->document() || !ensureFile())
        return std::nullopt;
    // With m_fileChanged false and a document present, filePath() lies in the document's
    // attachments folder. Both paths are fixed now, so later changes to the item do not affect
    // them.
    return FileToKeep{filePath(), m_project->attachmentsFolder() + u'/' + fileName()};
}

bool VLAttachmentItem::keepFile(const FileToKeep& file, KXError* error)
{
    return placeFile(file.packagePath, file.workingPath, FileSystem::linkOrCopyFile, error);
}

void VLAttachmentItem::fileWasKept(const FileToKeep& file)
{
    // Call this only after keepFile() succeeded, since filePath() leads to the working folder from
    // now on. The record itself is not marked as changed.
    m_fileChanged = true;
    m_fileWrapper = FileWrapper::regularFileWithPath(file.workingPath);
    m_fileWrapper->setPreferredFilename(fileName());
}

QString VLAttachmentItem::fileName() const
{
    // The title plays no part, so changing it moves no file. Uid 7 with "pdf" gives
    // "Attachment7.pdf"; an empty extension leaves the dot, "Attachment7.".
    return identifier() + u'.' + m_fileExtension;
}

QString VLAttachmentItem::titleWithFileExtension(const QString& title) const
{
    // Any suffix counts, not just the file's own: with the extension "pdf", "Report" becomes
    // "Report.pdf" but "Report.v2" stays as it is.
    if (!kx::isNullOrEmpty(QFileInfo(title).suffix()) || m_fileExtension.isEmpty())
        return title;
    return title + u'.' + m_fileExtension;
}

// Works out where the file should be without looking whether it is there; ensureFile() does that.
// Empty when there is no project.
QString VLAttachmentItem::filePath() const
{
    if (!m_project)
        return {};
    VLDocumentServices* document = m_project->document();
    // Without a document the working folder is the one place left, whatever the flag says.
    const QString folder =
        m_fileChanged || !document ? m_project->attachmentsFolder() : document->attachmentsDir();
    return folder + u'/' + fileName();
}

QString VLAttachmentItem::identifier() const
{
    return u"Attachment"_s + QString::number(m_uid);
}

bool VLAttachmentItem::ensureFile(KXError* error) const
{
    // A link in the attachments folder, or the folder as a link, would reach outside the
    // package.
    const QString path = filePath();
    if (FileSystem::isRegularFileWithoutLinks(path, 1))
        return true;
    KXError::report(error, FileSystem::error(FileSystem::NoSuchFile, u"No such file"_s, path));
    return false;
}

QUrl VLAttachmentItem::copyForOpening(KXError* error) const
{
    // A fresh folder each time: two attachments may share a title. A copy, not a link: the
    // application may change the file it opened.
    const QUrl url = placeInNewTemporaryFolder(kx::makeValidFilename(m_title), error);
    // The URL names a file that does not exist yet; saveFileToURL() makes it. An empty URL tells
    // the caller that one of the two steps failed.
    return url.isValid() && saveFileToURL(url, error) ? url : QUrl();
}

// Makes the folder but not the file. The name goes into the path unchanged, so it must already be
// valid as a file name.
QUrl VLAttachmentItem::placeInNewTemporaryFolder(const QString& name, KXError* error) const
{
    // Tested first, so that a missing file leaves no empty folder behind.
    if (!ensureFile(error))
        return {};
    const QString folder = FileSystem::makePrivateTemporaryFolder();
    if (folder.isEmpty()) {
        KXError::report(error, FileSystem::error(FileSystem::CannotCreateFolder,
                                                 u"Cannot create a temporary folder"_s, {}));
        return {};
    }
    return QUrl::fromLocalFile(folder + u'/' + name);
}

bool VLAttachmentItem::saveFileToURL(const QUrl& url, KXError* error) const
{
    if (!ensureFile(error))
        return false;
    const QString source = filePath();
    const QString destination = url.toLocalFile();
    // The result is not looked at: if the folder cannot be made, the copy below fails and that
    // failure is returned.
    FileSystem::makeFolder(QFileInfo(destination).absolutePath(), nullptr);
    // A file saved onto itself is already where it should be, so this counts as success without
    // copying.
    if (FileSystem::isSameFile(source, destination))
        return true;
    return FileSystem::copyFile(source, destination, error);
}

// Unlike saveFileToURL(), this makes no folder, so the destination's folder has to exist.
bool VLAttachmentItem::replaceFileAtURL(const QUrl& url, KXError* error) const
{
    if (!ensureFile(error))
        return false;
    const QString source = filePath();
    const QString destination = url.toLocalFile();
    if (FileSystem::isSameFile(source, destination))
        return true;
    return FileSystem::replaceFile(source, destination, error);
}

QString VLAttachmentItem::saveFileToSessionDir(const QString& folder) const
{
    return saveFileToSessionDirFileName(folder, m_title);
}

QString VLAttachmentItem::saveFileToSessionDirFileName(const QString& folder,
                                                       const QString& name) const
{
    // The name is made valid before it is made unique, because the final spelling is what must not
    // collide with a file in the folder.
    const QString uniqueName = kx::getUniqueFilename(folder, kx::makeValidFilename(name));
    if (uniqueName.isNull())
        return {};
    const QString path = folder + u'/' + uniqueName;
    // Errors are not passed on; an empty path is the sign of failure.
    return saveFileToURL(QUrl::fromLocalFile(path), nullptr) ? path : QString();
}

QString VLAttachmentItem::fileSizeString() const
{
    // SI units count in thousands, with one decimal: 1500000 bytes read as "1.5 MB" in an English
    // locale. The text follows the default locale, so it is for display.
    return QLocale().formattedDataSize(m_fileSize, 1, QLocale::DataSizeSIFormat);
}

QImage VLAttachmentItem::dragImage() const
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(11);
    const QSizeF titleSize = QFontMetricsF(font).size(Qt::TextSingleLine, m_title);
    // The title starts at 23, after the icon's 4 to 20, so 28 leaves about 5 on the right. A title
    // 100.2 wide gives 101 + 28 = 129.
    const int width = int(std::ceil(titleSize.width())) + 28;
    // At least the icon's 16, plus one pixel above and below: a title 14 high gives 18, one 20
    // high gives 22.
    const int height = std::max(16, int(std::ceil(titleSize.height()))) + 2;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!m_fileIcon.isNull())
        painter.drawImage(QRectF(4, 1, 16, 16), m_fileIcon);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(QPointF(23, 1), titleSize), Qt::TextSingleLine, m_title);
    return image;
}

// Leaves m_fileChanged alone, so a caller that gives a wrapper for a file in the other folder must
// set the flag as well.
void VLAttachmentItem::setFileWrapper(std::shared_ptr<FileWrapper> fileWrapper)
{
    m_fileWrapper = std::move(fileWrapper);
}

void VLAttachmentItem::setFileExtension(const QString& fileExtension)
{
    // The extension becomes part of a path in fileName(), so one holding a separator, such as
    // "a/b", could lead to another folder. It is replaced by an empty one, and no error is given.
    const bool safe = fileExtension.isEmpty() || FileSystem::isSingleComponentName(fileExtension);
    m_fileExtension = safe ? fileExtension : QString();
}

QImage VLAttachmentItem::iconForExtension() const
{
    return m_project ? m_project->imageForFileType(m_fileExtension) : QImage();
}

QVariant VLAttachmentItem::valueForKey(const QString& key) const
{
    return keyTable().value(*this, key);
}

void VLAttachmentItem::setValueForKey(const QVariant& value, const QString& key)
{
    keyTable().setValue(*this, value, key);
}

// The element names must match those in xmlParserDidEndElement(), and some differ from the
// members: m_notes is "Description" and m_fileType is "FileDesc". m_editTitle is not written, and
// the icon is found again from the extension.
void VLAttachmentItem::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    writer.writeUnsigned(u"UID", m_uid);
    writer.writeUnsigned(u"State", quint32(m_state));
    writer.writeUnsigned(u"Type", quint32(m_type));
    writer.writeUnsigned(u"ChangeCount", m_changeCount);
    writer.writeUnsigned(u"Size", quint64(m_fileSize));
    writer.writeFlag(u"IncludeInMails", m_includeInEmails);
    writer.writeOptionalDate(u"LastChange", m_fileLastChange);
    writer.writeOptionalCData(u"Title", m_title);
    writer.writeOptionalCData(u"Description", m_notes);
    writer.writeOptionalText(u"FileDesc", m_fileType);
    writer.writeOptionalText(u"FileExtension", m_fileExtension);
    writer.finish();
}

// Runs at each end tag inside the record, so the fields may come in any order. An element that
// matches none of the names is passed over.
void VLAttachmentItem::xmlParserDidEndElement(const QString& name)
{
    if (isElement(name, u"UID")) {
        m_uid = quint64(integerValue());
    } else if (isElement(name, u"State")) {
        m_state = int32Value();
    } else if (isElement(name, u"Type")) {
        m_type = int32Value();
    } else if (isElement(name, u"ChangeCount")) {
        m_changeCount = quint64(integerValue());
    } else if (isElement(name, u"Size")) {
        m_fileSize = integerValue();
    } else if (isElement(name, u"IncludeInMails")) {
        m_includeInEmails = flagValue();
    } else if (isElement(name, u"LastChange")) {
        m_fileLastChange = dateValue();
    } else if (isElement(name, u"Title")) {
        m_title = textValue();
    } else if (isElement(name, u"Description")) {
        m_notes = textValue();
    } else if (isElement(name, u"FileDesc")) {
        m_fileType = trimmed(textValue());
    } else if (isElement(name, u"FileExtension")) {
        // Trimmed before the check, so that white space around the text does not end up in the
        // file name.
        setFileExtension(trimmed(textValue()));
    } else if (isElement(name, elementName)) {
        // Looked up at the record's end, because the extension may come after any other field.
        m_fileIcon = iconForExtension();
        // Undoes the mark set by the constructor: what was just read equals what is stored, and
        // the file lies in the document's folder.
        setChanged(false);
        m_fileChanged = false;
        // Last, when the record is complete, since the events that follow belong to another
        // record.
        handParserBack(name);
    }
}
