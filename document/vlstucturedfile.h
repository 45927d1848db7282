#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class KXError;
class QTemporaryDir;
class QUrl;
struct unqlite;

// The key/value database of a project file of the older single-file format: one value per
// record under keys such as "Participant<uid>", texts as UTF-8 and bytes as they are, both
// without terminator. Database failures are thrown as a KXException named
// "VLSaveDataException".
class VLStucturedFile
{
public:
    static const QString exceptionName;
    static const QString errorDomain;
    static constexpr int openErrorCode = 101;
    // The database's journal is its file's path followed by this.
    static const QString journalSuffix;

    // Opens the database at the URL's path. Writeable: read-write, created when missing.
    // Otherwise read-only and memory-mapped; the file is never created nor changed, and when
    // the library cannot read it in place (a journal left behind needs playing back), a
    // private copy of the file and its journal is opened instead. Null with error 101
    // "Error with opening database!" when the database cannot be opened.
    static std::unique_ptr<VLStucturedFile> initWithURL(const QUrl& url, bool writeable,
                                                        KXError* error);
    ~VLStucturedFile();
    VLStucturedFile(const VLStucturedFile&) = delete;
    VLStucturedFile& operator=(const VLStucturedFile&) = delete;

    // Closes the database; closing again does nothing.
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // Commits the changes; when that fails, rolls back and throws.
    void commit();
    void rollback();

    // Generic values. A missing key reads as nullopt; a text that is not UTF-8 too.
    std::optional<QString> getStringWithKey(const QString& key) const;
    void setStringForKey(const QString& string, const QString& key);
    std::optional<QByteArray> getDataWithKey(const QString& key) const;
    void setDataForKey(const QByteArray& data, const QString& key);
    // Removes the key; a missing key is no failure.
    void deleteDataWithKey(const QString& key);

    // The values of a project, each under its record's key.
    std::optional<QString> dataForProject() const;
    void setDataForProject(const QString& text);
    std::optional<QString> dataForDisplayConfig() const;
    void setDataForDisplayConfig(const QString& text);

    std::optional<QString> dataForGroup(quint64 uid) const;
    void setDataForGroup(const QString& text, quint64 uid);
    void removeDataForGroup(quint64 uid);
    std::optional<QString> dataForParticipant(quint64 uid) const;
    void setDataForParticipant(const QString& text, quint64 uid);
    void removeDataForParticipant(quint64 uid);
    std::optional<QString> dataForMeeting(quint64 uid) const;
    void setDataForMeeting(const QString& text, quint64 uid);
    void removeDataForMeeting(quint64 uid);
    std::optional<QString> dataForEntry(quint64 uid) const;
    void setDataForEntry(const QString& text, quint64 uid);
    void removeDataForEntry(quint64 uid);

    // Icons by file type; pictures by name (report images and "participant<uid>").
    std::optional<QByteArray> dataForFileIcon(const QString& fileType) const;
    void setDataForFileIcon(const QByteArray& data, const QString& fileType);
    void removeDataForFileIcon(const QString& fileType);
    std::optional<QByteArray> dataForPicture(const QString& name) const;
    void setDataForPicture(const QByteArray& data, const QString& name);
    void removeDataForPicture(const QString& name);

    // Writes the attachment's bytes to the file at the path, streamed chunk by chunk. A
    // missing value or a file that cannot be opened throws the export error; so does a value
    // that delivers another number of bytes than its stored size, after removing the file.
    // Any other failure removes the partly written file and throws.
    void exportDataForAttachmentFileName(quint64 uid, const QString& path) const;
    void setDataForAttachment(const QByteArray& data, quint64 uid);
    // Stores the file at the path, read through a memory mapping.
    void importAttachmentFileName(quint64 uid, const QString& path);
    void removeDataForAttachment(quint64 uid);

    // Throws VLSaveDataException with the reason given, else the database's error log when
    // it has one, else "Unknown error!".
    [[noreturn]] void raiseStoreError(const QString& reason = QString()) const;

private:
    explicit VLStucturedFile(unqlite* db);

    // Size of the value under the key; nullopt when the key does not exist.
    std::optional<qint64> valueSize(const QByteArray& key) const;
    QString errorLog() const;

    unqlite* m_db = nullptr;
    // The private copy opened in place of a file that could not be read in place.
    std::unique_ptr<QTemporaryDir> m_privateCopy;
};
