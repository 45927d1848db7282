/*
 * Tests how vCard text becomes ContactsPerson records and then participant candidates. One run of
 * make_vcards.py turns the table of cases into .vcf files, and each case is read back through
 * ContactsSource and participantcandidates::fromContacts and compared as one line of text. The
 * other tests use hand-written bytes or small folder trees to check size limits, junk,
 * cancellation, folding, the order of files and the choice of folder. The folder setting and
 * XDG_DATA_HOME belong to the whole process, so the last test changes them step by step and their
 * order matters.
 */
#include "document/import/contactssource.h"
#include "document/import/participantcandidates.h"
#include "kit/defaults.h"
#include "kit/kxcancellation.h"
#include "tests/support/pythontool.h"
#include "tests/support/testdata.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A 3 x 2 PNG picture.
constexpr const char* pngBase64 = "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAAEElEQVR4nGP4z8AA"
                                  "QQxwFgBB0gX7h/C5SAAAAABJRU5ErkJggg==";

// What a test looks at of a candidate: names, the chosen values and the picture's size.
QString summary(const VLResource& candidate)
{
    const QImage image = candidate.image();
    // An empty field still takes its place, so the eleven parts give ten separators, and a value
    // that lands in the wrong field changes the line.
    return QStringList{candidate.displayName(),
                       candidate.company,
                       candidate.department,
                       candidate.email,
                       candidate.phone,
                       candidate.street,
                       candidate.city,
                       candidate.state,
                       candidate.zip,
                       candidate.country,
                       image.isNull() ? u"-"_s : u"%1x%2"_s.arg(image.width()).arg(image.height())}
        .join(u" | "_s);
}

// One line per candidate, printable when a test fails.
std::string summaries(const QList<VLResource>& candidates)
{
    QStringList lines;
    for (const VLResource& candidate : candidates)
        lines.append(summary(candidate));
    return lines.join(u'\n').toStdString();
}

std::string lines(const QStringList& lines)
{
    return lines.join(u'\n').toStdString();
}

struct CardCase
{
    // Serves as the name of the .vcf file and as the end of the test's name, so it has to be
    // unique and made of letters, digits and underscores.
    const char* name;
    // The card for make_vcards.py.
    const char* card;
    // Empty when the person is left out.
    const char* summary;
};

// Email, phone and address are chosen separately. A WORK value wins even when it comes later, and
// the first of two WORK values is taken: in the first case +47 1 is a CELL number and +47 2 stands
// before +47 3. Without a WORK value the HOME one that comes first is used here. Of the seven
// address parts, the last five are street, city, state, zip and country.
const CardCase cardCases[] = {
    {"HomeThenWorkGivesWork",
     R"({"n": ["Lind", "Ana", "", "", ""],
         "email": [["HOME", "ana@home.example"], ["WORK", "ana@work.example"]],
         "tel": [["CELL", "+47 1"], ["WORK", "+47 2"], ["WORK", "+47 3"]],
         "adr": [["HOME", ["", "", "Gate 1", "Oslo", "", "0150", "Norway"]],
                 ["WORK", ["", "", "Vei 2", "Bergen", "Vestland", "5003", "Norway"]]]})",
     "Ana Lind |  |  | ana@work.example | +47 2 | Vei 2 | Bergen | Vestland | 5003 | Norway | -"},
    {"HomeThenOtherGivesHome",
     R"({"n": ["Lind", "Ana", "", "", ""],
         "email": [["HOME", "ana@home.example"], ["OTHER", "ana@other.example"]],
         "adr": [["HOME", ["", "", "Gate 1", "Oslo", "", "0150", "Norway"]],
                 [null, ["", "", "Vei 2", "Bergen", "", "5003", "Norway"]]]})",
     "Ana Lind |  |  | ana@home.example |  | Gate 1 | Oslo |  | 0150 | Norway | -"},
    {"OneValueOfAnyLabel",
     R"({"n": ["Lind", "Ana", "", "", ""], "email": [["HOME", "ana@home.example"]],
         "tel": [[null, "+47 9"]]})",
     "Ana Lind |  |  | ana@home.example | +47 9 |  |  |  |  |  | -"},
    {"PrefixIsTheTitleAndUnitTheDepartment",
     R"({"n": ["Lind", "Ana", "Marie", "Dr.", "PhD"], "org": ["Acme", "Sales", "East"]})",
     "Dr. Ana Lind | Acme | Sales |  |  |  |  |  |  |  | -"},
    {"OrganisationOnlyIsKept", R"({"org": ["Acme"]})", "Acme | Acme |  |  |  |  |  |  |  |  | -"},
    {"EmailOnlyIsLeftOut", R"({"email": [["WORK", "someone@example.org"]]})", ""},
    {"FoldedAndEscapedValues",
     R"({"n": ["Lind", "Ana", "", "", ""],
         "org": ["Berg, Lind; Partners \\ Associates, a name long enough to be folded twice over and more", "R&D"]})",
     "Ana Lind | Berg, Lind; Partners \\ Associates, a name long enough to be folded twice over "
     "and more | R&D |  |  |  |  |  |  |  | -"},
    {"InlinePicture", R"({"n": ["Lind", "Ana", "", "", ""], "photo": "$png"})",
     "Ana Lind |  |  |  |  |  |  |  |  |  | 3x2"},
    {"PictureThatIsNoImage", R"({"n": ["Lind", "Ana", "", "", ""], "photo": "bm90IGFuIGltYWdl"})",
     "Ana Lind |  |  |  |  |  |  |  |  |  | -"},
};

// GoogleTest makes a new object for each case, so the folder of card files and the result of the
// script are static and shared by the suite.
class ContactsSourceTest : public testing::TestWithParam<CardCase>
{
public:
    // One run of the script writes a file for every card.
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        QByteArrayList files;
        for (const CardCase& test : cardCases) {
            // Puts the picture in where a card asks for $png, then makes a list with this one card
            // the value of its file name. The joined entries form a single JSON object, with keys
            // such as "InlinePicture.vcf".
            const QByteArray card = QByteArray(test.card).replace("$png", pngBase64);
            files.append("\"" + QByteArray(test.name) + ".vcf\": [" + card + ']');
        }
        QString failure;
        // The result is kept as well as reported, so that each case can stop at once instead of
        // failing over a file that was not written.
        s_written = runPythonTool(u"make_vcards.py"_s, {s_folder->path()},
                                  '{' + files.join(",\n") + '}', &failure);
        EXPECT_TRUE(s_written) << failure.toStdString();
    }
    static void TearDownTestSuite() { delete s_folder; }

protected:
    static inline QTemporaryDir* s_folder = nullptr;
    static inline bool s_written = false;
};

// The path may name a single file, as in the tests that call this, or a folder, as in the tests
// that use ContactsSource directly.
QList<VLResource> candidatesIn(const QString& path)
{
    return participantcandidates::fromContacts(ContactsSource(path).people());
}

} // namespace

TEST_P(ContactsSourceTest, CardBecomesTheCandidateOfTheWorkLabelRule)
{
    ASSERT_TRUE(s_written);
    const CardCase& test = GetParam();
    const QList<VLResource> candidates =
        candidatesIn(s_folder->filePath(QString::fromLatin1(test.name) + u".vcf"_s));
    if (QByteArray(test.summary).isEmpty()) {
        EXPECT_TRUE(candidates.isEmpty());
        return;
    }
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(summary(candidates.first()).toStdString(), test.summary);
    EXPECT_EQ(candidates.first().type, 0);
}

INSTANTIATE_TEST_SUITE_P(Cards, ContactsSourceTest, testing::ValuesIn(cardCases),
                         [](const testing::TestParamInfo<CardCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ContactsSource, ReadsCardsOfVersions21And40AsOtherProgramsWriteThem)
{
    EXPECT_EQ(summaries(candidatesIn(testDataPath(u"contacts/version21.vcf"_s))),
              lines({u"Dr. Jürgen Müller | Acme GmbH | Forschung | juergen@acme.example | "
                     u"+49 30 1234 | Hauptstraße 1, Hinterhaus | Berlin | Berlin | 10115 | "
                     u"Germany | 3x2"_s,
                     u"André René |  |  | andre@example.org |  |  |  |  |  |  | -"_s}));
    // The card without an end and the one with only an e-mail address and a picture that
    // would have to be fetched are left out; a picture that is no image is left out alone.
    EXPECT_EQ(summaries(candidatesIn(testDataPath(u"contacts/version40.vcf"_s))),
              lines({u"Prof. Ana Lind | Universitetet i Oslo | Institutt for informatikk | "
                     u"ana.lind@uio.example | +47-22-85-50-50 | Gaustadalléen 23B | Oslo |  "
                     u"| 0373 | Norway | 2x2"_s,
                     u"Nordlys AS | Nordlys AS |  |  |  |  |  |  |  |  | -"_s}));
}

TEST(ContactsSource, PictureBeyondTheLimitIsLeftOutAndThePersonKept)
{
    QByteArray picture = QByteArray::fromBase64(pngBase64);
    // The data still begins as a proper PNG, so its size is the reason for leaving it out and not
    // its contents. It exceeds the limit by the length of the small picture.
    picture.append(QByteArray(ContactsSource::maximumPictureSize, '\0'));
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lind;Ana;;;\r\n"
                            "PHOTO;ENCODING=b;TYPE=PNG:" +
                            picture.toBase64() + "\r\nEND:VCARD\r\n";
    const QList<ContactsPerson> people = ContactsSource::peopleInCards(card);
    ASSERT_EQ(people.size(), 1);
    EXPECT_EQ(people.first().lastName, u"Lind"_s);
    EXPECT_TRUE(people.first().picture.isEmpty());
}

TEST(ContactsSource, JunkAndUnendedCardsGiveNobody)
{
    QByteArray junk;
    // 7919 is odd, so each run of 256 steps gives every byte value once, starting 0, 239, 222. The
    // 4096 bytes hold each value 16 times, zero bytes and line breaks included.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 7919) % 256));
    EXPECT_TRUE(ContactsSource::peopleInCards(junk).isEmpty());
    EXPECT_TRUE(ContactsSource::peopleInCards("BEGIN:VCARD\r\nN:Lind;Ana\r\n").isEmpty());
    // The name is complete, but no END:VCARD follows, and the junk after it must not be taken for
    // the end of the card.
    const QByteArray unended = junk + "\nBEGIN:VCARD\nN:Lind;Ana\n" + junk;
    EXPECT_TRUE(ContactsSource::peopleInCards(unended).isEmpty());
}

TEST(ContactsSource, ACancelledReadingStopsBeforeTheNextCard)
{
    // Both cards are complete and give two people without a cancellation, so the empty result
    // further down can be put down to the cancellation alone. It is set before reading starts, so
    // not even the first card is returned.
    const QByteArray cards = "BEGIN:VCARD\nN:Lind;Ana\nEND:VCARD\nBEGIN:VCARD\nN:Berg;Ola\nEND:VCARD\n";
    ASSERT_EQ(ContactsSource::peopleInCards(cards).size(), 2);
    kx::Cancellation cancellation;
    cancellation.cancel();
    EXPECT_TRUE(ContactsSource::peopleInCards(cards, &cancellation).isEmpty());
}

// A line is unfolded in one pass however many continuations it has, even when its head never
// ends: tens of thousands of short folded lines read at once, and the lines after them as usual.
TEST(ContactsSource, LongRunsOfFoldedLinesReadInOnePass)
{
    // The quote is never closed and no colon follows in the folded line, so a search for the end
    // of the head runs through all the continuations. The equals sign at the end also looks like a
    // soft line break of quoted-printable text.
    QByteArray card = "BEGIN:VCARD\r\nVERSION:2.1\r\nX-JUNK;LABEL=\"open=\r\n";
    // Starting over at each continuation would visit about 40000 * 40000 / 2, or 800 million,
    // lines.
    for (int i = 0; i < 40000; ++i)
        card += " a=\r\n";
    // The N line is folded inside its head, before the colon. In the ORG line the soft breaks
    // vanish, so "Ac", "me ", "Gmb" and "H" join to "Acme GmbH", and the bytes C3 A4 are read as
    // UTF-8, which gives "Verkäufe".
    card += "N;CHARSET=UTF-8\r\n :Lind;Ana;;;\r\n"
            "ORG;ENCODING=QUOTED-PRINTABLE:Ac=\r\nme =\r\nGmb=\r\nH;Verk=C3=A4ufe\r\n"
            "END:VCARD\r\n";
    const QList<ContactsPerson> people = ContactsSource::peopleInCards(card);
    ASSERT_EQ(people.size(), 1);
    EXPECT_EQ(people.first().lastName, u"Lind"_s);
    EXPECT_EQ(people.first().firstName, u"Ana"_s);
    EXPECT_EQ(people.first().company, u"Acme GmbH"_s);
    EXPECT_EQ(people.first().department, u"Verkäufe"_s);
}

TEST(ContactsSource, FolderIsReadInPathOrderWithoutFollowingLinks)
{
    const QTemporaryDir folder, outside;
    const auto card = [](const char* name) -> QByteArray {
        return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + QByteArray(name) + ";;;;\r\nEND:VCARD\r\n";
    };
    const QString root = folder.path();
    for (const char* path : {"work/contacts", "home", ".hidden", "linked"})
        ASSERT_TRUE(QDir(root).mkpath(QString::fromLatin1(path)));
    ASSERT_TRUE(writeFile(root + u"/work/contacts/b.vcf"_s, card("Berg")));
    ASSERT_TRUE(writeFile(root + u"/home/a.VCARD"_s, card("Adler") + card("Zorn")));
    ASSERT_TRUE(writeFile(root + u"/home/c.txt"_s, card("Text")));
    ASSERT_TRUE(writeFile(root + u"/.hidden/d.vcf"_s, card("Hidden")));
    ASSERT_TRUE(writeFile(outside.filePath(u"e.vcf"_s), card("Outside")));
    ASSERT_TRUE(QFile::link(outside.filePath(u"e.vcf"_s), root + u"/home/e.vcf"_s));
    ASSERT_TRUE(QFile::link(outside.path(), root + u"/linked/folder"_s));
    // Reading a pipe would wait for ever.
    ASSERT_EQ(mkfifo(QFile::encodeName(root + u"/home/f.vcf"_s).constData(), 0600), 0);

    QStringList names;
    for (const ContactsPerson& person : ContactsSource(root).people())
        names.append(person.lastName);
    // The home folder comes before work although it was made later, and the two cards of a.VCARD
    // keep their order. Its suffix counts in capitals too. The text file, the hidden folder, both
    // links and the pipe give nobody.
    EXPECT_EQ(names, (QStringList{u"Adler"_s, u"Zorn"_s, u"Berg"_s}));
    EXPECT_TRUE(ContactsSource(root + u"/missing"_s).people().isEmpty());
}

TEST(ContactsSource, FolderComesFromTheSettingElseFromTheDataHome)
{
    const QTemporaryDir dataHome, chosen;
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    Defaults& defaults = Defaults::shared();
    ASSERT_TRUE(QDir(dataHome.path()).mkpath(u"contacts/book"_s));
    ASSERT_TRUE(writeFile(dataHome.filePath(u"contacts/book/a.vcf"_s),
                          "BEGIN:VCARD\r\nN:Lind;Ana;;;\r\nEND:VCARD\r\n"));

    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    // With the setting gone, the folder is "contacts" below XDG_DATA_HOME. The one person comes
    // from the subfolder "book", so subfolders are read here as well.
    defaults.removeValue(ContactsSource::folderKey);
    EXPECT_EQ(ContactsSource().path(), dataHome.filePath(u"contacts"_s));
    EXPECT_EQ(ContactsSource().people().size(), 1);

    // The data home still holds its card, but the setting comes first and the chosen folder is
    // empty, so nobody is read.
    defaults.setValue(ContactsSource::folderKey, chosen.path());
    EXPECT_EQ(ContactsSource().path(), chosen.path());
    EXPECT_TRUE(ContactsSource().people().isEmpty());
    defaults.removeValue(ContactsSource::folderKey);

    // A relative data home does not count.
    qputenv("XDG_DATA_HOME", "relative/share");
    EXPECT_EQ(ContactsSource().path(), QDir::homePath() + u"/.local/share/contacts"_s);
    qputenv("XDG_DATA_HOME", savedDataHome);
}
