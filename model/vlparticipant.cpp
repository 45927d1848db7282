/*
 * Holds a person's data, derives the forms in which name, company and address are shown, and
 * passes the data on as XML, vCard and clipboard contents. A change by key runs through the key
 * table, marks the object as changed and, for a name part or the company, generates a new display
 * name. The project checks generated names for uniqueness and is told when the display name is
 * set, so both depend on m_project being set beforehand. A picture given as bytes is decoded only
 * when first asked for.
 */
#include "model/vlparticipant.h"

#include "kit/defaults.h"
#include "kit/kxclock.h"
#include "kit/kxdata.h"
#include "kit/kxdatepattern.h"
#include "kit/kximage.h"
#include "kit/kxstring.h"
#include "kit/vlcommon.h"
#include "model/vlkeytable.h"
#include "model/vlprojectservices.h"
#include "model/vlxmlelementwriter.h"

#include <QMimeData>
#include <QUrl>

#include <initializer_list>
#include <utility>

using namespace Qt::Literals::StringLiterals;

const QString VLParticipant::elementName = u"Participant"_s;
const QString VLParticipant::pasteboardType = u"velmora.participantsPBoardType"_s;
const QString VLParticipant::vCardPasteboardType = u"public.vcard"_s;
const QString VLParticipant::sortOrderDefaultsKey = u"KXDefaultParticipantsSortOrder"_s;

// Pairs an XML element name with the member that holds its text, so that one list serves both
// writing and reading.
struct VLParticipant::TextElement
{
    QString name;
    QString VLParticipant::*field;
};

namespace {

using P = VLParticipant;

bool isPresent(const QString& text)
{
    return !kx::isNullOrEmpty(text);
}

// The present parts joined by the separator.
QString joinPresent(std::initializer_list<QString> parts, QStringView separator)
{
    QString result;
    for (const QString& part : parts) {
        if (!isPresent(part))
            continue;
        // Looks at the result, not at the position, so a missing first part leaves no separator in
        // front: an empty title, "Ann" and "Lee" give "Ann Lee".
        if (!result.isEmpty())
            result += separator;
        result += part;
    }
    return result;
}

// The text appended after the separator, or alone when nothing precedes it.
void appendPart(QString& text, QStringView separator, const QString& part)
{
    if (!isPresent(part))
        return;
    if (!text.isEmpty())
        text += separator;
    text += part;
}

// One name part is enough to keep the company out; the company stands in only when both are
// missing.
QString nameOrCompany(const QString& first, const QString& second, const QString& company)
{
    const QString name = joinPresent({first, second}, u" ");
    if (!name.isEmpty())
        return name;
    return isPresent(company) ? company : u""_s;
}

// The entries from sortName on are derived and have a getter only. selectorNameForSortOrder()
// returns keys of this table, so a key renamed here must be renamed there too.
const VLKeyTable<VLParticipant>& keyTable()
{
    static const VLKeyTable<P> table{
        {u"uid"_s, [](const P& p) { return QVariant(p.uid()); },
         [](P& p, const QVariant& v) {
             p.setUid(v.toULongLong());
         }},
        {u"entryId"_s, [](const P& p) { return QVariant(p.entryId()); },
         [](P& p, const QVariant& v) {
             p.setEntryId(v.toULongLong());
         }},
        {u"guid"_s, [](const P& p) { return QVariant(p.guid()); },
         [](P& p, const QVariant& v) {
             p.setGuid(v.toString());
         }},
        {u"created"_s, [](const P& p) { return QVariant(p.created()); },
         [](P& p, const QVariant& v) {
             p.setCreated(v.toDateTime());
         }},
        {u"image"_s,
         [](const P& p) { return p.image().isNull() ? QVariant() : QVariant(p.image()); },
         [](P& p, const QVariant& v) {
             // A value that holds no picture converts to a null image, which removes the present
             // one.
             p.setImage(v.value<QImage>());
         }},
        {u"displayName"_s, [](const P& p) { return QVariant(p.displayName()); },
         [](P& p, const QVariant& v) {
             p.setDisplayName(v.toString());
         }},
        {u"firstName"_s, [](const P& p) { return QVariant(p.firstName()); },
         [](P& p, const QVariant& v) {
             p.setFirstName(v.toString());
         }},
        {u"lastName"_s, [](const P& p) { return QVariant(p.lastName()); },
         [](P& p, const QVariant& v) {
             p.setLastName(v.toString());
         }},
        {u"title1"_s, [](const P& p) { return QVariant(p.title1()); },
         [](P& p, const QVariant& v) {
             p.setTitle1(v.toString());
         }},
        {u"title2"_s, [](const P& p) { return QVariant(p.title2()); },
         [](P& p, const QVariant& v) {
             p.setTitle2(v.toString());
         }},
        {u"company"_s, [](const P& p) { return QVariant(p.company()); },
         [](P& p, const QVariant& v) {
             p.setCompany(v.toString());
         }},
        {u"department"_s, [](const P& p) { return QVariant(p.department()); },
         [](P& p, const QVariant& v) {
             p.setDepartment(v.toString());
         }},
        {u"street"_s, [](const P& p) { return QVariant(p.street()); },
         [](P& p, const QVariant& v) {
             p.setStreet(v.toString());
         }},
        {u"state"_s, [](const P& p) { return QVariant(p.state()); },
         [](P& p, const QVariant& v) {
             p.setState(v.toString());
         }},
        {u"zip"_s, [](const P& p) { return QVariant(p.zip()); },
         [](P& p, const QVariant& v) {
             p.setZip(v.toString());
         }},
        {u"city"_s, [](const P& p) { return QVariant(p.city()); },
         [](P& p, const QVariant& v) {
             p.setCity(v.toString());
         }},
        {u"country"_s, [](const P& p) { return QVariant(p.country()); },
         [](P& p, const QVariant& v) {
             p.setCountry(v.toString());
         }},
        {u"email"_s, [](const P& p) { return QVariant(p.email()); },
         [](P& p, const QVariant& v) {
             p.setEmail(v.toString());
         }},
        {u"phone"_s, [](const P& p) { return QVariant(p.phone()); },
         [](P& p, const QVariant& v) {
             p.setPhone(v.toString());
         }},
        {u"sortName"_s,
         [](const P& p) {
             return QVariant(p.sortName());
         }},
        {u"lastFirstName"_s,
         [](const P& p) {
             return QVariant(p.lastFirstName());
         }},
        {u"firstLastName"_s,
         [](const P& p) {
             return QVariant(p.firstLastName());
         }},
        {u"companyLastFirstName"_s,
         [](const P& p) {
             return QVariant(p.companyLastFirstName());
         }},
        {u"companyFirstLastName"_s,
         [](const P& p) {
             return QVariant(p.companyFirstLastName());
         }},
        {u"displayNameWithCompany"_s,
         [](const P& p) {
             return QVariant(p.displayNameWithCompany());
         }},
        {u"displayCompany"_s,
         [](const P& p) {
             return QVariant(p.displayCompany());
         }},
        {u"displayAddress"_s,
         [](const P& p) {
             return QVariant(p.displayAddress());
         }},
    };
    return table;
}

} // namespace

// The order here is the order of the elements in the file. A text field added to this list is both
// written and read without further code.
const QList<VLParticipant::TextElement>& VLParticipant::textElements()
{
    static const QList<TextElement> elements{
        {u"FirstName"_s, &P::m_firstName},
        {u"LastName"_s, &P::m_lastName},
        {u"Title1"_s, &P::m_title1},
        {u"Title2"_s, &P::m_title2},
        {u"DisplayName"_s, &P::m_displayName},
        {u"Company"_s, &P::m_company},
        {u"Department"_s, &P::m_department},
        {u"Street"_s, &P::m_street},
        {u"State"_s, &P::m_state},
        {u"ZipCode"_s, &P::m_zip},
        {u"City"_s, &P::m_city},
        {u"Country"_s, &P::m_country},
        {u"Email"_s, &P::m_email},
        {u"Phone"_s, &P::m_phone},
    };
    return elements;
}

// The fresh GUID and creation time are replaced when the XML carries them. The object counts as
// changed from the start; reading its element to the end clears that mark.
VLParticipant::VLParticipant()
    : m_guid(kx::createNewGUID())
    , m_created(kx::Clock::now())
{
    setChanged(true);
}

// The copy has the same uid but a GUID and creation time of its own, because updateValues() does
// not carry those over, nor the entry id.
std::shared_ptr<VLParticipant> VLParticipant::copy() const
{
    auto participant = std::make_shared<VLParticipant>();
    participant->updateValues(*this);
    return participant;
}

void VLParticipant::updateValues(const VLParticipant& other)
{
    // Kept before the fields are overwritten, because the project is told the former name once the
    // new one is in place.
    const QString formerName = m_displayName;
    m_project = other.m_project;
    m_uid = other.m_uid;
    m_image = other.m_image;
    // Bytes not yet decoded are taken along with the picture, so that image() can still decode
    // them in this object.
    m_imageData = other.m_imageData;
    m_firstName = other.m_firstName;
    m_lastName = other.m_lastName;
    m_title1 = other.m_title1;
    m_title2 = other.m_title2;
    m_displayName = other.m_displayName;
    m_company = other.m_company;
    m_department = other.m_department;
    m_street = other.m_street;
    m_state = other.m_state;
    m_zip = other.m_zip;
    m_city = other.m_city;
    m_country = other.m_country;
    m_email = other.m_email;
    m_phone = other.m_phone;
    // By now this is the other participant's project; the one held before the call is not told.
    if (m_project)
        m_project->participantDisplayNameDidChange(*this, formerName);
    setChanged(true);
}

// Compares instead of subtracting, since the difference of two 64-bit uids need not fit into an
// int.
int VLParticipant::compareUid(const VLParticipant& other) const
{
    return m_uid < other.m_uid ? -1 : (m_uid > other.m_uid ? 1 : 0);
}

// Without a project the answer is false.
bool VLParticipant::isInUse() const
{
    return m_project && m_project->isParticipantInUse(*this);
}

QString VLParticipant::imageFileName() const
{
    return fileName() + u".jpg"_s;
}

// Built from the uid alone: uid 12 gives "participant12" and the picture name "participant12.jpg".
// A changed uid therefore changes both names.
QString VLParticipant::fileName() const
{
    return u"participant"_s + QString::number(m_uid);
}

namespace {

// Limits a picture to 100 by 100, whether it was set directly or decoded from bytes. A null
// picture is returned before any scaling.
QImage fittedPicture(const QImage& image)
{
    return image.isNull() ? image : kx::imageWithMaxSize(image, QSize(100, 100));
}

} // namespace

// The first call decodes the waiting bytes and empties m_imageData in the same step, so later
// calls return the kept picture. Bytes that cannot be decoded give a null picture and are not
// tried again. Although const, the method changes both members.
QImage VLParticipant::image() const
{
    if (!m_imageData.isEmpty())
        m_image = fittedPicture(QImage::fromData(std::exchange(m_imageData, QByteArray())));
    return m_image;
}

void VLParticipant::setImage(const QImage& image)
{
    // Asking for the present picture also uses up waiting bytes. Left in place, they would be
    // decoded by the next image() call and replace the picture set here.
    if (image == this->image())
        return;
    m_image = fittedPicture(image);
}

// Decodes nothing yet. The old picture is dropped at once, so empty bytes leave the participant
// without one.
void VLParticipant::setImageData(const QByteArray& bytes)
{
    m_image = QImage();
    m_imageData = bytes;
}

// "Dr.", "Ann" and "Lee" give "Dr. Ann Lee". The titles count as name parts here, so a title alone
// already keeps the company from being used.
QString VLParticipant::generatedDisplayName() const
{
    const QString name = joinPresent({m_title1, m_firstName, m_lastName, m_title2}, u" ");
    if (!name.isEmpty())
        return name;
    return isPresent(m_company) ? m_company : u""_s;
}

void VLParticipant::makeDisplayName()
{
    const QString generated = generatedDisplayName();
    QString candidate = generated;
    // If another participant is called "Ann Lee", this one becomes "Ann Lee 2", then "Ann Lee 3"
    // if that is taken too. An empty name gets no number, so several participants may be without a
    // name. This participant is excluded from the search and does not clash with itself.
    for (int number = 2; !generated.isEmpty() && m_project &&
                         m_project->participantWithDisplayNameExclude(candidate, this);
         ++number)
        candidate = generated + u' ' + QString::number(number);
    setDisplayName(candidate);
}

// Stores the name before reporting it, so the project finds the new name in the object and
// receives the former one as an argument. It is told even when the two are equal. The name is not
// checked for uniqueness; makeDisplayName() does that beforehand.
void VLParticipant::setDisplayName(const QString& displayName)
{
    const QString formerName = m_displayName;
    m_displayName = displayName;
    if (m_project)
        m_project->participantDisplayNameDidChange(*this, formerName);
}

QString VLParticipant::displayNameWithCompany() const
{
    if (!isPresent(m_company))
        return m_displayName;
    return m_displayName + u", "_s + m_company;
}

QString VLParticipant::selectorNameForSortOrder(qint64 sortOrder)
{
    switch (sortOrder) {
    case 1:
        return u"firstLastName"_s;
    case 2:
        return u"companyLastFirstName"_s;
    case 3:
        return u"companyFirstLastName"_s;
    // Any other number, 0 included, sorts by last name first.
    default:
        return u"lastFirstName"_s;
    }
}

// Reads the setting on each call and fetches the matching form by its key, so the sort name is not
// stored anywhere.
QString VLParticipant::sortNameNew() const
{
    const qint64 sortOrder = Defaults::shared().integerValue(sortOrderDefaultsKey);
    return valueForKey(selectorNameForSortOrder(sortOrder)).toString();
}

QString VLParticipant::lastFirstName() const
{
    return nameOrCompany(m_lastName, m_firstName, m_company);
}

QString VLParticipant::firstLastName() const
{
    return nameOrCompany(m_firstName, m_lastName, m_company);
}

// "Acme", "Lee" and "Ann" give "Acme, Lee Ann". Without a company the name stands alone, as
// appendPart() leaves out the separator when nothing precedes it.
QString VLParticipant::companyLastFirstName() const
{
    QString name = isPresent(m_company) ? m_company : u""_s;
    appendPart(name, u", ", m_lastName);
    appendPart(name, u" ", m_firstName);
    return name;
}

QString VLParticipant::companyFirstLastName() const
{
    QString name = isPresent(m_company) ? m_company : u""_s;
    appendPart(name, u", ", m_firstName);
    appendPart(name, u" ", m_lastName);
    return name;
}

QString VLParticipant::displayCompany() const
{
    // Without a first or last name the name forms already show the company, so only the department
    // is left to show here.
    if (!isPresent(m_firstName) && !isPresent(m_lastName))
        return isPresent(m_department) ? m_department : u""_s;
    return joinPresent({m_company, m_department}, u", ");
}

QString VLParticipant::displayAddress() const
{
    // The presence of a state decides the order: "Austin TX 78701" with one, "53111 Bonn" without.
    const QString cityLine = isPresent(m_state) ? joinPresent({m_city, m_state, m_zip}, u" ")
                                                : joinPresent({m_zip, m_city}, u" ");
    return joinPresent({m_street, cityLine, m_country}, u"\n");
}

QString VLParticipant::mapsSearchString() const
{
    // The query-safe characters stay as they are, except "&", which would end the parameter.
    const auto encoded = [](const QString& part) {
        return QString::fromLatin1(QUrl::toPercentEncoding(part, "!$'()*+,/:;=?@"));
    };
    QString query;
    const auto append = [&](QStringView separator, const QString& part) {
        if (!isPresent(part))
            return;
        // Separators are added unencoded, between parts that are already encoded. A plus sign
        // means a blank in a query, while blanks inside a part become %20.
        if (!query.isEmpty())
            query += separator;
        query += encoded(part);
    };
    append(u"", m_street);
    append(u",+", m_city);
    // With a state the zip code follows it after a bare plus, as in "Austin,+TX+78701"; without
    // one it follows the city, as in "Bonn,+53111".
    if (isPresent(m_state)) {
        append(u",+", m_state);
        if (isPresent(m_zip))
            query += u'+' + encoded(m_zip);
    } else {
        append(u",+", m_zip);
    }
    append(u"+", m_country);
    return query;
}

QString VLParticipant::vCardRepresentation() const
{
    const auto value = [](const QString& text) {
        return kx::encodeStringForVCard(text);
    };
    QString card = u"BEGIN:VCARD\r\nVERSION:3.0\r\n"_s;
    // The name field has five places: last, first, additional, prefix and suffix. The additional
    // names stay empty, and the two titles serve as prefix and suffix.
    card += u"N:"_s + value(m_lastName) + u';' + value(m_firstName) + u";;"_s + value(m_title1) +
            u';' + value(m_title2) + u"\r\n"_s;
    card += u"FN:"_s + value(m_displayName) + u"\r\n"_s;
    if (!m_email.isNull())
        card += u"EMAIL:"_s + value(m_email) + u"\r\n"_s;
    if (!m_phone.isNull())
        card += u"TEL:"_s + value(m_phone) + u"\r\n"_s;
    if (!m_street.isNull() || !m_city.isNull() || !m_state.isNull() || !m_zip.isNull() ||
        !m_country.isNull()) {
        // The first two places, post office box and extended address, are left empty so that the
        // street lands in the third.
        card += u"ADR:;;"_s + value(m_street) + u';' + value(m_city) + u';' + value(m_state) +
                u';' + value(m_zip);
        if (!m_country.isNull())
            card += u';' + value(m_country);
        card += u"\r\n"_s;
    }
    // Goes through image() and not the member, so that bytes still waiting are decoded for the
    // card.
    if (const QImage picture = image(); !picture.isNull())
        card +=
            u"PHOTO;TYPE=TIFF;ENCODING=b:"_s + kx::base64String(kx::tiffData(picture)) + u"\r\n"_s;
    // Ends without a line break, because writeToMimeData() puts one between the cards.
    card += u"END:VCARD"_s;
    return card;
}

// Offers the same selection twice, in the same order: uids one per line, such as 3 and 7 as
// "3\n7", and complete vCards. The list must not contain null pointers, as each entry is
// dereferenced.
void VLParticipant::writeToMimeData(const QList<std::shared_ptr<VLParticipant>>& participants,
                                    QMimeData& mimeData)
{
    QStringList uids;
    QStringList cards;
    for (const auto& participant : participants) {
        uids.append(QString::number(participant->uid()));
        cards.append(participant->vCardRepresentation());
    }
    mimeData.setData(pasteboardType, uids.join(u'\n').toUtf8());
    mimeData.setData(vCardPasteboardType, cards.join(u"\r\n"_s).toUtf8());
}

QVariant VLParticipant::valueForKey(const QString& key) const
{
    return keyTable().value(*this, key);
}

// Marks the object as changed even if the value is the same. A new name part or company replaces
// the display name, including one that was set by hand, so a caller setting both has to set
// "displayName" last.
void VLParticipant::setValueForKey(const QVariant& value, const QString& key)
{
    keyTable().setValue(*this, value, key);
    setChanged(true);
    if (key == u"title1" || key == u"title2" || key == u"firstName" || key == u"lastName" ||
        key == u"company")
        makeDisplayName();
}

void VLParticipant::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    // The version written is fixed and does not depend on the one that was read.
    writer.writeInteger(u"DataVersion", 2);
    writer.writeInteger(u"UID", qint64(m_uid));
    writer.writeInteger(u"ID", qint64(m_entryId));
    writer.writeText(u"GUID", m_guid);
    // Always two blanks deep, whatever the depth of the element: older readers expect it.
    if (m_created.isValid())
        writer.writeLineAt(u"  ", u"CreationDate", kx::formatNSDateForXML(m_created));
    // The picture is not part of the element; only the text fields follow.
    for (const TextElement& element : textElements())
        writer.writeOptionalText(element.name, this->*element.field);
    writer.finish();
}

void VLParticipant::xmlParserDidEndElement(const QString& name)
{
    if (isElement(name, u"DataVersion")) {
        m_dataVersion = integerValue();
    } else if (isElement(name, u"UID")) {
        m_uid = quint64(integerValue());
    } else if (isElement(name, u"ID")) {
        m_entryId = quint64(integerValue());
    } else if (isElement(name, u"GUID")) {
        m_guid = textValue();
    } else if (isElement(name, u"CreationDate")) {
        m_created = dateValue();
    } else if (isElement(name, elementName)) {
        setChanged(false);
        // Done at the end tag, when the name parts are complete whatever their order. A name read
        // from the file is kept as it is, without a check for uniqueness.
        if (!isPresent(m_displayName))
            makeDisplayName();
        handParserBack(name);
    } else {
        // An element that matches no entry is ignored.
        for (const TextElement& element : textElements()) {
            if (isElement(name, element.name)) {
                // Sets the member directly, so the project is not told of a display name read
                // here, unlike one generated at the end tag.
                this->*element.field = textValue();
                break;
            }
        }
    }
}
