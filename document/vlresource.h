#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

class VLParticipant;
namespace kx {
class Cancellation;
}

// One candidate of the participant import: a person read from the contacts, from a
// planning-product file or from another project, shown in the people picker and, once
// chosen, handed to the document to make or update a participant. A plain value; its
// picture stays in the encoding it was read in until someone asks for the image.
struct VLResource
{
    // 0 for people from the contacts and from projects; planning-product records keep the
    // kind their file gives them.
    qint64 type = 0;
    QString title;
    QString firstName;
    // Planning-product records keep their whole name here.
    QString lastName;
    QString company;
    QString department;
    QString email;
    QString phone;
    QString state;
    QString country;
    QString zip;
    QString city;
    QString street;
    // The picture's file bytes (PNG, JPEG, ...); empty without a picture.
    QByteArray picture;

    // No picture decodes to more pixels than this (64 MiB of 32-bit pixels).
    static constexpr qint64 maximumPicturePixels = qint64(4096) * 4096;

    // The non-blank ones of title, first and last name joined by a blank; else the company;
    // else "".
    QString displayName() const;
    // Last name and, when there is one, a blank and the first name; without a last name the
    // first name; without both the company; else "".
    QString sortName() const;
    // Both names joined by a blank in this order (the same as sortName()) or the other way
    // round; the one present when the other is blank, else the company, else "".
    QString lastFirstName() const;
    QString firstLastName() const;

    // Names sort by their first this many characters, more than any person's name has: a
    // longer text costs no more to sort, and candidates whose names agree that far keep their
    // order.
    static constexpr qsizetype sortedNameLength = 256;
    enum class NameOrder { LastFirst, FirstLast };
    // The first sortedNameLength characters of lastFirstName() or firstLastName(), made
    // without joining longer names whole.
    QString sortingName(NameOrder order) const;

    // The picture decoded; a null image without one, when it does not decode, or when its
    // size is unknown before decoding or beyond maximumPicturePixels.
    QImage image() const;

    // Gives the participant the title (as title1), names, organisation, address and contact
    // data, each as it stands here, blank ones too, and the picture when it decodes, marked for
    // the next save. The display name is the caller's to make.
    void copyToParticipant(VLParticipant& participant) const;

    // Negative, 0 or positive as the sort names compare (as far as sortingName() takes them),
    // case-insensitively by the rules of the current locale.
    int compareName(const VLResource& other) const;
    // Sorts by compareName(), keeping the order of equal names. A cancelled sort stops between
    // names and leaves the list as it was.
    static void sortByName(QList<VLResource>& resources,
                           const kx::Cancellation* cancellation = nullptr);
};
// Its members are all relocatable, so a growing list moves candidates by copying their bytes.
Q_DECLARE_TYPEINFO(VLResource, Q_RELOCATABLE_TYPE);
