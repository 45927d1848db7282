/*
 * Tests the contact menus on their own, with a bare document and two participants instead of a
 * page. One participant is the person the menus act on, the other the author whose card can be
 * mailed. What a picked item did is read from the recorded URLs, the clipboard, the arguments
 * given to a fake xdg-email or the presented errors. The author is not set on the project
 * beforehand, so a test that mails the card has to do so first.
 */
#include "workspaces/common/participantcontactmenus.h"

#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/defaults.h"
#include "model/filesystem.h"
#include "model/vlparticipant.h"
#include "tests/support/fakexdgemail.h"
#include "tests/support/menupicker.h"
#include "tests/support/recorders.h"
#include "tests/support/testfiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets up Anna Berg as a possible author and Ben Carter as the person of the menus; phone, address
// and the person's e-mail stay empty until a test fills them.
class ContactMenusTest : public ::testing::Test
{
protected:
    ContactMenusTest()
    {
        author->setFirstName(u"Anna"_s);
        author->setLastName(u"Berg"_s);
        author->setEmail(u"anna.berg@example.org"_s);
        author->setProject(&project());
        // Must come after the names are set, as the display name is made from them; it later names
        // the card's file.
        author->makeDisplayName();
        person->setFirstName(u"Ben"_s);
        person->setLastName(u"Carter"_s);
        person->setProject(&project());
        menus.setParticipant(person);
    }

    VLProject& project() { return *document.project(); }
    // The enabled state of each item of the menu as it opens.
    static QList<bool> enabledWhenShown(QMenu& menu)
    {
        // Opens the menu without blocking, so states that are set on opening are in place when
        // read. If it is never exposed the list stays empty and the comparison fails.
        menu.popup({});
        QList<bool> enabled;
        if (QTest::qWaitForWindowExposed(&menu)) {
            for (const QAction* item : menu.actions())
                enabled << item->isEnabled();
        }
        menu.hide();
        return enabled;
    }

    // Members are destroyed in reverse order, so the document goes last, after the menus and the
    // participants that were given a pointer to its project.
    VLDocument document;
    std::shared_ptr<VLParticipant> author = std::make_shared<VLParticipant>();
    std::shared_ptr<VLParticipant> person = std::make_shared<VLParticipant>();
    ParticipantContactMenus menus;
    OpenedUrlRecorder opened;
};

// Runs the same menus through four sets of data, so states must be worked out anew at each opening
// and not kept from the last one.
TEST_F(ContactMenusTest, ItemsNeedTheDataTheyActOnAndMessagesAreNotOffered)
{
    struct Case
    {
        const char* name;
        QString phone;
        QString email;
        QString city;
        bool hasAuthor;
        QList<bool> phoneItems;
        QList<bool> emailItems;
        QList<bool> addressItems;
    };
    // The flags stand in the order of the menu's items. With everything filled in, the third phone
    // item and the second e-mail item are still off: these are the messages. The third e-mail item
    // also needs an author, as the last row shows. Blanks count as no data.
    const Case cases[] = {
        {"nothing",
         {},
         {},
         {},
         true,
         {false, false, false},
         {false, false, false},
         {false, false, false, false}},
        {"blanks only",
         u"  "_s,
         u" "_s,
         u"\t"_s,
         true,
         {false, false, false},
         {false, false, false},
         {false, false, false, false}},
        {"everything",
         u"+43 1 234"_s,
         u"ben@example.org"_s,
         u"Vienna"_s,
         true,
         {true, true, false},
         {true, false, true},
         {true, true, true, true}},
        {"no author",
         {},
         u"ben@example.org"_s,
         {},
         false,
         {false, false, false},
         {true, false, false},
         {false, false, false, false}},
    };
    for (const Case& c : cases) {
        person->setPhone(c.phone);
        person->setEmail(c.email);
        person->setCity(c.city);
        project().setAuthor(c.hasAuthor ? author : nullptr);
        EXPECT_EQ(enabledWhenShown(menus.phoneMenu()), c.phoneItems) << c.name;
        EXPECT_EQ(enabledWhenShown(menus.emailMenu()), c.emailItems) << c.name;
        EXPECT_EQ(enabledWhenShown(menus.addressMenu()), c.addressItems) << c.name;
    }
    menus.setParticipant(nullptr);
    EXPECT_EQ(enabledWhenShown(menus.phoneMenu()), (QList<bool>{false, false, false}));
}

TEST_F(ContactMenusTest, CallWriteAndMapsOpenTheirAddressesAndCopyingFillsTheClipboard)
{
    person->setPhone(u"+43 1 234"_s);
    person->setEmail(u"ben@example.org"_s);
    person->setStreet(u"Ringstrasse 1"_s);
    person->setZip(u"1010"_s);
    person->setCity(u"Vienna"_s);
    ASSERT_TRUE(pickMenuItem(menus.phoneMenu(), {u"Call"_s}));
    ASSERT_TRUE(pickMenuItem(menus.emailMenu(), {u"Send E-Mail"_s}));
    ASSERT_TRUE(pickMenuItem(menus.addressMenu(), {u"Open in Maps"_s}));
    // Both map items are expected to open the same search, so the recorder must hold four URLs in
    // the order of the picks.
    ASSERT_TRUE(pickMenuItem(menus.addressMenu(), {u"Get Directions"_s}));
    ASSERT_EQ(opened.urls().size(), 4);
    EXPECT_EQ(opened.urls()[0], QUrl(u"tel:+43-1-234"_s));
    EXPECT_EQ(opened.urls()[1], QUrl(u"mailto:ben@example.org"_s));
    const QUrl search(u"https://www.openstreetmap.org/search?query="_s +
                      person->mapsSearchString());
    EXPECT_EQ(opened.urls()[2], search);
    EXPECT_EQ(opened.urls()[3], search);

    ASSERT_TRUE(pickMenuItem(menus.addressMenu(), {u"Copy Address"_s}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), person->displayAddress());
    ASSERT_TRUE(pickMenuItem(menus.addressMenu(), {u"Copy Map Address"_s}));
    // What is copied is the very URL that Open in Maps opened, not the plain address.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), opened.urls()[2].toString());

    // An address that would carry a whole mail in its URL stays an address.
    person->setEmail(u"ben@example.org?attach=/etc/passwd&bcc=eve@example.org"_s);
    ASSERT_TRUE(pickMenuItem(menus.emailMenu(), {u"Send E-Mail"_s}));
    ASSERT_EQ(opened.urls().size(), 5);
    EXPECT_FALSE(opened.urls()[4].hasQuery()) << opened.urls()[4].toString().toStdString();
    // The recipient is the whole stored text, with its ? and & as ordinary characters.
    EXPECT_EQ(opened.urls()[4].path(), person->email());
}

// Traces one number through the filter: spaces become dashes, the parentheses and the # are kept,
// and the ?, the =, the &, the letters and the line break are dropped, which leaves +43-(1)-234#5.
// The # is encoded in the URL, so it starts no fragment, and path() decodes it again.
TEST_F(ContactMenusTest, ACallDialsOnlyTheNumbersDialCharacters)
{
    person->setPhone(u"+43 (1) 234?body=x&y#5\nz"_s);
    ASSERT_TRUE(pickMenuItem(menus.phoneMenu(), {u"Call"_s}));
    ASSERT_EQ(opened.urls().size(), 1);
    const QUrl call = opened.urls().first();
    EXPECT_EQ(call.scheme(), u"tel");
    EXPECT_FALSE(call.hasQuery()) << call.toString().toStdString();
    EXPECT_FALSE(call.hasFragment()) << call.toString().toStdString();
    EXPECT_EQ(call.path(), u"+43-(1)-234#5");
}

TEST_F(ContactMenusTest, TheMapsPageIsTheUsersWhenItIsAWebPage)
{
    person->setStreet(u"Ringstrasse 1 & 2"_s);
    person->setCity(u"Vienna?"_s);
    // Already percent-encoded: the street holds an & and the city a ?, yet the expected URL below
    // is simply the page with this text appended.
    const QString search = person->mapsSearchString();
    const struct
    {
        QString setting;
        QString page;
    } cases[] = {
        {u"https://maps.example.org/?s="_s, u"https://maps.example.org/?s="_s},
        {u"http://intranet/map#"_s, u"http://intranet/map#"_s},
        {u"file:///etc/passwd?"_s, u"https://www.openstreetmap.org/search?query="_s},
        {u"javascript:alert(1)//"_s, u"https://www.openstreetmap.org/search?query="_s},
        {{}, u"https://www.openstreetmap.org/search?query="_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        Defaults::shared().setValue(u"VLMapsURL"_s, c.setting);
        const QUrl url = ParticipantContactMenus::mapsUrl(search);
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), c.page + search);
        // The address stays one value of the page's search: no further parameter.
        EXPECT_FALSE(url.toString().contains(u"& 2"_s));
    }
    // The defaults are shared by the process, so the setting is removed for the tests that follow.
    Defaults::shared().removeValue(u"VLMapsURL"_s);
}

// Checks the command line handed to xdg-email: the card follows --attach and the recipient comes
// last.
TEST_F(ContactMenusTest, SendMyCardMailsTheAuthorsCardToThePerson)
{
    FakeXdgEmail xdgEmail;
    project().setAuthor(author);
    person->setEmail(u"ben@example.org"_s);
    ASSERT_TRUE(pickMenuItem(menus.emailMenu(), {u"Send My Card"_s}));

    const QStringList arguments = xdgEmail.arguments();
    const qsizetype attach = arguments.indexOf(u"--attach"_s);
    ASSERT_GE(attach, 0) << arguments.join(u' ').toStdString();
    const QString card = arguments.value(attach + 1);
    EXPECT_TRUE(card.endsWith(u"/Anna Berg.vcard"_s)) << card.toStdString();
    // Compared byte for byte, so the file must hold the author's card in UTF-8 with nothing added.
    EXPECT_EQ(fileContents(card), author->vCardRepresentation().toUtf8());
    EXPECT_EQ(arguments.back(), u"ben@example.org");
}

// Makes writing the card fail through an author's name of 300 letters. Exactly one error must be
// presented, and the mail program must not be started without its attachment.
TEST_F(ContactMenusTest, SendMyCardSaysSoWhenTheCardCannotBeWritten)
{
    FakeXdgEmail xdgEmail;
    PresentedErrorRecorder errors;
    // A name longer than a file name may be.
    author->setFirstName(QString(300, u'A'));
    author->makeDisplayName();
    project().setAuthor(author);
    person->setEmail(u"ben@example.org"_s);
    ASSERT_TRUE(pickMenuItem(menus.emailMenu(), {u"Send My Card"_s}));

    ASSERT_EQ(errors.errors().size(), 1);
    EXPECT_EQ(errors.errors().first().code(), int(FileSystem::CannotWrite));
    EXPECT_FALSE(xdgEmail.wasRun());
}

} // namespace
