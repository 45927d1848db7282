// A package folder made from the input, opened as a document and saved elsewhere. A package
// that opens must save, and the saved one must open; any other is refused as a damaged file.
// The package stays as it was, the saved one holds no links, and nothing outside the package
// is read: its links point at files and folders that a watch reports any access to.
//
// The input lists the package's entries, each as a kind byte (a folder, a file or a link, by
// its value modulo 3), a length byte and that many bytes of "/"-separated relative path, then
// a 16-bit little-endian length and that many bytes of contents. A file gets the contents; a
// link's first content byte chooses its target: the watched file, the watched folder, or the
// name in the rest of the contents beside the link. Entries that would leave the package, or
// cannot be made, are skipped.
#include "tests/fuzz/documentchecks.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tests/support/testfiles.h"

#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxerror.h"
#include "model/filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr size_t maximumEntries = 32;

struct Entry
{
    enum Kind { Folder, File, Link } kind;
    QStringList path;
    QByteArray contents;
};

class InputReader
{
public:
    explicit InputReader(QByteArrayView input)
        : m_input(input)
    {}
    bool atEnd() const { return m_at >= m_input.size(); }
    std::optional<QByteArrayView> take(qsizetype length)
    {
        if (length > m_input.size() - m_at)
            return std::nullopt;
        const QByteArrayView taken = m_input.sliced(m_at, length);
        m_at += length;
        return taken;
    }
    std::optional<uint> number(qsizetype bytes)
    {
        const auto taken = take(bytes);
        if (!taken)
            return std::nullopt;
        uint value = 0;
        for (qsizetype i = bytes - 1; i >= 0; --i)
            value = value * 256 + uchar(taken->at(i));
        return value;
    }

private:
    QByteArrayView m_input;
    qsizetype m_at = 0;
};

std::vector<Entry> decodeEntries(QByteArrayView input)
{
    std::vector<Entry> entries;
    InputReader reader(input);
    while (!reader.atEnd() && entries.size() < maximumEntries) {
        const auto kind = reader.number(1);
        const auto pathLength = reader.number(1);
        const auto path = pathLength ? reader.take(*pathLength) : std::nullopt;
        const auto contentsLength = reader.number(2);
        const auto contents = contentsLength ? reader.take(*contentsLength) : std::nullopt;
        if (!kind || !path || !contents)
            break;
        entries.push_back({Entry::Kind(*kind % 3),
                           QString::fromUtf8(*path).split(u'/', Qt::SkipEmptyParts),
                           contents->toByteArray()});
    }
    return entries;
}

// The files and folders that links point at, outside every package, and a watch that
// reports any access to them.
class WatchedOutside
{
public:
    WatchedOutside()
    {
        const QString folder = m_root.filePath(QStringLiteral("folder"));
        if (!QDir().mkpath(folder) || !writeFile(file(), "outside") ||
            !writeFile(folder + QStringLiteral("/participant1.velmora_data"), "<Participant/>"))
            failCheck(u"Cannot make the watched files in "_s + m_root.path());
        m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        constexpr uint32_t accesses = IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_OPEN | IN_CREATE |
                                      IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
        if (m_watch < 0 ||
            inotify_add_watch(m_watch, QFile::encodeName(m_root.path()), accesses) < 0 ||
            inotify_add_watch(m_watch, QFile::encodeName(folder), accesses) < 0)
            failCheck(u"Cannot watch "_s + m_root.path());
    }
    QString file() const { return m_root.filePath(QStringLiteral("file")); }
    QString folder() const { return m_root.filePath(QStringLiteral("folder")); }
    // True when something accessed the watched files since the last call.
    bool wasAccessed() const
    {
        char events[4096];
        bool accessed = false;
        while (read(m_watch, events, sizeof events) > 0)
            accessed = true;
        return accessed;
    }

private:
    QTemporaryDir m_root;
    int m_watch = -1;
};

// Made on first use, for the whole run.
const WatchedOutside& outside()
{
    static const WatchedOutside watched;
    return watched;
}

// True when the path stays inside the package: single components, and no link on the way.
bool staysInside(const QString& package, const QStringList& path)
{
    if (path.isEmpty())
        return false;
    QString prefix = package;
    for (const QString& component : path) {
        if (!FileSystem::isSingleComponentName(component) || QFileInfo(prefix).isSymLink())
            return false;
        prefix += u'/' + component;
    }
    return !QFileInfo(prefix).exists() && !QFileInfo(prefix).isSymLink();
}

QString linkTarget(const QByteArray& contents)
{
    switch (contents.isEmpty() ? 0 : uchar(contents[0]) % 3) {
    case 0:
        return outside().file();
    case 1:
        return outside().folder();
    default: {
        const QString name = QString::fromUtf8(contents.mid(1));
        return FileSystem::isSingleComponentName(name) ? name : outside().file();
    }
    }
}

void makeEntry(const QString& package, const Entry& entry)
{
    if (!staysInside(package, entry.path))
        return;
    const QString path = package + u'/' + entry.path.join(u'/');
    const QString parent = QFileInfo(path).path();
    if (!QDir().mkpath(parent))
        return;
    switch (entry.kind) {
    case Entry::Folder:
        QDir().mkdir(path);
        break;
    case Entry::File:
        writeFile(path, entry.contents);
        break;
    case Entry::Link:
        QFile::link(linkTarget(entry.contents), path);
        break;
    }
}

void requireNoLinks(const FolderContents& contents)
{
    for (const auto& [path, entry] : contents) {
        if (entry.startsWith('l'))
            failCheck(u"The saved package holds a link: "_s + path);
    }
}

void requireNothingOutsideRead()
{
    if (outside().wasAccessed())
        failCheck(u"Something outside the package was accessed"_s);
}

void requireOpening(const QString& package)
{
    VLDocument document;
    KXError error;
    if (!document.readFromPath(package, VLProject::packageType, &error))
        failCheck(u"A saved package does not open: "_s + error.localizedDescription());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Project.velmora"));
    QDir().mkdir(package);
    for (const Entry& entry : decodeEntries(inputBytes(data, size)))
        makeEntry(package, entry);
    const FolderContents before = folderContents(package);
    outside().wasAccessed();

    const QString saved = folder.filePath(QStringLiteral("Saved.velmora"));
    {
        VLDocument document;
        KXError error;
        if (!document.readFromPath(package, VLProject::packageType, &error)) {
            requireDamagedFileError(error, {VLProject::corruptFileErrorCode});
        } else if (!document.saveAs(saved, &error)) {
            failCheck(u"A package that opens does not save: "_s + error.localizedDescription());
        }
    }
    if (QFileInfo::exists(saved)) {
        requireNoLinks(folderContents(saved));
        requireOpening(saved);
    }
    requireNothingOutsideRead();
    requireFolderContents(package, before);
    return 0;
}
