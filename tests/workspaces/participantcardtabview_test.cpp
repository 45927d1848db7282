/*
 * Drives the participants page's card with clicks, key presses and menu picks, then reads the
 * participant, the undo manager, the recorded URLs and the saved document to see what came of it.
 * Tests mostly choose people by display name, which fills the card, and reach the form through its
 * Edit button. A field is committed when it loses the focus: the value goes to the participant as
 * one named undo step and the form is filled again. The undo manager's change count is the shared
 * measure, compared before and after an action that must leave no step. Pending events are let
 * through after a selection or a commit, before results are read.
 */
#include "workspaces/initiate/participantcardtabview.h"

#include "controls/rwdeletekeyenabledtableview.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/defaults.h"
#include "kit/strings.h"
#include "model/vldistributiongroup.h"
#include "model/vlparticipant.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/fakexdgemail.h"
#include "tests/support/keyboard.h"
#include "tests/support/menupicker.h"
#include "tests/support/pythontool.h"
#include "tests/support/sampleproject.h"
#include "tests/support/testfiles.h"
#include "tests/workspaces/initiatetestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/participantcardview.h"
#include "workspaces/common/participantcontactmenus.h"
#include "workspaces/initiate/participantauthorfield.h"
#include "workspaces/initiate/picturechooser.h"
#include "workspaces/initiate/vlparticipantsviewcontroller.h"
#include "workspaces/initiate/vlprefscontroller.h"

#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Card = ParticipantCardTabView;
using Participant = std::shared_ptr<VLParticipant>;

// Reads the page's own string table, so the expected labels and undo names follow that table
// instead of being repeated here.
QString pageText(const QString& key)
{
    return Strings::text(VLParticipantsViewController::stringsTable, key);
}

// Adds helpers that name people by display name, so that a test does not depend on row numbers,
// which change when a rename sorts the list anew.
class InitiateCardTest : public ParticipantsPageFixture
{
protected:
    Card& card() const { return page().cardTabView(); }
    // Asks the project and not the list, so the result does not depend on what is selected.
    Participant person(const QString& name) const
    {
        return window.project().participantWithDisplayName(name);
    }
    // Collects all row numbers first and selects them in one go, then lets events run so that the
    // card has caught up when the caller reads it.
    void select(const QStringList& names) const
    {
        QList<int> rows;
        for (const QString& name : names)
            rows << row(name);
        selectRows(rows);
        nextEvent();
    }
    // Selects exactly one person, since several rows bring up the message tab instead of the card,
    // and then clicks the Edit button as a user would.
    void edit(const QString& name) const
    {
        select({name});
        QTest::mouseClick(&card().editButton(), Qt::LeftButton);
        nextEvent();
    }
};

// Visits each field twice: once only passing through, which must leave no undo step, and once
// typing a letter, which must leave a step under that field's own name.
TEST_F(InitiateCardTest, ATypedFieldIsWrittenOnceWithItsUndoNameAndALeftOneNever)
{
    edit(u"Emma Fischer"_s);
    ASSERT_EQ(card().currentIndex(), Card::EditTab);
    const Participant emma = card().participant();
    ASSERT_TRUE(emma);
    // The index does triple duty: it is the field's enum value, its place in fields() and its bit
    // in the change flags, so the three orders must stay the same.
    for (int index = 0; index < Card::FieldCount; ++index) {
        const Card::FieldInfo& info = Card::fields()[index];
        SCOPED_TRACE(info.key.toStdString());
        QLineEdit& field = card().field(Card::Field(index));
        const QString before = emma->valueForKey(info.key).toString();

        field.setFocus();
        // Gaining and losing the focus without typing must not count as a change, or tabbing
        // through the form would fill the undo menu with empty steps.
        const qint64 changes = undoManager().changeCount();
        pressKey(Qt::Key_Tab);
        nextEvent();
        EXPECT_EQ(undoManager().changeCount(), changes) << "left untouched";

        field.setFocus();
        // Puts the cursor at the end with nothing selected, so the letter is appended; a selected
        // text would be replaced and the value would not be the old one plus Q.
        field.end(false);
        typeIntoFocusedField(u"Q"_s);
        // Equality, not a bit test: with index 3 the flags must be exactly 8, so a mark left over
        // from an earlier field fails here too.
        EXPECT_EQ(card().didChangeFlags(), 1u << index);
        pressKey(Qt::Key_Tab);
        nextEvent();
        EXPECT_EQ(emma->valueForKey(info.key).toString(), before + u'Q');
        EXPECT_EQ(undoManager().undoActionName(), pageText(info.undoNameKey));
        EXPECT_EQ(field.text(), before + u'Q');
        EXPECT_EQ(card().didChangeFlags(), 0u) << "the refill sets no mark";
    }
    // The last step belongs to the country, which was empty before. Undoing it must empty the
    // country again and leave the Q typed into the city, so two fields never share a step.
    undoManager().undo();
    EXPECT_EQ(emma->country(), QString()) << "one step for the last field";
    EXPECT_EQ(emma->city(), u"Q");
}

// Feeds the contact items values holding characters that have a meaning in URLs, and checks that
// they stay part of the number, address or street.
TEST_F(InitiateCardTest, TheCardsContactItemsKeepImportedDataInsideTheirAddresses)
{
    // Each row puts the same kind of character into all three values; dialed is the encoded call
    // expected. In "fragment" the spaces become dashes and the # becomes %23, giving
    // tel:+43-1-234%239. In "line break" the break is dropped, so 234 and 5 join to 2345.
    const struct
    {
        const char* name;
        QString phone;
        QString email;
        QString street;
        QString dialed;
    } cases[] = {
        {"plain", u"+43 1 234"_s, u"ben@example.org"_s, u"Main Street 1"_s, u"tel:+43-1-234"_s},
        {"attachment", u"+43 1 234?attach=/etc/passwd"_s, u"ben@example.org?attach=/etc/passwd"_s,
         u"Main Street 1?attach=/etc/passwd"_s, u"tel:+43-1-234"_s},
        {"body", u"+43 1 234&body=x"_s, u"ben@example.org&body=x"_s, u"Main&body=x"_s,
         u"tel:+43-1-234"_s},
        {"fragment", u"+43 1 234#9"_s, u"ben@example.org#x"_s, u"Main Street #1"_s,
         u"tel:+43-1-234%239"_s},
        {"line break", u"+43 1 234\n5"_s, u"ben@example.org\nbcc:eve@example.org"_s,
         u"Main Street 1\nx&y=z"_s, u"tel:+43-1-2345"_s},
    };
    select({u"Ben Carter"_s});
    ASSERT_EQ(card().currentIndex(), Card::DisplayTab);
    ParticipantContactMenus& menus = card().displayView().contactMenus();
    const Participant ben = card().participant();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The values are set on the participant directly and not typed, so the card is initialised
        // again before its menus are used.
        ben->setPhone(c.phone);
        ben->setEmail(c.email);
        ben->setStreet(c.street);
        card().initProps();
        // The recorder keeps the URLs of earlier cases, so this case's three are found by offset,
        // in the order of the picks: call, mail, maps.
        const qsizetype opened = openedUrls.urls().size();
        ASSERT_TRUE(pickMenuItem(menus.phoneMenu(), {pageText(u"Call"_s)}));
        ASSERT_TRUE(pickMenuItem(menus.emailMenu(), {pageText(u"SendEmail"_s)}));
        ASSERT_TRUE(pickMenuItem(menus.addressMenu(), {pageText(u"OpenInMaps"_s)}));
        ASSERT_EQ(openedUrls.urls().size(), opened + 3);
        const QUrl call = openedUrls.urls()[opened];
        const QUrl mail = openedUrls.urls()[opened + 1];
        const QUrl maps = openedUrls.urls()[opened + 2];
        EXPECT_EQ(call.toString(QUrl::FullyEncoded), c.dialed);
        EXPECT_FALSE(mail.hasQuery() || mail.hasFragment()) << mail.toString().toStdString();
        EXPECT_EQ(mail.path(), c.email);
        EXPECT_FALSE(maps.hasFragment()) << maps.toString().toStdString();
        // QUrlQuery splits at each bare &, so a street like Main&body=x would show up as a second
        // item had its & not been encoded.
        const QList<std::pair<QString, QString>> keys = QUrlQuery(maps).queryItems();
        ASSERT_EQ(keys.size(), 1) << maps.toString().toStdString();
        EXPECT_EQ(keys.first().first, u"query");
        EXPECT_TRUE(keys.first().second.contains(u"Main"_s));
    }
}

TEST_F(InitiateCardTest, SetAsAuthorTakesOneRowAndTheAuthorFieldFollowsUndo)
{
    const Participant anna = window.project().author();
    ASSERT_TRUE(anna);
    // Two selected rows replace the card by a message and disable the command, as a project has a
    // single author.
    select({u"Ben Carter"_s, u"Clara Diaz"_s});
    EXPECT_EQ(card().currentIndex(), Card::MessageTab);
    EXPECT_EQ(page().messageLabel().text(), pageText(u"MultipleSelection"_s));
    EXPECT_FALSE(page().validateCommand(VLParticipantsViewController::SetAsAuthor));

    select({u"Ben Carter"_s});
    ASSERT_TRUE(pickMenuItem(page().participantsMenu(), {pageText(u"SetAsAuthor"_s)}));
    nextEvent();
    const Participant ben = person(u"Ben Carter"_s);
    EXPECT_EQ(window.project().author(), ben);
    EXPECT_EQ(undoManager().undoActionName(), pageText(u"UndoProjectAuthor"_s));
    EXPECT_EQ(page().authorField().textField().text(), ben->displayNameWithCompany());

    // Undo changes only the project here; the field's text must follow from that without a new
    // selection.
    undoManager().undo();
    EXPECT_EQ(window.project().author(), anna);
    EXPECT_EQ(page().authorField().textField().text(), anna->displayNameWithCompany());
}

// Drops a group alone, which is refused, and then a group with two people, where the group is
// passed over and Ben, the first person, becomes the author.
TEST_F(InitiateCardTest, TheAuthorFieldTakesTheFirstDraggedParticipantAndRefusesGroups)
{
    VLDraggableTextField& field = page().authorField().textField();
    QMimeData data;
    // The data only marks the kind of drag; the items themselves are taken from the document's
    // currentDraggedItems(), which must be set before each drop.
    data.setData(VLParticipant::pasteboardType, "1");
    // Sends the enter event first and the drop only if that was accepted, the order in which Qt
    // delivers a real drag. The result tells whether both were taken.
    const auto drop = [&field, &data] {
        const QPointF centre = QRectF(field.rect()).center();
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&field, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&field, &dropped);
        return dropped.isAccepted();
    };
    std::shared_ptr<VLDistributionGroup> group;
    // Any group will do for the refusal, so the last one of the map is kept.
    for (const auto& [uid, candidate] : window.project().distributionGroups())
        group = candidate;
    ASSERT_TRUE(group);
    const Participant anna = window.project().author();
    const Participant ben = person(u"Ben Carter"_s);
    const Participant clara = person(u"Clara Diaz"_s);

    document().currentDraggedItems() = {group};
    EXPECT_FALSE(drop()) << "a group alone";

    document().currentDraggedItems() = {group, ben, clara};
    ASSERT_TRUE(drop());
    // Waits for the author instead of reading it at once, so the check also holds when the change
    // comes after the drop event has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.project().author() == ben; }, 5000));
    EXPECT_EQ(field.text(), ben->displayNameWithCompany());
    EXPECT_EQ(undoManager().undoActionName(), pageText(u"UndoProjectAuthor"_s));
    undoManager().undo();
    EXPECT_EQ(window.project().author(), anna);
    document().currentDraggedItems().clear();
}

// Opens the chooser three times on one person: cancelled, given a picture, and cleared. Each part
// builds on the state the one before left.
TEST_F(InitiateCardTest, ThePictureChooserWritesOneStepOnOkAndNothingOnCancel)
{
    QTemporaryDir folder;
    // Wider than high, so the square 400 by 400 output further down can only come from cropping
    // and scaling.
    QImage wide(900, 500, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    const QString picturePath = folder.filePath(u"wide.png"_s);
    ASSERT_TRUE(wide.save(picturePath));
    // Plain text under a picture's suffix: the file must be refused for its contents, not its
    // name.
    const QString textPath = folder.filePath(u"notes.png"_s);
    ASSERT_TRUE(writeFile(textPath, "no picture"));

    edit(u"Ben Carter"_s);
    const Participant ben = card().participant();
    ASSERT_TRUE(ben && ben->image().isNull());
    // The pointer has to be fetched anew for each opening, because pictureChooser() is null once
    // the dialog has been closed.
    const auto openChooser = [this] {
        QTest::mouseClick(&card().pictureButton(), Qt::LeftButton);
        return card().pictureChooser();
    };

    PictureChooser* chooser = openChooser();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(chooser->inputImage().isNull()) << "opens at the file choice";
    const qint64 changes = undoManager().changeCount();
    ASSERT_TRUE(clickDialogButton(*chooser, pageText(u"Cancel"_s)));
    nextEvent();
    EXPECT_FALSE(card().pictureChooser());
    EXPECT_EQ(undoManager().changeCount(), changes);

    chooser = openChooser();
    ASSERT_TRUE(chooser);
    EXPECT_FALSE(chooser->takeFile(textPath));
    EXPECT_TRUE(chooser->messageLabel().isVisible());
    EXPECT_TRUE(chooser->inputImage().isNull()) << "the input stays";
    ASSERT_TRUE(clickDialogButton(*chooser, pageText(u"ChoosePicture…"_s)));
    auto* files = waitForDialog<QFileDialog>(chooser);
    ASSERT_TRUE(files);
    chooseFile(*files, picturePath);
    ASSERT_EQ(chooser->outputImage().size(), QSize(400, 400));
    ASSERT_TRUE(clickDialogButton(*chooser, pageText(u"OK"_s)));
    nextEvent();
    EXPECT_FALSE(ben->image().isNull());
    EXPECT_EQ(undoManager().undoActionName(), pageText(u"UndoParticipantPicture"_s));
    // Saving and reading the package into a second document shows that the picture reaches the
    // file and does not just live in memory.
    ASSERT_TRUE(document().save(nullptr));
    VLDocument reopened;
    ASSERT_TRUE(reopened.readFromPath(window.packagePath(), VLProject::packageType, nullptr));
    const auto saved = reopened.project()->participantWithDisplayName(u"Ben Carter"_s);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->image().isNull());

    chooser = openChooser();
    ASSERT_TRUE(chooser);
    EXPECT_FALSE(chooser->inputImage().isNull()) << "opens in the crop";
    ASSERT_TRUE(clickDialogButton(*chooser, pageText(u"ClearPicture"_s)));
    ASSERT_TRUE(clickDialogButton(*chooser, pageText(u"OK"_s)));
    nextEvent();
    EXPECT_TRUE(ben->image().isNull());
    // A single undo must bring the picture back, so clearing and confirming together count as one
    // change.
    undoManager().undo();
    EXPECT_FALSE(ben->image().isNull()) << "one step";
}

// The chooser opened with the keyboard on "No Picture", so Return took the picture away.
TEST_F(InitiateCardTest, ReturnInThePictureChooserKeepsThePictureAsOkDoes)
{
    edit(u"Ben Carter"_s);
    const Participant ben = card().participant();
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // Gives Ben a picture before the chooser opens, so there is something that Return could
    // wrongly take away.
    document().changeParticipantValueForKey(ben, QVariant(picture), u"image"_s);
    nextEvent();

    QTest::mouseClick(&card().pictureButton(), Qt::LeftButton);
    PictureChooser* chooser = card().pictureChooser();
    ASSERT_TRUE(chooser);
    // Active as it is on a desktop, where it takes the keyboard as it opens.
    chooser->activateWindow();
    // Return has to reach the chooser and not the window behind it, so the test goes on only once
    // the chooser is active.
    ASSERT_TRUE(QTest::qWaitFor([chooser] { return QApplication::activeWindow() == chooser; }));
    // Counted after the picture was put in, so that this first change does not hide in the
    // comparison below.
    const qint64 changes = undoManager().changeCount();
    pressKey(Qt::Key_Return);
    nextEvent();
    EXPECT_FALSE(card().pictureChooser()) << "Return did not end the chooser as OK";
    ASSERT_FALSE(ben->image().isNull());
    EXPECT_EQ(ben->image().pixelColor(20, 20), QColor(Qt::darkGreen));
    EXPECT_EQ(undoManager().changeCount(), changes) << "the picture as it was is no change";
}

// A picture is read within the limits of imported pictures, and scaled to the crop once, not
// at every paint.
TEST_F(InitiateCardTest, ThePictureChooserTakesPicturesWithinTheImportLimitScaledOnce)
{
    QTemporaryDir folder;
    // One bit per pixel keeps the test light: 4097 by 4097 takes about 2 MB in memory instead of
    // some 67 MB at 32 bits.
    const auto pictureFile = [&](const QString& name, int width, int height) {
        QImage image(width, height, QImage::Format_Mono);
        image.fill(1);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    };
    // The two sizes stand on either side of the limit: 4097 squared is 16,785,409 pixels and
    // refused, 4096 squared is 16,777,216 and accepted.
    const QString tooMany = pictureFile(u"toomany.png"_s, 4097, 4097);
    const QString largest = pictureFile(u"largest.png"_s, 4096, 4096);

    edit(u"Ben Carter"_s);
    QTest::mouseClick(&card().pictureButton(), Qt::LeftButton);
    PictureChooser* chooser = card().pictureChooser();
    ASSERT_TRUE(chooser);
    EXPECT_FALSE(chooser->takeFile(tooMany));
    EXPECT_TRUE(chooser->messageLabel().isVisible());
    EXPECT_TRUE(chooser->inputImage().isNull());

    ASSERT_TRUE(chooser->takeFile(largest));
    EXPECT_EQ(chooser->inputImage().size(), QSize(4096, 4096));
    const QWidget* crop = chooser->findChild<QWidget*>(u"PictureCrop"_s);
    ASSERT_TRUE(crop);
    // The picture kept for painting already has the crop widget's size. Comparing device
    // independent sizes keeps this true on screens with a scale factor.
    EXPECT_EQ(chooser->shownPicture().deviceIndependentSize().toSize(), crop->size());
    ASSERT_TRUE(clickDialogButton(*chooser, pageText(u"Cancel"_s)));
    nextEvent();
}

// Follows the card's file through its life: it stays after a successful mail, goes at once after a
// failed one, and the rest is removed by the project's cleanup.
TEST_F(InitiateCardTest, SendMyCardLeavesTheCardInASessionFolderUntilTheMailFails)
{
    FakeXdgEmail xdgEmail;
    const Participant anna = window.project().author();
    // A display name with path separators, from which the file must still land directly in a
    // session folder, as the exact folder comparison below shows.
    anna->setDisplayName(u"../x/y"_s);
    select({u"Ben Carter"_s});
    QMenu& emailMenu = card().displayView().contactMenus().emailMenu();
    const QString sendMyCard = pageText(u"SendMyCard"_s);
    ASSERT_TRUE(pickMenuItem(emailMenu, {sendMyCard}));
    const QStringList arguments = xdgEmail.arguments();
    const QString cardPath = arguments.value(arguments.indexOf(u"--attach"_s) + 1);
    ASSERT_FALSE(cardPath.isEmpty()) << arguments.join(u' ').toStdString();
    EXPECT_TRUE(window.project().sessionDirs().contains(QFileInfo(cardPath).absolutePath()))
        << cardPath.toStdString();
    EXPECT_EQ(arguments.back(), u"ben.carter@example.org");
    QString failure;
    // The tool gets the raw display name, so only the file's name may be altered, not the name
    // written in the card.
    EXPECT_TRUE(runPythonTool(u"check_vcard.py"_s,
                              {cardPath, anna->lastName(), anna->firstName(), u"../x/y"_s,
                               anna->email()},
                              {}, &failure))
        << failure.toStdString();

    // A failing mail program, and addresses xdg-email would read as a mail or an option.
    qputenv("VELMORA_FAKE_XDG_EMAIL_EXIT", "1");
    const Participant ben = card().participant();
    // The first address reaches the mail program, which then fails; the other two must be refused
    // before it is started. All three end in a reported error.
    for (const QString& address :
         {u"ben.carter@example.org"_s, u"mailto:?attach=/x&to=a@b.cc"_s, u"-ben@example.org"_s}) {
        SCOPED_TRACE(address.toStdString());
        ben->setEmail(address);
        // Removes the record of the previous run, so that wasRun() speaks of this pick alone.
        QFile::remove(xdgEmail.argumentsFile());
        // Errors add up over the loop, and a report may come some time after the pick, so the test
        // waits for the count to grow.
        const qsizetype reported = errors.errors().size();
        ASSERT_TRUE(pickMenuItem(emailMenu, {sendMyCard}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return errors.errors().size() > reported; }, 10000));
        EXPECT_EQ(xdgEmail.wasRun(), address == u"ben.carter@example.org");
        const QStringList folders = window.project().sessionDirs();
        ASSERT_FALSE(folders.isEmpty());
        // The folder of the newest attempt comes last in the list; it may remain, but without the
        // card.
        EXPECT_TRUE(QDir(folders.constLast()).isEmpty()) << "the card goes with the failed mail";
    }
    // The variable belongs to the whole process and would make mails fail in later tests too.
    qunsetenv("VELMORA_FAKE_XDG_EMAIL_EXIT");

    // The failed attempts removed only their own cards; the one mailed first is still there until
    // the cleanup.
    EXPECT_TRUE(QFile::exists(cardPath));
    window.project().doCleanup();
    EXPECT_FALSE(QFile::exists(cardPath)) << "gone with the document's session folders";
}

TEST_F(InitiateCardTest, AWiderWindowWidensTheParticipantsListToo)
{
    QWidget& list = page().participantsTable();
    const int before = list.width();
    window.window().resize(window.window().width() + 400, window.window().height());
    // The layout may settle later, hence the wait. Of the 400 added pixels the list must get more
    // than 50, which leaves the exact share open.
    EXPECT_TRUE(QTest::qWaitFor([&list, before] { return list.width() > before + 50; }, 5000))
        << before << " -> " << list.width();
}

// The commit of one field refills the form; the focus stays in the field clicked next, so
// what is typed there goes there, not into the first name.
TEST_F(InitiateCardTest, TypingAfterACommitGoesIntoTheClickedFieldNotTheFirstName)
{
    edit(u"Emma Fischer"_s);
    const Participant emma = card().participant();
    ASSERT_TRUE(emma);
    const QString firstName = emma->firstName();
    QLineEdit& department = card().field(Card::Department);
    QTest::mouseClick(&department, Qt::LeftButton);
    department.selectAll();
    typeIntoFocusedField(u"Sales"_s);
    QLineEdit& phone = card().field(Card::Phone);
    // This click takes the focus from the department, which commits it and refills the form while
    // the phone field is gaining the focus.
    QTest::mouseClick(&phone, Qt::LeftButton);
    nextEvent();
    EXPECT_EQ(emma->department(), u"Sales");
    EXPECT_TRUE(phone.hasFocus());

    phone.selectAll();
    typeIntoFocusedField(u"+351 1"_s);
    pressKey(Qt::Key_Tab);
    nextEvent();
    // Had the focus jumped during the refill, the phone number would have ended up in the first
    // name.
    EXPECT_EQ(emma->firstName(), firstName);
    EXPECT_EQ(emma->valueForKey(Card::fields()[Card::Phone].key).toString(), u"+351 1");
    EXPECT_FALSE(card().field(Card::FirstName).hasFocus());
}

// Changes Ben Carter to Ben Zeller in the form and follows the row, the selection and the open
// form, then takes it all back with one undo.
TEST_F(InitiateCardTest, ARenameInTheFormIsOneStepAndMovesTheRowToItsLetter)
{
    edit(u"Ben Carter"_s);
    QLineEdit& lastName = card().field(Card::LastName);
    QTest::mouseClick(&lastName, Qt::LeftButton);
    lastName.selectAll();
    typeIntoFocusedField(u"Zeller"_s);
    pressKey(Qt::Key_Tab);
    nextEvent();
    const QStringList renamed = titles();
    // The titles include the letter rows, so the renamed person must come last with a [Z] row
    // right before.
    EXPECT_EQ(renamed.last(), u"Ben Zeller");
    EXPECT_EQ(renamed.value(renamed.size() - 2), u"[Z]");
    // The selection must stay with the person and not with the old row number; value(0) yields
    // null for an empty selection, which fails the comparison instead of crashing.
    EXPECT_EQ(page().selectedParticipants().value(0), card().participant());
    EXPECT_EQ(card().currentIndex(), Card::EditTab);

    undoManager().undo();
    nextEvent();
    EXPECT_FALSE(titles().contains(u"Ben Zeller"_s));
    EXPECT_TRUE(titles().contains(u"Ben Carter"_s));
    // The form is still open, so its field has to be refilled by the undo as well.
    EXPECT_EQ(lastName.text(), u"Carter");
}

} // namespace
