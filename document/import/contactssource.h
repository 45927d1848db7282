#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace kx {
class Cancellation;
}

// A postal address of a person in the contacts.
struct ContactsAddress
{
    QString street;
    QString state;
    QString zip;
    QString city;
    QString country;
};

// One of several values of a person (e-mail addresses, phone numbers, addresses), with
// whether its label is the work label.
template <class T> struct ContactsValue
{
    T value;
    bool isWork = false;
};

// One person of the contacts as the import reads it: names, organisation and department as
// they are (absent stays null), every e-mail address, phone number and postal address in
// card order, and the first picture that is an image of at most maximumPictureSize bytes.
struct ContactsPerson
{
    QString title;
    QString firstName;
    QString lastName;
    QString company;
    QString department;
    QList<ContactsValue<QString>> emails;
    QList<ContactsValue<QString>> phones;
    QList<ContactsValue<ContactsAddress>> addresses;
    QByteArray picture;
};

// The user's contacts: the vCard files (".vcf", ".vcard") below a folder, the layout that
// contact-sync tools keep ("vdir": a folder per address book, a file per contact), or one
// chosen vCard file. A person is a card: N gives the names (its prefix the title), ORG the
// organisation and its unit the department, EMAIL, TEL and ADR the values (TYPE=WORK the
// work label), PHOTO the picture when it is written in the card (Base64 or a data URI);
// a picture named by its address is never fetched.
class ContactsSource
{
public:
    // The setting that names the folder; empty for defaultFolder().
    static const QString folderKey;
    static constexpr qsizetype maximumPictureSize = qsizetype(4) << 20;
    // Larger files are passed over unread.
    static constexpr qint64 maximumFileSize = qint64(256) << 20;

    // The folder of the setting.
    ContactsSource();
    // A folder, or one vCard file.
    explicit ContactsSource(const QString& path);

    QString path() const { return m_path; }
    // "contacts" in the user's data folder: $XDG_DATA_HOME when that is an absolute path,
    // else ~/.local/share.
    static QString defaultFolder();

    // The people of every vCard file below the folder, in the order of the files' paths and
    // within a file in card order; links are not followed, hidden entries and files that
    // cannot be read are passed over. Nothing when the path names nothing. A cancelled
    // reading stops between files and between cards with the people read so far.
    QList<ContactsPerson> people(const kx::Cancellation* cancellation = nullptr) const;
    // The people of the cards in vCard text.
    static QList<ContactsPerson> peopleInCards(QByteArrayView data,
                                               const kx::Cancellation* cancellation = nullptr);

private:
    QString m_path;
};
