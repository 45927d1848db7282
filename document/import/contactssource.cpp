/*
 * Reads vCard files into ContactsPerson records. people() settles whether the path is one file or
 * a folder, and in a folder gathers and sorts the files before reading them. The bytes of a file
 * go through peopleInCards(), where VCardReader splits them into cards and personOf() maps the
 * properties of a card to a person. A file or picture that cannot be used gives an empty result
 * and no error, so callers cannot tell it from one without contents.
 */
#include "document/import/contactssource.h"

#include "document/import/vcardreader.h"
#include "kit/kxcancellation.h"
#include "kit/defaults.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

const QString ContactsSource::folderKey = u"VLContactsFolder"_s;

namespace {

// isFile() follows links, so a chosen link to a vCard file is refused only by the isSymLink()
// test. The suffix is compared in lower case: "Ann.VCF" counts.
bool isVCardFile(const QFileInfo& file)
{
    const QString suffix = file.suffix().toLower();
    return file.isFile() && !file.isSymLink() && (suffix == u"vcf"_s || suffix == u"vcard"_s);
}

QList<ContactsPerson> peopleInFile(const QString& path, const kx::Cancellation* cancellation)
{
    QFile file(path);
    if (file.size() > ContactsSource::maximumFileSize || !file.open(QIODevice::ReadOnly))
        return {};
    // The array from readAll() is a temporary that lives until the call returns, as long as the
    // view into it is needed.
    return ContactsSource::peopleInCards(file.readAll(), cancellation);
}

// An empty component is an absent value.
QString component(const QStringList& components, qsizetype index)
{
    // value() gives a null string for an index past the end, so a card with fewer components needs
    // no check of its own.
    const QString value = components.value(index);
    return value.isEmpty() ? QString() : value;
}

// The picture's bytes when the card holds them: Base64 (ENCODING=b or BASE64) or a data
// URI; nothing for a picture that is named by its address, too large or no image.
QByteArray pictureOf(const VCardProperty& photo)
{
    QByteArray bytes;
    const QString encoding = photo.parameterValues(u"ENCODING").value(0).toUpper();
    // A picture of exactly 4194304 bytes takes 5592408 characters of Base64, which the estimate
    // below turns into 4194306; the allowance of 3 lets it pass, and the decoded size is tested
    // exactly further down.
    const QString value = photo.value.trimmed();
    // Base64 holds three bytes in four characters; larger texts are not decoded at all.
    if (value.size() / 4 * 3 > ContactsSource::maximumPictureSize + 3)
        return {};
    if (encoding == u"B"_s || encoding == u"BASE64"_s) {
        bytes = QByteArray::fromBase64(value.toLatin1());
    } else if (value.startsWith(u"data:"_s, Qt::CaseInsensitive)) {
        const qsizetype comma = value.indexOf(u',');
        if (comma < 0)
            return {};
        const QString header = value.first(comma);
        const QByteArray data = value.sliced(comma + 1).toLatin1();
        bytes = header.endsWith(u";base64"_s, Qt::CaseInsensitive)
                    ? QByteArray::fromBase64(data)
                    : QByteArray::fromPercentEncoding(data);
    }
    // A picture named by its address took neither branch, so its bytes are still empty here.
    if (bytes.isEmpty() || bytes.size() > ContactsSource::maximumPictureSize)
        return {};
    // canRead() goes by the contents, not by the type the card declares; the bytes are returned as
    // they were stored.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).canRead() ? bytes : QByteArray();
}

ContactsPerson personOf(const VCard& card)
{
    ContactsPerson person;
    // The first N and the first ORG count, even when empty: exchange() sets the flag as it tests
    // it, and a repeated one matches no later branch.
    bool hasName = false, hasOrganisation = false;
    for (const VCardProperty& property : card) {
        const bool isWork = property.hasType(u"WORK");
        if (property.name == u"N"_s && !std::exchange(hasName, true)) {
            const QStringList parts = property.components();
            // N holds family name, given name, additional names and prefix in this order; the
            // additional names at index 2 are left out.
            person.lastName = component(parts, 0);
            person.firstName = component(parts, 1);
            person.title = component(parts, 3);
        } else if (property.name == u"ORG"_s && !std::exchange(hasOrganisation, true)) {
            const QStringList parts = property.components();
            person.company = component(parts, 0);
            person.department = component(parts, 1);
        } else if (property.name == u"EMAIL"_s || property.name == u"TEL"_s) {
            QString value = property.text().trimmed();
            // Version 4.0 may write a number as a "tel:" address.
            if (property.name == u"TEL"_s && value.startsWith(u"tel:"_s, Qt::CaseInsensitive))
                value.remove(0, 4);
            // Tested after the prefix is removed, so a bare "tel:" adds no number.
            if (!value.isEmpty())
                (property.name == u"EMAIL"_s ? person.emails : person.phones)
                    .append({value, isWork});
        } else if (property.name == u"ADR"_s) {
            // ADR starts with the post office box and the extended address, which are left out;
            // the city at 3 comes before the state at 4.
            const QStringList parts = property.components();
            person.addresses.append({{.street = component(parts, 2),
                                      .state = component(parts, 4),
                                      .zip = component(parts, 5),
                                      .city = component(parts, 3),
                                      .country = component(parts, 6)},
                                     isWork});
        } else if (property.name == u"PHOTO"_s && person.picture.isEmpty()) {
            // A photo that is turned down leaves the picture empty, so the card's next PHOTO gets
            // its turn.
            person.picture = pictureOf(property);
        }
    }
    return person;
}

} // namespace

ContactsSource::ContactsSource()
    : ContactsSource(Defaults::shared().stringValue(folderKey))
{}

ContactsSource::ContactsSource(const QString& path)
    : m_path(path.isEmpty() ? defaultFolder() : path)
{}

QString ContactsSource::defaultFolder()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable reads as an empty string, which is no absolute path either, so it takes
    // the fallback too.
    if (!QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + u"/.local/share"_s;
    return dataHome + u"/contacts"_s;
}

QList<ContactsPerson> ContactsSource::people(const kx::Cancellation* cancellation) const
{
    const QFileInfo info(m_path);
    if (!info.isDir())
        return isVCardFile(info) ? peopleInFile(m_path, cancellation) : QList<ContactsPerson>();
    QStringList files;
    // Without FollowSymlinks the walk enters no linked folder, and NoSymLinks leaves out the
    // linked files.
    QDirIterator walk(m_path, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        if (isVCardFile(walk.fileInfo()))
            files.append(walk.filePath());
    }
    // The walk promises no order; sorting makes the result repeatable. The comparison is by
    // character code, so "B.vcf" comes before "a.vcf".
    std::sort(files.begin(), files.end());
    QList<ContactsPerson> people;
    for (const QString& file : files) {
        if (kx::isCancelled(cancellation))
            break;
        // A file cancelled midway still returns the people it got to, and they are added before
        // the next check ends the loop.
        people += peopleInFile(file, cancellation);
    }
    return people;
}

QList<ContactsPerson> ContactsSource::peopleInCards(QByteArrayView data,
                                                    const kx::Cancellation* cancellation)
{
    QList<ContactsPerson> people;
    for (const VCard& card : VCardReader::read(data)) {
        if (kx::isCancelled(cancellation))
            break;
        people.append(personOf(card));
    }
    return people;
}
