#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QFile;

// The bytes of one composed message, read in order: literal pieces (headers, bodies, part
// boundaries) and attachment files, which are read and Base64-encoded a slice at a time, so a
// huge attachment never sits in memory. The size is known before the first byte is read.
class MimeStream
{
public:
    MimeStream();
    ~MimeStream();
    MimeStream(const MimeStream&) = delete;
    MimeStream& operator=(const MimeStream&) = delete;

    void appendBytes(const QByteArray& bytes);
    // Opens the file now; false, with the reason in *error, when it cannot be read.
    bool appendBase64File(const QString& path, QString* error);

    qint64 size() const { return m_size; }
    // Up to maxSize bytes into data; 0 at the end, -1 when a file could no longer be read or
    // changed its size (see error()).
    qint64 read(char* data, qint64 maxSize);
    QString error() const { return m_error; }

    // Base64 with lines of 76 characters, each ended by CR LF.
    static qint64 base64Size(qint64 bytes);
    static QByteArray base64Lines(const QByteArray& bytes);

private:
    struct Piece
    {
        QByteArray bytes;
        std::shared_ptr<QFile> file;
        qint64 fileSize = 0;
    };
    bool fillPending();

    QList<Piece> m_pieces;
    qsizetype m_next = 0;
    qint64 m_fileRead = 0;
    QByteArray m_pending;
    qsizetype m_pendingOffset = 0;
    qint64 m_size = 0;
    QString m_error;
};
