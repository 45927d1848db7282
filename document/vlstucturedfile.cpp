/*
 * Stores a project's parts as values in one UnQLite database file, under keys made of a kind name
 * and, where there is one, a uid, file type or picture name. initWithURL opens the file for
 * writing in place, or for reading without touching it, if need be through a private copy. The
 * accessors for each kind mostly just build the key and leave the work to a few shared methods
 * that fetch, store and delete bytes or UTF-8 text. A missing value reads as nullopt, while
 * failures of the library are thrown as KXException. Writes are settled with commit() or undone
 * with rollback(), and no value may be read or written after close().
 */
#include "document/vlstucturedfile.h"

#include "document/storestructure.h"
#include "kit/kxerror.h"
#include "kit/kxexception.h"
#include "kit/strings.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>

#include <new>

extern "C" {
#include <unqlite.h>
}

using namespace Qt::Literals::StringLiterals;

const QString VLStucturedFile::exceptionName = u"VLSaveDataException"_s;
const QString VLStucturedFile::errorDomain = u"VelmoraErrorDomain"_s;
// Taken from the library's own header, so the journal looked for and copied here is the one the
// library would use.
const QString VLStucturedFile::journalSuffix = QString::fromLatin1(UNQLITE_JOURNAL_FILE_SUFFIX);

namespace {

QString recordKey(QStringView prefix, quint64 uid)
{
    // "Group" and 12 give "Group12", without padding. The prefixes are part of the file format:
    // with another prefix the records of existing files would no longer be found.
    return prefix + QString::number(uid);
}

// Opens the database and reads its header, so that a file that cannot be read fails here
// rather than at the first value.
unqlite* openDatabase(const QString& path, unsigned int mode)
{
    unqlite* db = nullptr;
    if (unqlite_open(&db, QFile::encodeName(path).constData(), mode) != UNQLITE_OK)
        return nullptr;
    unqlite_int64 size = 0;
    // A null buffer asks for the size alone, and -1 says that the key ends at its terminator.
    // UNQLITE_NOTFOUND is accepted because a newly created database has no project text yet.
    const int rc = unqlite_kv_fetch(db, "ProjectData", -1, nullptr, &size);
    if (rc != UNQLITE_OK && rc != UNQLITE_NOTFOUND) {
        unqlite_close(db);
        return nullptr;
    }
    return db;
}

unqlite* openWriteable(const QString& path)
{
    // Read-write mode does not create a file, so a path without one needs the create mode.
    return openDatabase(path,
                        QFileInfo(path).isFile() ? UNQLITE_OPEN_READWRITE : UNQLITE_OPEN_CREATE);
}

// Copies the file, and the journal the library keeps beside it, into the folder.
bool copyWithJournal(const QString& path, const QString& folder, QString* copy)
{
    const QString& journalSuffix = VLStucturedFile::journalSuffix;
    *copy = folder + u'/' + QFileInfo(path).fileName();
    // QFile::copy() does not overwrite, so the folder must not already hold a file of that name.
    if (!QFile::copy(path, *copy))
        return false;
    // The library finds a journal by the database's name plus the suffix, so the copy's journal is
    // named after the copy. Without it the library could not undo the interrupted write; having
    // none is no failure.
    const QString journal = path + journalSuffix;
    return !QFileInfo::exists(journal) || QFile::copy(journal, *copy + journalSuffix);
}

// A file mapped into memory by the library, released with the object.
struct MappedFile
{
    // Stays null until a file has been mapped, and the destructor then releases nothing. An object
    // holding a mapping must not be copied, as both would release it.
    void* data = nullptr;
    unqlite_int64 size = 0;
    ~MappedFile()
    {
        if (data)
            unqlite_util_release_mmaped_file(data, size);
    }
};

// True for a file that the library can read without going beyond the file or its buffers.
bool isReadableStore(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // A file of no bytes cannot be mapped, so it is passed on as an empty view, whereas a failed
    // mapping of any other file makes it unreadable. The mapping ends with the QFile, before the
    // library opens the path.
    const uchar* const bytes = size > 0 ? file.map(0, size) : nullptr;
    return (bytes || size == 0) &&
           StoreStructure::isReadable(QByteArrayView(reinterpret_cast<const char*>(bytes), size));
}

// Never creates the file nor writes to it. An empty file, and a journal left by an
// interrupted write, can only be opened read-write: that happens on a private copy, never on
// the user's file. The library keeps a file open for good when opening it fails at its
// structure or its journal, so a damaged file is refused, and an empty one or one with a
// journal goes straight to the copy, before the library sees them.
unqlite* openReadOnly(const QString& path, std::unique_ptr<QTemporaryDir>* privateCopy)
{
    const QFileInfo file(path);
    if (!file.isFile() || !isReadableStore(path))
        return nullptr;
    // Only a file with content and no journal is opened in place. Should that fail, the private
    // copy is tried next.
    if (file.size() > 0 && !QFileInfo::exists(path + VLStucturedFile::journalSuffix)) {
        if (unqlite* db = openDatabase(path, UNQLITE_OPEN_READONLY | UNQLITE_OPEN_MMAP))
            return db;
    }
    *privateCopy = std::make_unique<QTemporaryDir>();
    QString copy;
    if (!(*privateCopy)->isValid() || !copyWithJournal(path, (*privateCopy)->path(), &copy))
        return nullptr;
    // Read-write, so that the library can set up an empty file or work off the journal. Whatever
    // it writes goes into the temporary folder, which the caller must keep until the database is
    // closed.
    return openDatabase(copy, UNQLITE_OPEN_READWRITE);
}

// Called by the library with one piece of a value after the other, so each is written where the
// last one ended. A short write returns UNQLITE_ABORT, which stops the fetch.
int appendToFile(const void* data, unsigned int size, void* file)
{
    const qint64 written = static_cast<QFile*>(file)->write(static_cast<const char*>(data), size);
    return written == qint64(size) ? UNQLITE_OK : UNQLITE_ABORT;
}

[[noreturn]] void raiseExportError(const QString& path)
{
    const QString format =
        Strings::text(u"LocalizeableStrings"_s, u"VLAttachmentExportErrorFormat"_s);
    // The message names the file without its folder.
    throw KXException(VLStucturedFile::exceptionName, format.arg(QFileInfo(path).fileName()));
}

} // namespace

std::unique_ptr<VLStucturedFile> VLStucturedFile::initWithURL(const QUrl& url, bool writeable,
                                                              KXError* error)
{
    // Absolute, so that no name is taken for the library's in-memory database.
    const QString path =
        url.isLocalFile() ? QFileInfo(url.toLocalFile()).absoluteFilePath() : QString();
    std::unique_ptr<QTemporaryDir> privateCopy;
    // A URL that is not local has an empty path and fails like a file that does not open.
    unqlite* db = path.isEmpty() ? nullptr
                  : writeable    ? openWriteable(path)
                                 : openReadOnly(path, &privateCopy);
    if (!db) {
        KXError::report(error, KXError(errorDomain, openErrorCode,
                                       {{KXError::localizedDescriptionKey,
                                         u"Error with opening database!"_s}}));
        return nullptr;
    }
    std::unique_ptr<VLStucturedFile> store(new VLStucturedFile(db));
    // The store takes over the folder of the private copy, which has to last as long as the
    // database is open. On a failed opening it is removed when this method returns.
    store->m_privateCopy = std::move(privateCopy);
    return store;
}

// The object owns the handle from here on and closes it in close().
VLStucturedFile::VLStucturedFile(unqlite* db)
    : m_db(db)
{}

VLStucturedFile::~VLStucturedFile()
{
    close();
}

void VLStucturedFile::close()
{
    // Unless configured otherwise, UnQLite commits an open transaction on closing, so changes to
    // be dropped need rollback() first.
    if (m_db)
        unqlite_close(m_db);
    m_db = nullptr;
    // Comes after the closing, as the database may lie in this folder. A second call, such as the
    // destructor's after an early close(), finds nothing left to do.
    m_privateCopy.reset();
}

void VLStucturedFile::commit()
{
    if (!m_db || unqlite_commit(m_db) == UNQLITE_OK)
        return;
    // A failed commit is undone before the exception leaves, so the handle is not left in a
    // half-finished transaction.
    unqlite_rollback(m_db);
    raiseStoreError();
}

void VLStucturedFile::rollback()
{
    if (m_db)
        unqlite_rollback(m_db);
}

std::optional<qint64> VLStucturedFile::valueSize(const QByteArray& key) const
{
    unqlite_int64 size = 0;
    // Asks for the size only. A size of 0 is a stored but empty value, which is different from the
    // nullopt of a missing one.
    const int rc = unqlite_kv_fetch(m_db, key.constData(), int(key.size()), nullptr, &size);
    if (rc == UNQLITE_NOTFOUND)
        return std::nullopt;
    if (rc != UNQLITE_OK)
        raiseStoreError();
    return size;
}

std::optional<QByteArray> VLStucturedFile::getDataWithKey(const QString& key) const
{
    const QByteArray keyBytes = key.toUtf8();
    const std::optional<qint64> size = valueSize(keyBytes);
    if (!size)
        return std::nullopt;
    QByteArray value;
    // The size comes from the file, so a damaged one may ask for more memory than there is. That
    // becomes a KXException, which the import reports as an error like other failed reads.
    try {
        value.resize(*size);
    } catch (const std::bad_alloc&) {
        raiseStoreError(u"Out of Memory"_s);
    }
    // Goes in as the room in the buffer and comes back as the number of bytes copied, to which the
    // value is then cut.
    unqlite_int64 length = *size;
    if (unqlite_kv_fetch(m_db, keyBytes.constData(), int(keyBytes.size()), value.data(), &length) !=
        UNQLITE_OK)
        raiseStoreError();
    value.truncate(length);
    return value;
}

std::optional<QString> VLStucturedFile::getStringWithKey(const QString& key) const
{
    std::optional<QByteArray> value = getDataWithKey(key);
    if (!value)
        return std::nullopt;
    // Text ends at the first zero byte, if there is one, so a stored terminator and anything after
    // it are dropped.
    const qsizetype terminator = value->indexOf('\0');
    if (terminator >= 0)
        value->truncate(terminator);
    // Stateless makes a character cut off at the end of the value an error instead of one waiting
    // for more bytes. Malformed text reads as missing: the import then takes the project text as
    // corrupt and skips a single record.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*value);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void VLStucturedFile::setDataForKey(const QByteArray& data, const QString& key)
{
    const QByteArray keyBytes = key.toUtf8();
    // Replaces a value already stored under the key.
    if (unqlite_kv_store(m_db, keyBytes.constData(), int(keyBytes.size()), data.constData(),
                         data.size()) != UNQLITE_OK)
        raiseStoreError();
}

void VLStucturedFile::setStringForKey(const QString& string, const QString& key)
{
    // Stored without a terminating zero, which getStringWithKey does not need.
    setDataForKey(string.toUtf8(), key);
}

void VLStucturedFile::deleteDataWithKey(const QString& key)
{
    const QByteArray keyBytes = key.toUtf8();
    const int rc = unqlite_kv_delete(m_db, keyBytes.constData(), int(keyBytes.size()));
    // Deleting a key that is not there counts as done, so a record that was never stored can be
    // removed as well.
    if (rc != UNQLITE_OK && rc != UNQLITE_NOTFOUND)
        raiseStoreError();
}

std::optional<QString> VLStucturedFile::dataForProject() const
{
    // The same key that openDatabase probes; the two must stay equal.
    return getStringWithKey(u"ProjectData"_s);
}

void VLStucturedFile::setDataForProject(const QString& text)
{
    setStringForKey(text, u"ProjectData"_s);
}

std::optional<QString> VLStucturedFile::dataForDisplayConfig() const
{
    return getStringWithKey(u"DisplayConfig"_s);
}

void VLStucturedFile::setDataForDisplayConfig(const QString& text)
{
    setStringForKey(text, u"DisplayConfig"_s);
}

std::optional<QString> VLStucturedFile::dataForGroup(quint64 uid) const
{
    return getStringWithKey(recordKey(u"Group", uid));
}

void VLStucturedFile::setDataForGroup(const QString& text, quint64 uid)
{
    setStringForKey(text, recordKey(u"Group", uid));
}

void VLStucturedFile::removeDataForGroup(quint64 uid)
{
    deleteDataWithKey(recordKey(u"Group", uid));
}

std::optional<QString> VLStucturedFile::dataForParticipant(quint64 uid) const
{
    return getStringWithKey(recordKey(u"Participant", uid));
}

void VLStucturedFile::setDataForParticipant(const QString& text, quint64 uid)
{
    setStringForKey(text, recordKey(u"Participant", uid));
}

void VLStucturedFile::removeDataForParticipant(quint64 uid)
{
    deleteDataWithKey(recordKey(u"Participant", uid));
}

std::optional<QString> VLStucturedFile::dataForMeeting(quint64 uid) const
{
    return getStringWithKey(recordKey(u"Meeting", uid));
}

void VLStucturedFile::setDataForMeeting(const QString& text, quint64 uid)
{
    setStringForKey(text, recordKey(u"Meeting", uid));
}

void VLStucturedFile::removeDataForMeeting(quint64 uid)
{
    deleteDataWithKey(recordKey(u"Meeting", uid));
}

std::optional<QString> VLStucturedFile::dataForEntry(quint64 uid) const
{
    return getStringWithKey(recordKey(u"Entry", uid));
}

void VLStucturedFile::setDataForEntry(const QString& text, quint64 uid)
{
    setStringForKey(text, recordKey(u"Entry", uid));
}

void VLStucturedFile::removeDataForEntry(quint64 uid)
{
    deleteDataWithKey(recordKey(u"Entry", uid));
}

std::optional<QByteArray> VLStucturedFile::dataForFileIcon(const QString& fileType) const
{
    // Icons and pictures are raw bytes, so they skip the cut at a zero byte and the UTF-8 check
    // that the text records go through.
    return getDataWithKey(u"Icon_"_s + fileType);
}

void VLStucturedFile::setDataForFileIcon(const QByteArray& data, const QString& fileType)
{
    setDataForKey(data, u"Icon_"_s + fileType);
}

void VLStucturedFile::removeDataForFileIcon(const QString& fileType)
{
    deleteDataWithKey(u"Icon_"_s + fileType);
}

std::optional<QByteArray> VLStucturedFile::dataForPicture(const QString& name) const
{
    // Participant pictures and the header and footer pictures of reports share this prefix, so
    // equal names mean the same stored picture.
    return getDataWithKey(u"Image_"_s + name);
}

void VLStucturedFile::setDataForPicture(const QByteArray& data, const QString& name)
{
    setDataForKey(data, u"Image_"_s + name);
}

void VLStucturedFile::removeDataForPicture(const QString& name)
{
    deleteDataWithKey(u"Image_"_s + name);
}

void VLStucturedFile::exportDataForAttachmentFileName(quint64 uid, const QString& path) const
{
    const QByteArray key = recordKey(u"Attachment_", uid).toUtf8();
    // Asked before the file is opened, so a missing record neither creates a file nor empties one
    // that is already there.
    const std::optional<qint64> size = valueSize(key);
    if (!size)
        raiseExportError(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        raiseExportError(path);
    const int rc =
        unqlite_kv_fetch_callback(m_db, key.constData(), int(key.size()), appendToFile, &file);
    // Has to be read before close(), after which the position is gone.
    const qint64 delivered = file.pos();
    file.close();
    // Tested after close() because bytes still buffered are written there, and a full disk may
    // show only then.
    const bool fileFailed = file.error() != QFileDevice::NoError;
    // A damaged record can deliver another number of bytes than its stored size while the
    // library reports success.
    const bool complete = rc == UNQLITE_OK && delivered == *size;
    if (!fileFailed && (complete || rc == UNQLITE_NOTFOUND))
        return;
    const QString reason = fileFailed ? file.errorString() : QString();
    // No partly written attachment stays behind under its final name.
    file.remove();
    // The library reported success, so its log would not explain the failure. With a stored size
    // of 1000 and 600 bytes delivered, the file is removed and the export error is raised.
    if (!fileFailed && rc == UNQLITE_OK)
        raiseExportError(path);
    // Carries the file's own error text if writing failed; otherwise the reason is empty and the
    // library's log is used.
    raiseStoreError(reason);
}

void VLStucturedFile::setDataForAttachment(const QByteArray& data, quint64 uid)
{
    setDataForKey(data, recordKey(u"Attachment_", uid));
}

void VLStucturedFile::importAttachmentFileName(quint64 uid, const QString& path)
{
    MappedFile file;
    if (unqlite_util_load_mmaped_file(QFile::encodeName(path).constData(), &file.data,
                                      &file.size) != UNQLITE_OK)
        raiseStoreError();
    // fromRawData() does not copy, so the mapping must last until the value is stored. It is
    // released when this method ends, also by an exception.
    setDataForAttachment(QByteArray::fromRawData(static_cast<const char*>(file.data), file.size),
                         uid);
}

void VLStucturedFile::removeDataForAttachment(quint64 uid)
{
    deleteDataWithKey(recordKey(u"Attachment_", uid));
}

QString VLStucturedFile::errorLog() const
{
    const char* log = nullptr;
    int length = 0;
    // A closed store has no log, and the empty text lets raiseStoreError fall back to its fixed
    // message.
    if (!m_db || unqlite_config(m_db, UNQLITE_CONFIG_ERR_LOG, &log, &length) != UNQLITE_OK || !log)
        return {};
    return QString::fromUtf8(log).trimmed();
}

void VLStucturedFile::raiseStoreError(const QString& reason) const
{
    // The first text that is not empty wins: the given reason, the library's log, then a fixed
    // message. This method always throws, and callers such as valueSize rely on it not returning.
    QString text = reason;
    if (text.isEmpty())
        text = errorLog();
    if (text.isEmpty())
        text = u"Unknown error!"_s;
    throw KXException(exceptionName, text);
}
