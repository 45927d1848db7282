/*
 * Drives the people picker from opening to import against the project of a test window, checking
 * the rows it builds, its search, the duplicate sheet, drag and drop, and the touch bar. A test
 * opens the picker through show(), which hands back the shared controller, and then imports by a
 * direct call, a key, a tap or a drop. Where a chosen person is already in the project, a sheet
 * stands between that request and the change, so the test waits for the dialog, clicks a button
 * and then looks at the project. The open picker and the stored sort order outlive a single test,
 * which is why TearDown closes the one and resets the other.
 */
#include "workspaces/initiate/vlpeoplepickercontroller.h"

#include "controls/kxpopoverwindow.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/touchbar.h"
#include "document/vlproject.h"
#include "kit/defaults.h"
#include "kit/kxexception.h"
#include "kit/strings.h"
#include "model/vlparticipant.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/workspacetest.h"
#include "undo/dvundomanager.h"
#include "workspaces/initiate/participantimport.h"
#include "workspaces/initiate/vlduplicateparticipantssheetcontroller.h"
#include "workspaces/initiate/vlresourceitem.h"

#include <QBuffer>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

using Picker = VLPeoplePickerController;
using Sheet = VLDuplicateParticipantsSheetController;

// Leaves the other fields at their defaults, so a test that needs an email, a phone number or a
// picture sets it on the result.
VLResource person(const QString& firstName, const QString& lastName, const QString& company = {})
{
    VLResource resource;
    resource.firstName = firstName;
    resource.lastName = lastName;
    resource.company = company;
    return resource;
}

class PeoplePickerTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the anchor needs the window it prepares. The central widget
        // becomes the anchor's parent and deletes it.
        WorkspaceTest::SetUp();
        // A narrow list at the window's left, as the participants list stands.
        m_anchor = new QWidget(window.window().centralWidget());
        m_anchor->setGeometry(10, 10, 120, 240);
        m_anchor->show();
    }
    void TearDown() override
    {
        // A test may have closed the picker itself, and then there is no shared controller. An
        // open one is hidden before the base takes the window down.
        if (Picker* open = Picker::sharedController())
            open->hidePopover();
        // The sort order is a shared stored default; a test that leaves 1 behind would reorder the
        // lists of the next one.
        Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 0);
        WorkspaceTest::TearDown();
    }
    QWidget& anchor() const { return *m_anchor; }
    // Returns the shared controller, not a new object: a second show while it is open retargets
    // the same one. The reference must not be used after the picker has closed.
    Picker& show(const QList<VLResource>& people)
    {
        Picker::showForDocument(window.document(), people, &anchor());
        Picker* picker = Picker::sharedController();
        EXPECT_NE(picker, nullptr);
        return *picker;
    }
    // Letter rows as "[X]".
    static QStringList rowTitles(const Picker& picker)
    {
        QStringList titles;
        for (const VLTableDataItem& row : picker.rows())
            titles << (row.isGroup ? u"[%1]"_s.arg(row.title) : row.title);
        return titles;
    }
    // Replaces the selection instead of adding to it. Letter rows are skipped even if their title
    // equals a wanted name, and a name that no row carries is passed over silently.
    static void selectNames(Picker& picker, const QStringList& names)
    {
        picker.peopleList().clearSelection();
        for (int row = 0; row < picker.rows().size(); ++row) {
            if (!picker.rows().at(row).isGroup && names.contains(picker.rows().at(row).title))
                picker.peopleList().selectionModel()->select(
                    picker.peopleList().model()->index(row, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    std::shared_ptr<VLParticipant> participantNamed(const QString& name) const
    {
        return window.project().participantWithDisplayName(name);
    }
    // The cast to a signed type lets the count be compared with sums such as countBefore +
    // test.added.
    qsizetype participantCount() const { return qsizetype(window.project().participants().size()); }

private:
    QWidget* m_anchor = nullptr;
};

// A sortOrder of 0 heads candidates by last name and 1 by first name; letter is the expected
// header without its brackets.
struct LetterCase
{
    const char* name;
    qint64 sortOrder;
    VLResource candidate;
    QString letter;
};

// Zoe Adams stands under A with order 0 and under Z with order 1. The accent of Évora is folded to
// E, a leading digit goes under #, and a candidate with nothing but a company takes the company's
// letter even in first-name order.
TEST_F(PeoplePickerTest, HeadsEachCandidateWithTheLetterOfItsPrimaryName)
{
    const LetterCase cases[] = {
        {"LastNameForOrder0", 0, person(u"Zoe"_s, u"Adams"_s), u"A"_s},
        {"FirstNameForOrder1", 1, person(u"Zoe"_s, u"Adams"_s), u"Z"_s},
        {"AccentedCapitalFolds", 0, person(u"Luc"_s, u"Évora"_s), u"E"_s},
        {"DigitGoesUnderHash", 0, person({}, u"3D Print Lab"_s), u"#"_s},
        {"CompanyWithoutNames", 1, person({}, {}, u"Northwind"_s), u"N"_s},
    };
    for (const LetterCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Stored before the picker opens, so that the rows built on showing follow it.
        Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, test.sortOrder);
        Picker& picker = show({test.candidate});
        EXPECT_EQ(rowTitles(picker),
                  QStringList({u"[%1]"_s.arg(test.letter), test.candidate.displayName()}));
        // Closed here so that the next case opens a picker under its own sort order instead of
        // retargeting this one.
        picker.hidePopover();
    }
}

// Case is ignored in sorting: achterberg comes before Adams under one shared A, although a
// lower-case letter has the higher code. In first-name order the same three people give Adam, ben
// and Zoe, with a header for each.
TEST_F(PeoplePickerTest, SortsByTheUserOrderAndHeadsEveryRunOfALetter)
{
    const QList<VLResource> people{person(u"Zoe"_s, u"Adams"_s), person(u"Adam"_s, u"Zeller"_s),
                                   person(u"ben"_s, u"achterberg"_s)};
    Picker& picker = show(people);
    EXPECT_EQ(rowTitles(picker), QStringList({u"[A]"_s, u"ben achterberg"_s, u"Zoe Adams"_s,
                                              u"[Z]"_s, u"Adam Zeller"_s}));
    // Letter rows lack the selectable flag, so a selection made by the user holds candidates
    // alone.
    for (int row = 0; row < picker.rows().size(); ++row) {
        const bool selectable = picker.peopleList().model()->flags(
                                    picker.peopleList().model()->index(row, 0)) &
                                Qt::ItemIsSelectable;
        EXPECT_EQ(selectable, !picker.rows().at(row).isGroup) << row;
    }
    Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 1);
    // The list is handed over again after the order has changed, and the rows are checked after
    // this call, not after the change of the default by itself.
    picker.setPeoples(people);
    EXPECT_EQ(rowTitles(picker), QStringList({u"[A]"_s, u"Adam Zeller"_s, u"[B]"_s,
                                              u"ben achterberg"_s, u"[Z]"_s, u"Zoe Adams"_s}));
}

// RTI is found inside Martinez whatever its case, and the hit keeps its letter header. The text
// zrtq occurs in Carter's email but in neither name, so a search that looked at emails would give
// rows here.
TEST_F(PeoplePickerTest, SearchFindsTheSortNameInAnyCaseButNotTheEmail)
{
    VLResource martinez = person(u"Lena"_s, u"Martinez"_s);
    VLResource carter = person(u"Ben"_s, u"Carter"_s);
    carter.email = u"zrtq@example.org"_s;
    Picker& picker = show({martinez, carter});
    picker.processSearch(u"RTI"_s);
    EXPECT_EQ(rowTitles(picker), QStringList({u"[M]"_s, u"Lena Martinez"_s}));
    picker.processSearch(u"zrtq"_s);
    EXPECT_TRUE(picker.rows().isEmpty());
    // Blank text counts as no search: both candidates return with their headers C and M, which
    // makes four rows.
    picker.processSearch(u"  "_s);
    EXPECT_EQ(picker.rows().size(), 4);
}

// One import and what it must leave behind. added counts new participants alone, because a
// confirmed duplicate updates the participant already there.
struct DuplicateCase
{
    const char* name;
    QList<VLResource> chosen;
    QString headline;   // empty: no sheet
    QString names;
    qsizetype added;
    QStringList expectedNames; // display names that must exist afterwards
};

// Each case ends with an undo, so the next one starts from the same project again.
TEST_F(PeoplePickerTest, DuplicatesAreConfirmedThenUpdatedAndTheImportIsOneUndoStep)
{
    VLResource ben = person(u"Ben"_s, u"Carter"_s);
    ben.email = u"ben@new.example"_s;
    // The project has her as Clara Diaz; other capitals must not make her a new person.
    VLResource clara = person(u"clara"_s, u"DIAZ"_s);
    clara.phone = u"+1 555 0100"_s;
    // In the first case two of three are known, so one is added; Ben alone adds nobody. Two
    // candidates with the same new name are no duplicates of the project: both go in without a
    // sheet, and the second gets a 2 after its display name.
    const DuplicateCase cases[] = {
        {"TwoOfThree", {ben, clara, person(u"Nora"_s, u"Quist"_s)},
         Strings::text(Sheet::stringsTable, u"HeadlinePlural"_s),
         u"Ben Carter, clara DIAZ"_s, 1, {u"Nora Quist"_s, u"Ben Carter"_s, u"clara DIAZ"_s}},
        {"One", {ben}, Strings::text(Sheet::stringsTable, u"HeadlineSingular"_s), u"Ben Carter"_s,
         0, {u"Ben Carter"_s}},
        {"TwoNewOfOneName", {person(u"Max"_s, u"Roth"_s), person(u"Max"_s, u"Roth"_s)}, {}, {}, 2,
         {u"Max Roth"_s, u"Max Roth 2"_s}},
    };
    for (const DuplicateCase& test : cases) {
        SCOPED_TRACE(test.name);
        const qsizetype countBefore = participantCount();
        const QString benEmailBefore = participantNamed(u"Ben Carter"_s)->email();
        const qsizetype stepsBefore = window.document().undoManager().numberOfUndoActions();
        Picker& picker = show(test.chosen);
        picker.importResources(test.chosen);
        // importResources returns while the sheet is still open. The answer is given afterwards,
        // and the import follows the click.
        if (!test.headline.isEmpty()) {
            Sheet* sheet = waitForDialog<Sheet>(&window.window());
            ASSERT_NE(sheet, nullptr);
            EXPECT_EQ(sheet->titleLabel().text(), test.headline);
            EXPECT_TRUE(sheet->messageLabel().text().contains(test.names))
                << sheet->messageLabel().text().toStdString();
            QTest::mouseClick(&sheet->importButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return participantCount() == countBefore + test.added; },
                                    5000));
        for (const QString& name : test.expectedNames)
            EXPECT_NE(participantNamed(name), nullptr) << name.toStdString();
        // The last case starts with Max, who has no email, so Ben's address is compared just where
        // Ben was imported.
        if (test.chosen.first().email == ben.email) {
            EXPECT_EQ(participantNamed(u"Ben Carter"_s)->email(), ben.email);
        }
        // The picker stays open after the import, and its list keeps the people already taken from
        // it.
        EXPECT_EQ(Picker::sharedController(), &picker);
        EXPECT_EQ(picker.people().size(), test.chosen.size());

        DVUndoManager& undo = window.document().undoManager();
        EXPECT_EQ(undo.numberOfUndoActions(), stepsBefore + 1);
        EXPECT_EQ(undo.undoActionName(),
                  Strings::text(u"VLParticipantsViewStrings"_s, u"UndoParticipantImport"_s));
        // One undo takes back additions and updates together: the count returns, Ben has his
        // former email and Clara her empty phone number.
        undo.undo();
        EXPECT_EQ(participantCount(), countBefore);
        EXPECT_EQ(participantNamed(u"Ben Carter"_s)->email(), benEmailBefore);
        EXPECT_EQ(participantNamed(u"Clara Diaz"_s)->phone(), QString());
        picker.hidePopover();
    }
}

// Ben is in the project and Nora is new. Cancelling holds back both of them, not just the
// duplicate the sheet asks about.
TEST_F(PeoplePickerTest, CancelImportsNothingAndKeepsThePickerAndItsSelection)
{
    const QList<VLResource> people{person(u"Ben"_s, u"Carter"_s), person(u"Nora"_s, u"Quist"_s)};
    Picker& picker = show(people);
    selectNames(picker, {u"Ben Carter"_s, u"Nora Quist"_s});
    const qsizetype countBefore = participantCount();
    const qsizetype stepsBefore = window.document().undoManager().numberOfUndoActions();
    // Return in the list imports the selected rows, and Ben among them brings up the sheet.
    QTest::keyClick(&picker.peopleList(), Qt::Key_Return);
    Sheet* sheet = waitForDialog<Sheet>(&window.window());
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(&sheet->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, 5000));
    EXPECT_EQ(participantCount(), countBefore);
    // An equal count shows that the cancelled import left no empty undo step behind.
    EXPECT_EQ(window.document().undoManager().numberOfUndoActions(), stepsBefore);
    EXPECT_EQ(Picker::sharedController(), &picker);
    EXPECT_EQ(picker.peopleList().selectionModel()->selectedRows().size(), 2);
}

// An update from a record with type 1 also writes the fields the record has empty, so title, first
// name, company and department go blank and the last name becomes the whole name.
TEST_F(PeoplePickerTest, APlanningProductDuplicateBlanksWhatItDoesNotHave)
{
    // Such a record keeps its whole name as the last name.
    VLResource record;
    record.type = 1;
    record.lastName = u"Ben Carter"_s;
    record.email = u"carter@planning.example"_s;
    const auto ben = participantNamed(u"Ben Carter"_s);
    // Ben gets a title and a department so that there is something to blank; that he has a company
    // is asserted below.
    ben->setTitle1(u"Dr."_s);
    ben->setDepartment(u"Sales"_s);
    ASSERT_FALSE(ben->company().isEmpty());
    // The title makes the display name "Dr. Ben Carter": the record must still find him.
    ben->setDisplayName(u"Ben Carter"_s);
    Picker& picker = show({record});
    picker.importResources({record});
    Sheet* sheet = waitForDialog<Sheet>(&window.window());
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(&sheet->importButton(), Qt::LeftButton);
    // Waits for the email, since updating a participant leaves the count as it was.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ben->email() == record.email; }, 5000));
    EXPECT_TRUE(ben->title1().isEmpty());
    EXPECT_TRUE(ben->firstName().isEmpty());
    EXPECT_TRUE(ben->company().isEmpty());
    EXPECT_TRUE(ben->department().isEmpty());
    EXPECT_EQ(ben->lastName(), u"Ben Carter"_s);
}

// Fails at the second participant it adds.
class FailingImport : public ParticipantImport
{
protected:
    // The counter belongs to the object and is not reset, so a test needs a fresh FailingImport to
    // get the failure at its second addition.
    void addParticipant(VLDocument& document,
                        const std::shared_ptr<VLParticipant>& participant) override
    {
        // By now one participant has gone into the document through the base class and has to be
        // taken back.
        if (++m_added == 2)
            throw KXException(u"NSInternalInconsistencyException"_s, u"disk on fire"_s);
        ParticipantImport::addParticipant(document, participant);
    }

private:
    int m_added = 0;
};

// Works without picker or sheet: checkDuplicates finds which of the chosen match participants, and
// run carries out that choice.
TEST_F(PeoplePickerTest, AChangeFailingMidImportUndoesTheImportAndTellsTheError)
{
    VLResource ben = person(u"Ben"_s, u"Carter"_s);
    ben.email = u"ben@new.example"_s;
    const QList<VLResource> chosen{person(u"Nora"_s, u"Quist"_s), person(u"Ola"_s, u"Ruud"_s),
                                   ben};
    const ParticipantImportChoice choice =
        ParticipantImport::checkDuplicates(window.project(), chosen);
    // Ben is the one pair. Nora and Ola remain as additions, and two are needed to reach the
    // failure.
    ASSERT_EQ(choice.pairs.size(), 1);
    const qsizetype countBefore = participantCount();
    const QString emailBefore = participantNamed(u"Ben Carter"_s)->email();
    const qsizetype stepsBefore = window.document().undoManager().numberOfUndoActions();

    // The exception stays inside run, which answers false and reports the error instead.
    EXPECT_FALSE(FailingImport().run(window.document(), choice));
    EXPECT_EQ(participantCount(), countBefore);
    EXPECT_EQ(participantNamed(u"Nora Quist"_s), nullptr);
    EXPECT_EQ(participantNamed(u"Ben Carter"_s)->email(), emailBefore);
    // The half-done import must be gone from both stacks: an undo step would take back what is
    // already gone, and a redo would bring back part of an import.
    EXPECT_EQ(window.document().undoManager().numberOfUndoActions(), stepsBefore);
    EXPECT_FALSE(window.document().undoManager().canRedo());
    ASSERT_EQ(errors.errors().size(), 1);
    EXPECT_TRUE(errors.errors().first().localizedDescription().contains(u"disk on fire"_s));
}

// performDragImport takes no argument; it finds its candidates among the document's
// currentDraggedItems, which may also hold participants.
TEST_F(PeoplePickerTest, ADropTakesOnlyTheDraggedCandidatesThroughTheSameCheck)
{
    VLDocument& document = window.document();
    Picker& picker = show({person(u"Ben"_s, u"Carter"_s), person(u"Nora"_s, u"Quist"_s)});
    // Only participants dragged: no candidate, the drop is refused.
    document.currentDraggedItems() = {participantNamed(u"Emma Fischer"_s)};
    const qsizetype countBefore = participantCount();
    EXPECT_FALSE(picker.performDragImport());
    // With nothing dragged at all the answer is the same refusal.
    document.currentDraggedItems().clear();
    EXPECT_FALSE(picker.performDragImport());
    EXPECT_EQ(participantCount(), countBefore);

    selectNames(picker, {u"Ben Carter"_s, u"Nora Quist"_s});
    // Rows 0 to 3 are C, Ben, N and Nora. The text has one line for each of the two people, made
    // of project guid, bar and display name, with no newline at the end. The caller owns the
    // returned data.
    std::unique_ptr<QMimeData> data(
        picker.beginDrag({0, 1, 2, 3})); // headers are left out
    ASSERT_NE(data, nullptr);
    const QString guid = window.project().guid();
    EXPECT_EQ(QString::fromUtf8(data->data(Picker::pasteboardType)),
              guid + u"|Ben Carter\n"_s + guid + u"|Nora Quist"_s);
    // A participant mixed in at the front is passed over: of three dragged items two count as
    // candidates.
    document.currentDraggedItems().prepend(participantNamed(u"Emma Fischer"_s));
    EXPECT_EQ(Picker::draggedResources(document).size(), 2);
    EXPECT_TRUE(picker.performDragImport());
    Sheet* sheet = waitForDialog<Sheet>(&window.window());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleLabel().text(),
              Strings::text(Sheet::stringsTable, u"HeadlineSingular"_s));
    QTest::mouseClick(&sheet->importButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return participantCount() == countBefore + 1; }, 5000));
    // The end of the drag empties the document's list; left filled, it would offer the same people
    // to a later drop.
    picker.endDrag();
    EXPECT_TRUE(document.currentDraggedItems().isEmpty());
}

// Follows a picture from the candidate's PNG bytes through the participant and the saved package
// into a second document.
TEST_F(PeoplePickerTest, AnImportedPictureSurvivesSavingAndReopening)
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QBuffer png;
    // The buffer has to be open for writing before the image can be encoded into it.
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    VLResource withPicture = person(u"Pia"_s, u"Holm"_s);
    withPicture.picture = png.data();
    Picker& picker = show({withPicture});
    // Pia is new, so no sheet comes up and she is in the project when the call returns.
    picker.importResources({withPicture});
    ASSERT_NE(participantNamed(u"Pia Holm"_s), nullptr);
    ASSERT_TRUE(window.document().save(nullptr));

    // A separate document reads the package, so the 12 by 8 size is checked on what was saved and
    // not on objects still in memory.
    VLDocument reopened;
    ASSERT_TRUE(reopened.readFromPath(window.packagePath(), VLProject::packageType, nullptr));
    const auto pia = reopened.project()->participantWithDisplayName(u"Pia Holm"_s);
    ASSERT_NE(pia, nullptr);
    EXPECT_EQ(pia->image().size(), QSize(12, 8));
}

// A second show while the picker is open keeps the controller and exchanges its document and
// people.
TEST_F(PeoplePickerTest, AShowForAnotherDocumentRetargetsAndClosingThatDocumentClosesIt)
{
    Picker& picker = show({person(u"Ben"_s, u"Carter"_s)});
    EXPECT_TRUE(picker.popoverVisible());
    // Beside the anchor's right edge.
    EXPECT_GE(picker.popover().popoverWindow()->geometry().left(),
              anchor().mapToGlobal(QPoint(anchor().width(), 0)).x() - 1);
    // A QPointer turns null when its object is destroyed, so it can tell deletion from mere
    // hiding.
    QPointer<Picker> guard(&picker);
    auto other = std::make_unique<VLDocument>();
    Picker::showForDocument(*other, {person(u"Nora"_s, u"Quist"_s)}, &anchor());
    EXPECT_EQ(Picker::sharedController(), &picker);
    EXPECT_EQ(picker.document(), other.get());
    EXPECT_EQ(picker.people().size(), 1);
    EXPECT_EQ(picker.people().first().lastName, u"Quist"_s);
    // Destroying the document closes the picker within this statement, as the null shared
    // controller shows. The controller object may go later from the event loop, hence the wait.
    other.reset();
    EXPECT_EQ(Picker::sharedController(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
}

TEST_F(PeoplePickerTest, TheTouchBarImportsTheSelectionAndDoneCloses)
{
    Picker& picker = show({person(u"Nora"_s, u"Quist"_s)});
    TouchBar& bar = picker.touchBar();
    EXPECT_EQ(bar.defaultItemIdentifiers(),
              QStringList({Picker::assignItemIdentifier, Picker::doneItemIdentifier,
                           TouchBar::otherItemsProxyItemIdentifier}));
    // An unknown identifier gives null, not an empty item.
    EXPECT_EQ(bar.itemForIdentifier(u"something.else"_s), nullptr);
    const qsizetype countBefore = participantCount();
    selectNames(picker, {u"Nora Quist"_s});
    auto* importItem = dynamic_cast<TouchBarButtonItem*>(bar.itemForIdentifier(Picker::assignItemIdentifier));
    ASSERT_NE(importItem, nullptr);
    // Nora is new, so the tap imports her at once, with no sheet to answer and nothing to wait
    // for.
    importItem->tap();
    EXPECT_EQ(participantCount(), countBefore + 1);
    auto* doneItem = dynamic_cast<TouchBarButtonItem*>(bar.itemForIdentifier(Picker::doneItemIdentifier));
    ASSERT_NE(doneItem, nullptr);
    doneItem->tap();
    EXPECT_EQ(Picker::sharedController(), nullptr);
}

} // namespace
