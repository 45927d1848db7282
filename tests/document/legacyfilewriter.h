#pragma once

#include "document/vlstucturedfile.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QUrl>

#include <functional>
#include <vector>

// Writes a small project file of the older single-file format through the store's own
// setters, then reads every value back through a fresh read-only store, so that a test never
// relies on a value the database library failed to keep.
class LegacyFileWriter
{
public:
    void setProject(const QString& text)
    {
        add([=](VLStucturedFile& store) { store.setDataForProject(text); },
            [=](const VLStucturedFile& store) { return store.dataForProject() == text; });
    }
    void setDisplayConfig(const QString& text)
    {
        add([=](VLStucturedFile& store) { store.setDataForDisplayConfig(text); },
            [=](const VLStucturedFile& store) { return store.dataForDisplayConfig() == text; });
    }
    void setParticipant(quint64 uid, const QString& text)
    {
        addRecord(&VLStucturedFile::setDataForParticipant, &VLStucturedFile::dataForParticipant,
                  text, uid);
    }
    void setGroup(quint64 uid, const QString& text)
    {
        addRecord(&VLStucturedFile::setDataForGroup, &VLStucturedFile::dataForGroup, text, uid);
    }
    void setMeeting(quint64 uid, const QString& text)
    {
        addRecord(&VLStucturedFile::setDataForMeeting, &VLStucturedFile::dataForMeeting, text, uid);
    }
    void setEntry(quint64 uid, const QString& text)
    {
        addRecord(&VLStucturedFile::setDataForEntry, &VLStucturedFile::dataForEntry, text, uid);
    }
    void setFileIcon(const QString& fileType, const QByteArray& data)
    {
        addRecord(&VLStucturedFile::setDataForFileIcon, &VLStucturedFile::dataForFileIcon, data,
                  fileType);
    }
    void setPicture(const QString& name, const QByteArray& data)
    {
        addRecord(&VLStucturedFile::setDataForPicture, &VLStucturedFile::dataForPicture, data,
                  name);
    }
    void setAttachment(quint64 uid, const QByteArray& data)
    {
        add([=](VLStucturedFile& store) { store.setDataForAttachment(data, uid); },
            [=](const VLStucturedFile& store) {
                return store.getDataWithKey(u"Attachment_" + QString::number(uid)) == data;
            });
    }

    // A new database at the path with the values; false when it cannot be written or a value
    // does not read back.
    [[nodiscard]] bool write(const QString& path) const
    {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return false;
        const QUrl url = QUrl::fromLocalFile(path);
        {
            const std::unique_ptr<VLStucturedFile> store =
                VLStucturedFile::initWithURL(url, true, nullptr);
            if (!store)
                return false;
            for (const auto& write : m_writes)
                write(*store);
            store->commit();
        }
        const std::unique_ptr<VLStucturedFile> store =
            VLStucturedFile::initWithURL(url, false, nullptr);
        if (!store)
            return false;
        for (const auto& check : m_checks) {
            if (!check(*store))
                return false;
        }
        return true;
    }

private:
    void add(std::function<void(VLStucturedFile&)> write,
             std::function<bool(const VLStucturedFile&)> check)
    {
        m_writes.push_back(std::move(write));
        m_checks.push_back(std::move(check));
    }

    template <class Value, class Key>
    void addRecord(void (VLStucturedFile::*setter)(const Value&, Key),
                   std::optional<Value> (VLStucturedFile::*getter)(Key) const, const Value& value,
                   const std::decay_t<Key>& key)
    {
        add([=](VLStucturedFile& store) { (store.*setter)(value, key); },
            [=](const VLStucturedFile& store) { return (store.*getter)(key) == value; });
    }

    std::vector<std::function<void(VLStucturedFile&)>> m_writes;
    std::vector<std::function<bool(const VLStucturedFile&)>> m_checks;
};

// Replaces the bytes in the file where they occur once; false when they occur not exactly once.
inline bool replaceInFile(const QString& path, const QByteArray& before, const QByteArray& after)
{
    QByteArray bytes = fileContents(path);
    const qsizetype at = bytes.indexOf(before);
    if (at < 0 || bytes.indexOf(before, at + 1) >= 0)
        return false;
    bytes.replace(at, before.size(), after);
    return writeFile(path, bytes);
}

// Damages the record of an attachment in a written file: its stored size becomes another
// than the size of the bytes it holds. The record's header holds the key's length in 4 bytes,
// then the value's size in 8, both big-endian.
inline bool changeStoredAttachmentSize(const QString& path, quint64 uid, quint64 size,
                                       quint64 storedSize)
{
    const auto header = [uid](quint64 valueSize) {
        QByteArray bytes(12, '\0');
        qToBigEndian<quint32>(quint32(("Attachment_" + QByteArray::number(uid)).size()),
                              bytes.data());
        qToBigEndian<quint64>(valueSize, bytes.data() + 4);
        return bytes;
    };
    return replaceInFile(path, header(size), header(storedSize));
}
