/*
 * Checks a participant's derived texts and its exchange formats. Display names are made from the
 * name parts, or from the company when there are none, and are numbered against the project's
 * other participants; sort names follow a shared default. Addresses, vCards, pasteboard data and
 * the XML element are compared with exact texts, and pictures are checked for late decoding and
 * limited size. Project and name parts must be set before the display name is made.
 */
#include "fakeproject.h"

#include "kit/defaults.h"
#include "kit/kxclock.h"
#include "model/vlparticipant.h"

#include <QBuffer>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class VLParticipantTest : public testing::Test
{
protected:
    // The sort order lives in defaults shared by the whole process, so a value left behind would
    // change the names in later tests.
    void TearDown() override
    {
        Defaults::shared().removeValue(VLParticipant::sortOrderDefaultsKey);
    }

    std::shared_ptr<VLParticipant> addParticipant(const QString& first, const QString& last)
    {
        auto participant = std::make_shared<VLParticipant>();
        participant->setProject(&project);
        participant->setUid(quint64(project.participants.size() + 1));
        participant->setFirstName(first);
        participant->setLastName(last);
        // The name is made after the project is set, so that names in use are known, and before
        // the participant joins the list.
        participant->makeDisplayName();
        project.participants.append(participant);
        return participant;
    }

    FakeProject project;
};

// Has no project, so its display name is made without others to compare with.
std::shared_ptr<VLParticipant> annLee()
{
    auto participant = std::make_shared<VLParticipant>();
    participant->setTitle1(u"Dr."_s);
    participant->setFirstName(u"Ann"_s);
    participant->setLastName(u"Lee"_s);
    participant->setTitle2(u"MSc"_s);
    participant->makeDisplayName();
    return participant;
}

} // namespace

TEST_F(VLParticipantTest, NamesFollowTheSortOrderDefault)
{
    auto ann = annLee();
    EXPECT_EQ(ann->displayName(), u"Dr. Ann Lee MSc"_s);
    EXPECT_EQ(ann->sortName(), u"Lee Ann"_s);

    ann->setCompany(u"Acme"_s);
    Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 2);
    EXPECT_EQ(ann->sortName(), u"Acme, Lee Ann"_s);
    Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 3);
    EXPECT_EQ(ann->sortName(), u"Acme, Ann Lee"_s);
    Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 1);
    EXPECT_EQ(ann->sortName(), u"Ann Lee"_s);
    // A value outside the known orders falls back to last name first, as when no default is set.
    Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 7);
    EXPECT_EQ(ann->sortName(), u"Lee Ann"_s);
    EXPECT_EQ(ann->valueForKey(u"sortName"_s), QVariant(u"Lee Ann"_s));
}

TEST_F(VLParticipantTest, CompanyOnlyAndTitleOnlyParticipants)
{
    VLParticipant company;
    company.setCompany(u"Acme"_s);
    company.setDepartment(u"Sales"_s);
    company.makeDisplayName();
    EXPECT_EQ(company.displayName(), u"Acme"_s);
    // The company already serves as the display name, so the department stands in its place;
    // without a department the text is empty.
    EXPECT_EQ(company.displayCompany(), u"Sales"_s);
    EXPECT_EQ(company.lastFirstName(), u"Acme"_s);
    EXPECT_EQ(company.companyLastFirstName(), u"Acme"_s);
    company.setDepartment({});
    EXPECT_EQ(company.displayCompany(), u""_s);
    EXPECT_EQ(company.displayNameWithCompany(), u"Acme, Acme"_s);

    VLParticipant titled;
    titled.setTitle2(u"PhD"_s);
    titled.makeDisplayName();
    EXPECT_EQ(titled.displayName(), u"PhD"_s);

    VLParticipant nobody;
    nobody.makeDisplayName();
    // QString compares null and empty as equal, so only the isNull() test shows that an empty name
    // was really made.
    EXPECT_TRUE(nobody.displayName().isEmpty() && !nobody.displayName().isNull());
    EXPECT_EQ(nobody.companyFirstLastName(), u""_s);
}

TEST_F(VLParticipantTest, DisplayNamesAreUniqueWithoutRegardToCase)
{
    addParticipant(u"Ann"_s, u"Lee"_s);
    EXPECT_EQ(addParticipant(u"Ann"_s, u"Lee"_s)->displayName(), u"Ann Lee 2"_s);
    // "Ann Lee" and "Ann Lee 2" are both taken when case is ignored, so the number is 3, while the
    // name keeps the case it was given.
    EXPECT_EQ(addParticipant(u"ann"_s, u"LEE"_s)->displayName(), u"ann LEE 3"_s);
    // A name holding pattern characters gets its number appended as text.
    addParticipant(u"%1"_s, u"%s"_s);
    EXPECT_EQ(addParticipant(u"%1"_s, u"%s"_s)->displayName(), u"%1 %s 2"_s);
}

TEST_F(VLParticipantTest, NameKeysRemakeTheDisplayNameAndMarkChanged)
{
    auto ann = addParticipant(u"Ann"_s, u"Lee"_s);
    // Clears the mark first, so that it can only come from the key set next.
    ann->setChanged(false);

    ann->setValueForKey(u"Ng"_s, u"lastName"_s);
    EXPECT_EQ(ann->displayName(), u"Ann Ng"_s);
    EXPECT_TRUE(ann->changed());

    ann->setValueForKey(u"a@b.c"_s, u"email"_s);
    EXPECT_EQ(ann->email(), u"a@b.c"_s);
    EXPECT_EQ(ann->displayName(), u"Ann Ng"_s);
    ann->setDisplayName(u"Custom"_s);
    // The department is not part of the name, so setting it must not remake the display name and
    // lose "Custom".
    ann->setValueForKey(u"Sales"_s, u"department"_s);
    EXPECT_EQ(ann->displayName(), u"Custom"_s);
}

TEST_F(VLParticipantTest, AddressInContinentalAndNorthAmericanForm)
{
    VLParticipant p;
    p.setStreet(u"1 Main St"_s);
    p.setZip(u"10115"_s);
    p.setCity(u"Berlin"_s);
    p.setCountry(u"Germany"_s);
    // Without a state the zip goes before the city; with one, the line reads city, state, zip.
    EXPECT_EQ(p.displayAddress(), u"1 Main St\n10115 Berlin\nGermany"_s);

    p.setCity(u"Springfield"_s);
    p.setState(u"IL"_s);
    p.setZip(u"62701"_s);
    p.setCountry({});
    EXPECT_EQ(p.displayAddress(), u"1 Main St\nSpringfield IL 62701"_s);
    // Spaces within the street become "%20", while the "+" signs join the parts.
    EXPECT_EQ(p.mapsSearchString(), u"1%20Main%20St,+Springfield,+IL+62701"_s);
    p.setCity({});
    EXPECT_EQ(p.displayAddress(), u"1 Main St\nIL 62701"_s);

    VLParticipant amp;
    amp.setStreet(u"A&B"_s);
    amp.setCountry(u"X"_s);
    EXPECT_EQ(amp.mapsSearchString(), u"A%26B+X"_s);
}

TEST_F(VLParticipantTest, VCardLineRules)
{
    auto ann = annLee();
    // An email that is empty but not null still gets its line, whereas the null phone and address
    // get none.
    ann->setEmail(u""_s);
    EXPECT_EQ(ann->vCardRepresentation(),
              u"BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;Dr.;MSc\r\nFN:Dr. Ann Lee MSc\r\n"
              "EMAIL:\r\nEND:VCARD"_s);

    VLParticipant country;
    // Commas and semicolons separate values in a vCard, so those inside a value get a backslash.
    // The display name was never made, which leaves FN empty.
    country.setLastName(u"a,b;c"_s);
    country.setCountry(u"Côte; d'Ivoire"_s);
    EXPECT_EQ(country.vCardRepresentation(),
              u"BEGIN:VCARD\r\nVERSION:3.0\r\nN:a\\,b\\;c;;;;\r\nFN:\r\n"
              "ADR:;;;;;;Côte\\; d'Ivoire\r\nEND:VCARD"_s);

    VLParticipant street;
    street.setStreet(u"Main"_s);
    street.setPhone(u"123"_s);
    EXPECT_TRUE(street.vCardRepresentation().contains(u"\r\nTEL:123\r\nADR:;;Main;;;\r\n"_s));
}

TEST_F(VLParticipantTest, PictureKeptAsFileBytesIsDecodedAndLimitedWhenAskedFor)
{
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    VLParticipant kept;
    kept.setImageData(png);
    ASSERT_TRUE(kept.holdsUndecodedImage());

    VLParticipant copy;
    copy.updateValues(kept);
    EXPECT_TRUE(copy.holdsUndecodedImage()) << "a copy takes the bytes as they are";
    // The photo is announced as TIFF although the kept bytes are PNG, so they cannot be passed on
    // unconverted.
    EXPECT_TRUE(copy.vCardRepresentation().contains(u"\r\nPHOTO;TYPE=TIFF;ENCODING=b:"_s));

    // Asking for the image decodes the bytes and scales 400 x 200 by a quarter to fit 100, keeping
    // the proportions. From then on the picture is held decoded.
    EXPECT_EQ(kept.image().size(), QSize(100, 50));
    EXPECT_FALSE(kept.holdsUndecodedImage());
    EXPECT_EQ(copy.image(), kept.image());

    // A picture set over kept bytes replaces them, a removal included.
    copy.setImageData(png);
    // Bytes left in place here would bring the removed picture back at the next request.
    copy.setImage(QImage());
    EXPECT_FALSE(copy.hasImage());
    EXPECT_TRUE(copy.image().isNull());
}

TEST_F(VLParticipantTest, PictureIsLimitedAndGoesIntoTheVCardAsTiff)
{
    VLParticipant p;
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    p.setImage(picture);
    EXPECT_EQ(p.image().size(), QSize(100, 50));

    const QString card = p.vCardRepresentation();
    const qsizetype start = card.indexOf(u"PHOTO;TYPE=TIFF;ENCODING=b:"_s);
    ASSERT_GE(start, 0);
    const qsizetype end = card.indexOf(u"\r\n"_s, start);
    // 27 is the length of the "PHOTO;TYPE=TIFF;ENCODING=b:" prefix. What follows, up to the line
    // end, is the base64 text, which must stand on one line to be read here.
    const QByteArray base64 = card.mid(start + 27, end - start - 27).toLatin1();
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(QByteArray::fromBase64(base64), "TIFF"));
    EXPECT_EQ(decoded.size(), QSize(100, 50));
}

TEST_F(VLParticipantTest, CopyKeepsValuesButNotIdentity)
{
    auto ann = addParticipant(u"Ann"_s, u"Lee"_s);
    ann->setEntryId(9);
    auto copy = ann->copy();
    // Equality leaves out GUID and entry ID: the copy has a GUID of its own and an entry ID of 0,
    // yet still counts as equal.
    EXPECT_TRUE(copy->isEqual(*ann));
    EXPECT_EQ(copy->displayName(), ann->displayName());
    EXPECT_EQ(copy->project(), &project);
    EXPECT_NE(copy->guid(), ann->guid());
    EXPECT_EQ(copy->entryId(), 0u);
    EXPECT_TRUE(copy->changed());
}

TEST_F(VLParticipantTest, PasteboardCarriesUidsAndVCards)
{
    auto ann = addParticipant(u"Ann"_s, u"Lee"_s);
    auto bob = addParticipant(u"Bob"_s, u"Ray"_s);
    QMimeData data;
    VLParticipant::writeToMimeData({ann, bob}, data);
    // UIDs are joined by line feeds in the order given, here 1 and 2 from the list positions.
    EXPECT_EQ(data.data(u"velmora.participantsPBoardType"_s), QByteArray("1\n2"));
    EXPECT_EQ(data.data(u"public.vcard"_s).count("BEGIN:VCARD"), 2);
}

TEST_F(VLParticipantTest, XmlElementIsWrittenExactlyAndReadBack)
{
    // The creation date is taken when the participant is constructed, so the clock is fixed for
    // that one line and then released.
    kx::Clock::setNowProvider(
        [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7), QTimeZone::utc()); });
    VLParticipant p;
    kx::Clock::setNowProvider({});
    p.setUid(3);
    p.setEntryId(4);
    p.setGuid(u"G-1"_s);
    p.setFirstName(u"Ann"_s);
    p.setLastName(u"O'Neil & Co"_s);
    // A blank email is left out of the element, which is why it reads back as null below.
    p.setEmail(u" "_s);
    p.makeDisplayName();

    // The creation date stands at two spaces while its siblings stand at six, so a change to the
    // indentation breaks this exact comparison.
    const QString expected = u"    <Participant>\r\n"
                             "      <DataVersion>2</DataVersion>\r\n"
                             "      <UID>3</UID>\r\n"
                             "      <ID>4</ID>\r\n"
                             "      <GUID>G-1</GUID>\r\n"
                             "  <CreationDate>2024-03-05T14:07:00</CreationDate>\r\n"
                             "      <FirstName>Ann</FirstName>\r\n"
                             "      <LastName>O&apos;Neil &amp; Co</LastName>\r\n"
                             "      <DisplayName>Ann O&apos;Neil &amp; Co</DisplayName>\r\n"
                             "    </Participant>\r\n"_s;
    EXPECT_EQ(p.xmlRepresentationWithIndentation(u"    "_s), expected);

    VLParticipant read;
    read.setProject(&project);
    ASSERT_TRUE(parseRecord(p.xmlData(), read));
    EXPECT_EQ(read.uid(), 3u);
    EXPECT_EQ(read.entryId(), 4u);
    EXPECT_EQ(read.guid(), u"G-1"_s);
    EXPECT_EQ(read.created(), p.created());
    EXPECT_EQ(read.lastName(), u"O'Neil & Co"_s);
    EXPECT_EQ(read.displayName(), p.displayName());
    EXPECT_EQ(read.dataVersion(), 2);
    EXPECT_TRUE(read.email().isNull());
    // Filling in values while reading does not count as a change by the user.
    EXPECT_FALSE(read.changed());
}

TEST_F(VLParticipantTest, ReadingWithoutDisplayNameMakesOne)
{
    // Takes the name "Ann Lee", so the one made for the participant read below must get a number.
    addParticipant(u"Ann"_s, u"Lee"_s);
    VLParticipant read;
    read.setProject(&project);
    // The lower-case element name is accepted too, and without a DataVersion child the version
    // reads as 1.
    ASSERT_TRUE(parseRecord("<participant><UID>8</UID><FirstName>Ann</FirstName>"
                            "<LastName>Lee</LastName></participant>",
                            read));
    EXPECT_EQ(read.displayName(), u"Ann Lee 2"_s);
    EXPECT_EQ(read.dataVersion(), 1);
}
