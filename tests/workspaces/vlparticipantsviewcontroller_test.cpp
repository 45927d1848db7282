/*
 * Checks the participants page of the first workspace over the sample project: sorting, searching,
 * groups, deletion, drags, undo, view state and the participant's card. Most tests call the page
 * and the document directly and read back the page's rows, the project and the undo manager; the
 * window tests at the end go by keys, clicks and menus instead. nextEvent() closes the current
 * undo step, so it stands between changes that must be undone separately and before steps are
 * counted. People made by addPerson() are in no meeting and can be deleted freely, while the
 * sample's own people tried here are in use and are kept.
 */
#include "workspaces/initiate/vlparticipantsviewcontroller.h"

#include "controls/elidedlabel.h"
#include "controls/kxbutton.h"
#include "controls/plaintext.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfilterfield.h"
#include "controls/vlcollectionview.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "document/vlresource.h"
#include "kit/defaults.h"
#include "kit/kxerror.h"
#include "kit/strings.h"
#include "model/vldistributiongroup.h"
#include "model/vlparticipant.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/keyboard.h"
#include "tests/support/menupicker.h"
#include "tests/support/sampleproject.h"
#include "tests/support/testtimers.h"
#include "tests/support/tooltips.h"
#include "tests/workspaces/initiatetestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/participantcardview.h"
#include "workspaces/initiate/participantcardtabview.h"
#include "workspaces/initiate/participantimport.h"
#include "workspaces/initiate/vlmeetingtypesviewcontroller.h"
#include "workspaces/initiate/vlparticipantsdeletewarningsheetcontroller.h"
#include "workspaces/initiate/vlprefscontroller.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

using Page = VLParticipantsViewController;
using Participant = std::shared_ptr<VLParticipant>;

// Reads from the page's own strings table, so the expectations follow its wording. Callers pass a
// key, not the text.
QString pageText(const QString& key)
{
    return Strings::text(Page::stringsTable, key);
}

class ParticipantsPageTest : public ParticipantsPageFixture
{
protected:
    // A participant no meeting or entry knows, added as its own undo step.
    Participant addPerson(const QString& first, const QString& last, const QString& company = {})
    {
        auto participant = std::make_shared<VLParticipant>();
        // The project keys its participants by uid, so a fresh one is needed before the document
        // takes the participant in.
        participant->setUid(window.project().nextParticipantId());
        participant->setFirstName(first);
        participant->setLastName(last);
        participant->setCompany(company);
        participant->setProject(&window.project());
        // Makes the display name from the parts set above, so it has to come after them.
        participant->makeDisplayName();
        document().addParticipant(participant);
        // Closes the undo step, so that whatever a test does next can be undone without taking
        // this participant away.
        nextEvent();
        return participant;
    }
    // Searches by name because the project keys its groups by uid. Null when no group has exactly
    // this name, which tests also use to show that a group has gone.
    std::shared_ptr<VLDistributionGroup> group(const QString& name) const
    {
        for (const auto& [uid, group] : window.project().distributionGroups()) {
            if (group->name() == name)
                return group;
        }
        return nullptr;
    }
    // Counts all rows of the groups table: "All Participants" is 0 and the separator 1, so real
    // groups begin at 2. Returns -1 for a name that is not listed.
    int groupRow(const QString& name) const
    {
        const auto& rows = page().distributionGroupRows();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row).title == name)
                return row;
        }
        return -1;
    }
    // Gives -1 both when nothing and when more than one row is selected, so a match also proves a
    // single selection.
    int selectedGroupRow() const
    {
        const QModelIndexList rows = page().groupsTable().selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }
    // Gives display names, not row titles. The two differ for a nameless participant, whose
    // display name is empty while the row shows a "No Name" text.
    QStringList selectedTitles() const
    {
        QStringList selected;
        for (const auto& participant : page().selectedParticipants())
            selected << participant->displayName();
        return selected;
    }
    // Asks the project and not the page's rows, so the answer does not depend on the chosen group
    // or a search.
    bool isListed(const Participant& participant) const
    {
        return window.project().participants().contains(participant->uid());
    }
};

// Orders 0 and 1 sort and head these alike; the company orders put Abel (of Zeta) last, so
// his letter heads a second run.
struct OrderCase
{
    const char* name;
    // 0 sorts by last name and 1 by first name; 2 and 3 sort by company and then by last or first
    // name.
    qint64 sortOrder;
    QStringList rows;
};

class ParticipantsOrderTest : public ParticipantsPageTest,
                              public testing::WithParamInterface<OrderCase>
{};

// Builds one group of eight unusual names and shows only that group, so the sample's own people
// stay out of the expected rows.
TEST_P(ParticipantsOrderTest, SortsAndHeadsTheRowsInTheUsersOrder)
{
    auto team = std::make_shared<VLDistributionGroup>();
    team->setUid(window.project().nextDistributionGroupId());
    team->setName(u"Letters"_s);
    // Each word serves as first and last name alike, paired with a company. One participant has
    // only a company and one has nothing at all, which covers the rows "Comtel" and "No Name".
    for (const auto& [first, company] :
         {std::pair(u"Émile"_s, QString()), std::pair(u"ägidius"_s, QString()),
          std::pair(u"7up"_s, QString()), std::pair(u"ßmith"_s, QString()),
          std::pair(u"Øre"_s, QString()), std::pair(QString(), u"Comtel"_s),
          std::pair(QString(), QString()), std::pair(u"Abel"_s, u"Zeta"_s)}) {
        team->participants() << addPerson(first, first, company);
    }
    // The group is filled first and added as a whole.
    document().addDistributionGroup(team);
    nextEvent();
    page().groupsTable().selectRow(groupRow(u"Letters"_s));
    // Setting the default is enough; the page rebuilds its rows without being told.
    Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, GetParam().sortOrder);
    EXPECT_EQ(titles(), GetParam().rows);
}

// An accent doesn't change the letter: É stands under E and ä under A. Nameless people, digits, Ø
// and ß come under "#". A heading is put wherever the letter changes from one row to the next, so
// "#" appears twice: before A for No Name and 7up, and after E for Øre and ßmith. By company Abel
// sorts as Zeta, behind the rest, but is still headed by his own A.
INSTANTIATE_TEST_SUITE_P(
    , ParticipantsOrderTest,
    testing::Values(OrderCase{"ByLastName",
                              0,
                              {u"[#]"_s, u"No Name"_s, u"7up 7up"_s, u"[A]"_s, u"Abel Abel"_s,
                               u"ägidius ägidius"_s, u"[C]"_s, u"Comtel"_s, u"[E]"_s,
                               u"Émile Émile"_s, u"[#]"_s, u"Øre Øre"_s, u"ßmith ßmith"_s}},
                    OrderCase{"ByFirstName",
                              1,
                              {u"[#]"_s, u"No Name"_s, u"7up 7up"_s, u"[A]"_s, u"Abel Abel"_s,
                               u"ägidius ägidius"_s, u"[C]"_s, u"Comtel"_s, u"[E]"_s,
                               u"Émile Émile"_s, u"[#]"_s, u"Øre Øre"_s, u"ßmith ßmith"_s}},
                    OrderCase{"ByCompanyThenLastName",
                              2,
                              {u"[#]"_s, u"No Name"_s, u"7up 7up"_s, u"[A]"_s, u"ägidius ägidius"_s,
                               u"[C]"_s, u"Comtel"_s, u"[E]"_s, u"Émile Émile"_s, u"[#]"_s,
                               u"Øre Øre"_s, u"ßmith ßmith"_s, u"[A]"_s, u"Abel Abel"_s}},
                    OrderCase{"ByCompanyThenFirstName",
                              3,
                              {u"[#]"_s, u"No Name"_s, u"7up 7up"_s, u"[A]"_s, u"ägidius ägidius"_s,
                               u"[C]"_s, u"Comtel"_s, u"[E]"_s, u"Émile Émile"_s, u"[#]"_s,
                               u"Øre Øre"_s, u"ßmith ßmith"_s, u"[A]"_s, u"Abel Abel"_s}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(ParticipantsPageTest, OnlyANewSortOrderRebuildsTheList)
{
    addPerson(u"Zeno"_s, u"Adams"_s);
    // Order 0 is by last name, so Adams puts Zeno first, under A.
    EXPECT_EQ(titles().mid(0, 2), (QStringList{u"[A]"_s, u"Zeno Adams"_s}));
    // Sets the text without searching. It serves as a marker: a rebuild would read it and narrow
    // the list.
    page().searchField().setObjectValue(u"zeno"_s);
    // Another default leaves the list as it was, the field's text unread.
    Defaults::shared().setValue(u"KXDefaultEmailDelivery"_s, 1);
    // Fourteen rows are the sample's twelve and the two for Zeno; had the list been rebuilt, only
    // two would be left.
    EXPECT_EQ(titles().size(), 14);
    Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 1);
    // The new order does rebuild: the waiting text "zeno" is now applied, and the heading comes
    // from the first name.
    EXPECT_EQ(titles(), (QStringList{u"[Z]"_s, u"Zeno Adams"_s}));
}

TEST_F(ParticipantsPageTest, FollowsTheDocumentOnlyWhileShown)
{
    const Participant zeno = addPerson(u"Zeno"_s, u"Adams"_s);
    // Leaves the page, so the two changes that follow happen while it is hidden.
    window.showWorkspace(1);
    document().changeParticipantValueForKey(zeno, u"Young"_s, u"lastName"_s);
    Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 1);
    // The rows still show the old name in the old order, though both have changed.
    EXPECT_EQ(titles().mid(0, 2), (QStringList{u"[A]"_s, u"Zeno Adams"_s}));
    window.showWorkspace(0);
    // Showing the page brings both changes in: the name is Young, and the letter Z rather than Y
    // shows that sorting is now by first name.
    EXPECT_EQ(titles().mid(titles().size() - 2), (QStringList{u"[Z]"_s, u"Zeno Young"_s}));
}

// A change made while another workspace shows (an undo brings the window back here after it)
// shows on the card too.
TEST_F(ParticipantsPageTest, TheCardShowsWhatChangedWhileThePageWasHidden)
{
    const Participant zeno = addPerson(u"Zeno"_s, u"Adams"_s);
    selectRows({row(u"Zeno Adams"_s)});
    // Kept as a reference over the whole test: the same card has to be refreshed, without a new
    // selection.
    const ParticipantCardView& card = page().cardTabView().displayView();
    // Pins the old text first, so that the last check shows a real change.
    ASSERT_EQ(card.nameLabel().text(), u"Zeno Adams"_s);
    window.showWorkspace(1);
    document().changeParticipantValueForKey(zeno, u"Alder"_s, u"lastName"_s);
    window.showWorkspace(0);
    EXPECT_EQ(card.nameLabel().text(), u"Zeno Alder"_s);
}

TEST_F(ParticipantsPageTest, TheCardShowsWhatAnImportChangedOfItsParticipant)
{
    selectRows({row(u"Ben Carter"_s)});
    const ParticipantCardView& card = page().cardTabView().displayView();
    ASSERT_EQ(card.nameLabel().text(), u"Ben Carter"_s);

    // Differs from the sample's Ben Carter only in the case of the letters, which is enough for
    // the import to take the two for the same person.
    VLResource ben;
    ben.firstName = u"ben"_s;
    ben.lastName = u"CARTER"_s;
    ben.phone = u"+1 555 0199"_s;
    ben.city = u"Graz"_s;
    const ParticipantImportChoice choice =
        ParticipantImport::checkDuplicates(window.project(), {ben});
    // One pair means that the duplicate was recognised; without it the import would have no tie to
    // the participant on the card.
    ASSERT_EQ(choice.pairs.size(), 1);
    ASSERT_TRUE(ParticipantImport().run(document(), choice));

    // The imported spelling replaces the old one, and the card follows although nobody selected
    // the row again.
    EXPECT_EQ(card.nameLabel().text(), u"ben CARTER"_s);
    EXPECT_EQ(card.phoneLabel().text(), ben.phone);
    EXPECT_TRUE(card.addressLabel().text().contains(u"Graz"_s));
}

TEST_F(ParticipantsPageTest, SearchesLiterallyButForWildcardsAndSaysWhenNothingMatches)
{
    // These names hold characters that could mean something to a pattern or a format string: a
    // slash, brackets, and "%1", which is a placeholder in Qt's arg().
    addPerson(u"a/b"_s, u"[x]"_s);
    addPerson(u"Ann"_s, u"100%1"_s);
    addPerson(u"aaab"_s, QString(8000, u'a'));
    // Runs a search and returns the people found. Letter rows begin with "[" and are dropped; "a/b
    // [x]" stays because its bracket is not in front. Titles are cut to 10 characters, so the name
    // with 8000 letters can be compared as "aaab aaaaa".
    const auto search = [this](const QString& text) {
        page().searchField().setObjectValue(text);
        page().reloadParticipants(text);
        QStringList found;
        for (const QString& title : titles()) {
            if (!title.startsWith(u'['))
                found << title.left(10);
        }
        return found;
    };
    EXPECT_EQ(search(u"/"_s), QStringList{u"a/b [x]"_s});
    EXPECT_EQ(search(u"["_s), QStringList{u"a/b [x]"_s});
    EXPECT_EQ(search(u"%1"_s), QStringList{u"Ann 100%1"_s});
    // Stars match any run of characters, so three a's followed by a b are found in "aaab".
    EXPECT_EQ(search(u"*a*a*a*b"_s), QStringList{u"aaab aaaaa"_s});
    // Runs of stars over a long name without the last letter end, and find nothing.
    EXPECT_EQ(search(u"*a*a*a*a*a*a*a*a*a*a*c"_s), QStringList());
    EXPECT_EQ(search(u"qqq"_s), QStringList());
    EXPECT_EQ(page().messageLabel().text(), pageText(u"NoSearchResults"_s));
    // With no match there is no current participant either, so nothing from the former list stays
    // chosen.
    EXPECT_EQ(page().currentParticipant(), nullptr);
    // Blank is no search, and the field is cleared.
    EXPECT_EQ(search(u"  "_s).size(), 9);
    // The nine people found just above are the sample's six and the three added here.
    EXPECT_TRUE(page().searchField().text().isEmpty());
}

TEST_F(ParticipantsPageTest, AnEmptyGroupSaysPressPlus)
{
    // The new group is also chosen at once, so the page shows its empty member list.
    page().addNewGroup();
    EXPECT_TRUE(titles().isEmpty());
    // An empty group gets a different message from a search without a match.
    EXPECT_EQ(page().messageLabel().text(), pageText(u"NoEntriesPressPlus"_s));
    // Nobody is listed, so there is nothing the button could delete.
    EXPECT_FALSE(page().deleteButton().isEnabled());
}

// Deleting from all participants: the free ones go, the selection lands on the participant
// above the first deleted row.
struct DeletionCase
{
    const char* name;
    // Display names; the test turns them into rows itself.
    QStringList deleted;
    QString selectedAfter;
};

class ParticipantsDeletionTest : public ParticipantsPageTest,
                                 public testing::WithParamInterface<DeletionCase>
{};

TEST_P(ParticipantsDeletionTest, SelectsTheParticipantAboveTheFirstDeletedRow)
{
    // [A] Xena Abbott, Yves Abel, [B] ... [G] Farid Ghani, [M] Zoe Moss, [Z] Otto Zander.
    const QList<Participant> free = {
        addPerson(u"Xena"_s, u"Abbott"_s), addPerson(u"Yves"_s, u"Abel"_s),
        addPerson(u"Zoe"_s, u"Moss"_s), addPerson(u"Otto"_s, u"Zander"_s)};
    // The rows are looked up together before the deletion, since removing people moves the rows
    // below them.
    QList<int> rows;
    for (const QString& title : GetParam().deleted)
        rows << row(title);
    selectRows(rows);
    // Taken after the four additions, each of which made a step of its own.
    const int steps = int(undoManager().numberOfUndoActions());
    // The people are in no meeting and all participants are shown, so the deletion runs without
    // asking.
    page().onBtnDeleteClicked();
    for (const QString& title : GetParam().deleted)
        EXPECT_EQ(row(title), -1) << title.toStdString();
    // The person selected and the one on the card have to be the same after the deletion.
    EXPECT_EQ(selectedTitles(), QStringList{GetParam().selectedAfter});
    EXPECT_EQ(page().currentParticipant()->displayName(), GetParam().selectedAfter);
    nextEvent();
    // One step, however many people were deleted; the single undo below brings all of them back.
    EXPECT_EQ(int(undoManager().numberOfUndoActions()), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(), pageText(u"UndoParticipantDeletion"_s));
    undoManager().undo();
    for (const QString& title : GetParam().deleted)
        EXPECT_GE(row(title), 0) << title.toStdString();
}

// The rows begin [A], Xena Abbott, Yves Abel, [B], Anna Berg. Nobody stands above Xena, so her
// deletion selects the one who follows, Yves. Zoe is alone under M, so the selection goes past
// that letter to Farid Ghani, the last person before her. With Yves and Otto deleted, Yves is the
// first deleted row and Xena stands above him.
INSTANTIATE_TEST_SUITE_P(
    , ParticipantsDeletionTest,
    testing::Values(
        DeletionCase{"TheFirst", {u"Xena Abbott"_s}, u"Yves Abel"_s},
        DeletionCase{"TheOnlyOneOfALetter", {u"Zoe Moss"_s}, u"Farid Ghani"_s},
        DeletionCase{"TheLastRows", {u"Zoe Moss"_s, u"Otto Zander"_s}, u"Farid Ghani"_s},
        DeletionCase{"OneOfARun", {u"Yves Abel"_s, u"Otto Zander"_s}, u"Xena Abbott"_s}),
    [](const testing::TestParamInfo<DeletionCase>& info) { return std::string(info.param.name); });

TEST_F(ParticipantsPageTest, KeepsParticipantsInUseAndNamesThemInTheSheet)
{
    const Participant xena = addPerson(u"Xena"_s, u"Abbott"_s);
    const Participant zoe = addPerson(u"Zoe"_s, u"Moss"_s);
    // Two free people with one in use between them, so the page has to split the selection.
    selectRows({row(u"Xena Abbott"_s), row(u"Emma Fischer"_s), row(u"Zoe Moss"_s)});
    const int steps = int(undoManager().numberOfUndoActions());
    page().onBtnDeleteClicked();
    auto* sheet = waitForDialog<VLParticipantsDeleteWarningSheetController>(&window.window());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->messageLabel().text().contains(u"Emma Fischer"_s));
    // Nothing is deleted while the sheet is open; the free ones go only after OK.
    EXPECT_TRUE(isListed(xena));
    EXPECT_TRUE(clickDialogButton(*sheet, u"OK"_s));
    nextEvent();
    EXPECT_FALSE(isListed(xena));
    EXPECT_FALSE(isListed(zoe));
    EXPECT_GE(row(u"Emma Fischer"_s), 0);
    // Both deletions make one step, and one undo restores the two.
    EXPECT_EQ(int(undoManager().numberOfUndoActions()), steps + 1);
    undoManager().undo();
    EXPECT_TRUE(isListed(xena) && isListed(zoe));

    // All in use: the sheet names both, nothing goes and no step is made.
    nextEvent();
    const int before = int(undoManager().numberOfUndoActions());
    const auto participants = window.project().participants().size();
    selectRows({row(u"Anna Berg"_s), row(u"Ben Carter"_s)});
    page().onBtnDeleteClicked();
    sheet = waitForDialog<VLParticipantsDeleteWarningSheetController>(&window.window());
    ASSERT_TRUE(sheet);
    // The names are joined by a comma in the order of the list.
    EXPECT_TRUE(sheet->messageLabel().text().contains(u"Anna Berg, Ben Carter"_s));
    EXPECT_TRUE(clickDialogButton(*sheet, u"OK"_s));
    nextEvent();
    EXPECT_EQ(window.project().participants().size(), participants);
    EXPECT_EQ(int(undoManager().numberOfUndoActions()), before);
}

TEST_F(ParticipantsPageTest, AContextClickOutsideTheSelectionDeletesThatRowOnly)
{
    const Participant xena = addPerson(u"Xena"_s, u"Abbott"_s);
    const Participant zoe = addPerson(u"Zoe"_s, u"Moss"_s);
    // Xena is selected but is not the one clicked, so the test can tell the selection from the
    // clicked row.
    selectRows({row(u"Xena Abbott"_s)});
    RWDeleteKeyEnabledTableView& table = page().participantsTable();
    const QModelIndex zoeRow = table.model()->index(row(u"Zoe Moss"_s), 0);
    // Brings the row into view; the rectangle of a row scrolled out would lie outside the visible
    // part of the table.
    table.scrollTo(zoeRow);
    // Emits the signal with a point inside Zoe's row, which is how the page learns which row is
    // meant.
    Q_EMIT table.customContextMenuRequested(table.visualRect(zoeRow).center());
    QMenu* menu = waitForPopupMenu();
    ASSERT_EQ(menu, &page().participantsMenu());
    QAction* item = menuItem(*menu, pageText(u"DeleteParticipant"_s));
    ASSERT_TRUE(item && item->isEnabled());
    // Clicks the item's own rectangle in the open menu, so the command runs as it would for a
    // user.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    nextEvent();
    // The selected participant is spared; only the clicked one is gone.
    EXPECT_TRUE(isListed(xena));
    EXPECT_FALSE(isListed(zoe));
}

struct AlertCase
{
    const char* name;
    // A key of the page's strings table, which the test turns into the text of the button.
    QString answer;
    // Whether the participant is still in the project afterwards; the next field says the same for
    // the shown group.
    bool inProject;
    bool inGroup;
};

class ParticipantsGroupAlertTest : public ParticipantsPageTest,
                                   public testing::WithParamInterface<AlertCase>
{};

TEST_P(ParticipantsGroupAlertTest, AsksWhetherToDeleteOrOnlyRemoveFromTheShownGroup)
{
    // The question comes up only because a real group is shown; with all participants shown, free
    // people are deleted without it.
    page().groupsTable().selectRow(groupRow(SampleProject::suppliers));
    const Participant xena = addPerson(u"Xena"_s, u"Abbott"_s);
    // Xena has to be a member of the shown group, or its list would have no row for her to select.
    document().addParticipantsToDistributionGroup({xena}, group(SampleProject::suppliers));
    nextEvent();
    selectRows({row(u"Xena Abbott"_s)});
    page().onBtnDeleteClicked();
    auto* alert = waitForDialog<QMessageBox>(&window.window());
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->text().contains(SampleProject::suppliers));
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    // The answer is given on the open alert; the participant's fate is checked only after that.
    EXPECT_TRUE(clickDialogButton(*alert, pageText(GetParam().answer)));
    nextEvent();
    EXPECT_EQ(isListed(xena), GetParam().inProject);
    EXPECT_EQ(group(SampleProject::suppliers)->participants().contains(xena), GetParam().inGroup);
}

// Removing keeps her in the project only, deleting takes her out of both, and cancelling leaves
// both as they were. Nobody may end up in a group without being in the project.
INSTANTIATE_TEST_SUITE_P(
    , ParticipantsGroupAlertTest,
    testing::Values(AlertCase{"RemoveFromGroup", u"RemoveFromGroup"_s, true, false},
                    AlertCase{"Delete", u"Delete"_s, false, false},
                    AlertCase{"Cancel", u"Cancel"_s, true, true}),
    [](const testing::TestParamInfo<AlertCase>& info) { return std::string(info.param.name); });

TEST_F(ParticipantsPageTest, AddsANamelessParticipantToTheShownGroupInOneStepListedOnce)
{
    page().groupsTable().selectRow(groupRow(SampleProject::coreTeam));
    // A text that the new participant, having no name, could not match. Adding has to clear it, or
    // the new row would be hidden.
    page().searchField().setObjectValue(u"Anna"_s);
    const auto participants = window.project().participants().size();
    page().onAddParticipant();
    const Participant added = page().currentParticipant();
    ASSERT_TRUE(added);
    EXPECT_TRUE(page().searchField().text().isEmpty());
    EXPECT_EQ(window.project().participants().size(), participants + 1);
    EXPECT_TRUE(group(SampleProject::coreTeam)->participants().contains(added));
    // Listed once, although the participant is added to the project and to the shown group.
    EXPECT_EQ(titles().count(pageText(u"NoName"_s)), 1);
    // The display name is empty; "No Name" exists only as the row's title.
    EXPECT_EQ(selectedTitles(), QStringList{QString()});
    // The row above is the "#" heading, as for other names without a letter.
    EXPECT_EQ(titles().value(row(pageText(u"NoName"_s)) - 1), u"[#]"_s);
    nextEvent();
    EXPECT_EQ(undoManager().undoActionName(), pageText(u"UndoParticipantAddition"_s));
    // One undo takes the participant out of the group and of the project together.
    undoManager().undo();
    EXPECT_FALSE(isListed(added));
    EXPECT_FALSE(group(SampleProject::coreTeam)->participants().contains(added));
}

TEST_F(ParticipantsPageTest, ANewGroupStandsLastInEditingAndIgnoresACaseOnlyRename)
{
    page().onAddGroup();
    // A new group is put at the end and not sorted in, so that its row stays put while the name is
    // edited.
    const int last = int(page().distributionGroupRows().size()) - 1;
    EXPECT_EQ(page().distributionGroupRows().at(last).title, pageText(u"DefaultGroupName"_s));
    // Row 4 follows "All Participants", the separator and the sample's two groups.
    EXPECT_EQ(last, 4);
    EXPECT_EQ(selectedGroupRow(), last);
    // The editor is a child of the table, so finding it visible shows that the name is being
    // edited in place.
    auto* editor = page().groupsTable().findChild<QLineEdit*>();
    ASSERT_TRUE(editor && editor->isVisible());
    // The whole default name is selected, so typing replaces it.
    EXPECT_EQ(editor->selectedText(), pageText(u"DefaultGroupName"_s));
    nextEvent();
    EXPECT_EQ(undoManager().undoActionName(), pageText(u"UndoGroupAddition"_s));

    const int steps = int(undoManager().numberOfUndoActions());
    // The new name differs from the old one only in case, so it is dropped: the group keeps its
    // name and no undo step is made.
    page().renameGroupAtRow(groupRow(SampleProject::coreTeam), u"CORE team"_s);
    EXPECT_EQ(group(SampleProject::coreTeam)->name(), SampleProject::coreTeam);
    EXPECT_EQ(int(undoManager().numberOfUndoActions()), steps);

    // A new name sorts the group among the others, and it stays chosen.
    const auto renamed = group(pageText(u"DefaultGroupName"_s));
    page().renameGroupAtRow(last, u"Bands"_s);
    nextEvent();
    EXPECT_EQ(renamed->name(), u"Bands"_s);
    // "Bands" sorts before the sample's groups, to row 2, the first one below the separator.
    EXPECT_EQ(groupRow(u"Bands"_s), 2);
    EXPECT_EQ(selectedGroupRow(), 2);
    // The row has changed from 4 to 2 but the uid has not, and it is the uid that keeps the group
    // chosen.
    EXPECT_EQ(page().currentGroupUID(), qint64(renamed->uid()));
    EXPECT_EQ(undoManager().undoActionName(), pageText(u"UndoGroupNameChange"_s));
}

TEST_F(ParticipantsPageTest, DeletingTheFirstGroupChoosesAllAndKeepsItsMembers)
{
    // Row 2 is the first real group, right below the separator.
    page().groupsTable().selectRow(2);
    // The shared pointer keeps the group alive, so its uid can still be asked for after the
    // deletion.
    const auto first = page().distributionGroupRows().at(2).represented<VLDistributionGroup>();
    // A copy of the member list, taken before the group goes.
    const auto members = first->participants();
    page().onDeleteGroup();
    EXPECT_FALSE(window.project().distributionGroups().contains(first->uid()));
    // Above the deleted row is only the separator, which can't be chosen, so the selection goes on
    // to row 0.
    EXPECT_EQ(selectedGroupRow(), 0);
    EXPECT_EQ(page().currentGroupUID(), -1);
    // Deleting a group takes nobody out of the project.
    for (const auto& member : members)
        EXPECT_TRUE(isListed(member));
    nextEvent();
    EXPECT_EQ(undoManager().undoActionName(), pageText(u"UndoGroupDeletion"_s));

    // A group deleted by its key selects the one above.
    page().addNewGroup();
    nextEvent();
    // Sorts the new group in among the others, above Suppliers. Without this it would stand last,
    // below the row that is deleted next.
    page().reloadGroups();
    page().groupsTable().selectRow(groupRow(SampleProject::suppliers));
    QTest::keyClick(&page().groupsTable(), Qt::Key_Delete);
    EXPECT_EQ(groupRow(SampleProject::suppliers), -1);
    // This time a real group stands above the deleted row, and it is selected.
    EXPECT_EQ(selectedGroupRow(), groupRow(pageText(u"DefaultGroupName"_s)));
}

TEST_F(ParticipantsPageTest, TheGroupWithUidZeroStaysChosenThroughARebuild)
{
    // Zero is a valid uid. Code that took it for "no group" would fall back to all participants
    // here, which is why that state is -1.
    const int row = page().rowIndexForGroupWithUid(0);
    // Rows 0 and 1 are all participants and the separator, so a real group stands at 2 or below.
    ASSERT_GE(row, 2);
    page().groupsTable().selectRow(row);
    ASSERT_EQ(page().currentGroupUID(), 0);
    // The rebuild makes new rows, and the selection has to be found again by uid.
    page().reloadGroups();
    EXPECT_EQ(selectedGroupRow(), row);
    EXPECT_EQ(page().currentGroupUID(), 0);
}

TEST_F(ParticipantsPageTest, DropsAddTheDraggedParticipantsNotYetMembersOfAGroup)
{
    const Participant xena = addPerson(u"Xena"_s, u"Abbott"_s);
    const auto core = group(SampleProject::coreTeam);
    // Somebody who already is a member, to be dragged along with Xena, who is not.
    const auto anna = core->participants().first();
    QMimeData data;
    VLParticipant::writeToMimeData({xena, anna}, data);
    // A drop is judged by the document's dragged items as well as by the mime data, so the test
    // sets both.
    auto& dragged = document().currentDraggedItems();
    dragged = {xena, anna};
    // Rows 0 and 1 are all participants and the separator; neither takes a drop.
    EXPECT_FALSE(page().canDropParticipantsOnGroupRow(data, 0));
    EXPECT_FALSE(page().canDropParticipantsOnGroupRow(data, 1));
    QMimeData otherData;
    // Plain text is refused even on a real group and with participants among the dragged items.
    otherData.setText(u"Xena"_s);
    EXPECT_FALSE(
        page().canDropParticipantsOnGroupRow(otherData, groupRow(SampleProject::coreTeam)));

    const qsizetype members = core->participants().size();
    auto* model = page().groupsTable().model();
    // Row and column -1 with a parent index is Qt's way of saying that the drop is on the item
    // itself and not between rows.
    ASSERT_TRUE(model->dropMimeData(&data, Qt::CopyAction, -1, -1,
                                    model->index(groupRow(SampleProject::coreTeam), 0)));
    // One more member, not two: Xena is added, and Anna, who is in already, is passed over without
    // refusing the drop.
    EXPECT_EQ(core->participants().size(), members + 1);
    EXPECT_EQ(core->participants().count(anna), 1);
    EXPECT_TRUE(core->participants().contains(xena));
    nextEvent();
    EXPECT_EQ(undoManager().undoActionName(), pageText(u"UndoGroupParticipantsChange"_s));
    // Only members left, or no participant at all (a dragged group): refused.
    EXPECT_FALSE(page().canDropParticipantsOnGroupRow(data, groupRow(SampleProject::coreTeam)));
    // The mime data is still that of participants; the drop is refused because the dragged items
    // hold only a group.
    dragged = {core};
    EXPECT_FALSE(page().canDropParticipantsOnGroupRow(data, groupRow(SampleProject::suppliers)));
    dragged.clear();
}

TEST_F(ParticipantsPageTest, DragsParticipantsOutWithTheirCardsAndForgetsThemAfterAWhile)
{
    // The row before hers is the letter B, which is used below as a row that can't be dragged.
    const int anna = row(u"Anna Berg"_s);
    EXPECT_EQ(page().beginDrag({anna - 1}), nullptr);
    // The letter row is left out, so three rows give two dragged items.
    std::unique_ptr<QMimeData> data(page().beginDrag({anna - 1, anna, row(u"Ben Carter"_s)}));
    ASSERT_TRUE(data);
    EXPECT_EQ(document().currentDraggedItems().size(), 2);
    EXPECT_TRUE(data->hasFormat(VLParticipant::pasteboardType));
    EXPECT_TRUE(data->data(u"text/vcard"_s).startsWith("BEGIN:VCARD"));
    // The cards are offered under the standard type and under the page's own, with the same bytes.
    EXPECT_EQ(data->data(u"text/vcard"_s), data->data(VLParticipant::vCardPasteboardType));
    // The items outlive the end of the drag and are cleared by the timer, 400 milliseconds later.
    page().endDrag();
    EXPECT_EQ(document().currentDraggedItems().size(), 2);
    EXPECT_EQ(page().draggedItemsClearTimer().interval(), 400);
    // Fires the timer by hand, so the test doesn't have to wait for it.
    ASSERT_TRUE(fireTimer(page().draggedItemsClearTimer()));
    EXPECT_TRUE(document().currentDraggedItems().isEmpty());
}

TEST_F(ParticipantsPageTest, UndoingAndRedoingGroupsRebuildsTheTable)
{
    selectRows({row(u"Anna Berg"_s), row(u"Ben Carter"_s), row(u"Clara Diaz"_s)});
    ASSERT_TRUE(page().validateCommand(Page::NewGroupFromSelection));
    page().onAddGroupFromSelection();
    nextEvent();
    // A new group stands last, so its row is the number of rows less one.
    page().renameGroupAtRow(int(page().distributionGroupRows().size()) - 1, u"Alpha"_s);
    nextEvent();
    const auto alpha = group(u"Alpha"_s);
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->participants().size(), 3);
    // Six rows: three people, each under a letter of their own.
    EXPECT_EQ(titles().size(), 6);

    // Undoing the name, then the group itself, which is shown: all participants show.
    undoManager().undo();
    // The second undo takes away the group that is being shown, so the page has to leave it for
    // all participants.
    undoManager().undo();
    EXPECT_EQ(groupRow(u"Alpha"_s), -1);
    EXPECT_EQ(selectedGroupRow(), 0);
    EXPECT_EQ(page().currentGroupUID(), -1);
    // Twelve rows are the sample's six people with their six letters.
    EXPECT_EQ(titles().size(), 12);
    // Only the addition is redone, not the renaming, so the group comes back under its default
    // name and is sorted in by it.
    undoManager().redo();
    // Core Team, New Group, Suppliers.
    EXPECT_EQ(groupRow(pageText(u"DefaultGroupName"_s)), 3);
}

TEST_F(ParticipantsPageTest, ViewStateRestoresGroupSearchAndSelectionAndIgnoresWhatDoesNotFit)
{
    page().groupsTable().selectRow(groupRow(SampleProject::coreTeam));
    page().searchField().setObjectValue(u"a"_s);
    page().reloadParticipants(u"a"_s);
    // Two people are chosen, so the state has to carry more than a single row.
    selectRows({row(u"Ben Carter"_s), row(u"Clara Diaz"_s)});
    const QVariantMap state = page().viewState();
    EXPECT_EQ(state.value(u"VLPrefsParticipantsSearchString"_s).toString(), u"a"_s);

    // Moves away from the group, so that restoring the state has something to do.
    page().groupsTable().selectRow(0);
    page().setViewState(state);
    EXPECT_EQ(selectedGroupRow(), groupRow(SampleProject::coreTeam));
    EXPECT_EQ(page().searchField().text(), u"a"_s);
    // The selection comes last, as the rows it names exist only once the group and the search are
    // restored.
    EXPECT_EQ(selectedTitles(), (QStringList{u"Ben Carter"_s, u"Clara Diaz"_s}));

    // A copy in which three entries no longer fit: the participants' selection is a string and the
    // search text is a number.
    QVariantMap odd = state;
    odd.insert(u"VLPrefsGroupSelection"_s, QVariant::fromValue(QList<qint64>{1, 99}));
    odd.insert(u"VLPrefsParticipantsSelection"_s, u"1,2"_s);
    odd.insert(u"VLPrefsParticipantsSearchString"_s, 5);
    page().setViewState(odd);
    // The group entry can't be applied, so the group chosen before stays.
    EXPECT_EQ(selectedGroupRow(), groupRow(SampleProject::coreTeam));
    // The number is not turned into the text "5"; the field ends up empty.
    EXPECT_TRUE(page().searchField().text().isEmpty());
    // Without a search the three members of the group are listed under three letters.
    EXPECT_EQ(titles().size(), 6);
}

} // namespace

namespace {

// The user's road through the page in the real window, by keys, clicks and menus.
class ParticipantsWindowTest : public ParticipantsPageTest
{
protected:
    // Scrolls first, since a click reaches only what is in view, and clicks the viewport, which is
    // the part of a table that takes mouse events. With Control the row is added to the selection;
    // without it the row replaces the selection.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        RWDeleteKeyEnabledTableView& table = page().participantsTable();
        const QModelIndex index = table.model()->index(row, 0);
        table.scrollTo(index);
        QTest::mouseClick(table.viewport(), Qt::LeftButton, modifiers,
                          table.visualRect(index).center());
    }
    // Chooses a group as a user does, through the mouse; row 0 shows all participants.
    void clickGroup(int row) const
    {
        RWDeleteKeyEnabledTableView& table = page().groupsTable();
        const QModelIndex index = table.model()->index(row, 0);
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(index).center());
    }
    // The display names of all participants under "", and of each group's members under the
    // group's name, each list sorted.
    using ProjectContents = QMap<QString, QStringList>;
    // Reduces a project to sorted names, so that it can be compared with one read from disk, whose
    // objects are different ones. Groups are keyed by name here, so two of the same name would
    // fall into one entry, and one without a name would replace the entry for all participants.
    static ProjectContents contents(VLProject& project)
    {
        const auto sortedNames = [](const auto& participants) {
            QStringList names;
            for (const auto& participant : participants)
                names << participant->displayName();
            names.sort();
            return names;
        };
        QList<std::shared_ptr<VLParticipant>> all;
        for (const auto& [uid, participant] : project.participants())
            all << participant;
        ProjectContents result{{QString(), sortedNames(all)}};
        for (const auto& [uid, group] : project.distributionGroups())
            result.insert(group->name(), sortedNames(group->participants()));
        return result;
    }
    // -1 for a missing group keeps it apart from an empty one, which gives 0.
    qsizetype memberCount(const QString& name) const
    {
        const auto found = group(name);
        return found ? found->participants().size() : -1;
    }
};

// A name or an address longer than the card's room, without a place to break, is cut on the
// card: the window keeps its size and its least size.
TEST_F(ParticipantsWindowTest, ALongUnbreakableNameOrAddressLeavesTheWindowItsSize)
{
    QMainWindow& main = window.window();
    // A fixed starting size, so that growth forced by the texts would show.
    main.resize(1024, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    clickRow(row(u"Anna Berg"_s));
    nextEvent();
    const QSize size = main.size();
    // Measured with the sample's short texts on the card, as the limit that the long ones must not
    // raise.
    const int least = main.minimumSizeHint().width();
    const auto anna = page().currentParticipant();
    ASSERT_TRUE(anna);
    document().changeParticipantValueForKey(anna, QString(300, u'x'), u"firstName"_s);
    document().changeParticipantValueForKey(anna, QString(QString(120, u'a') + u"@example.org"_s),
                                            u"email"_s);
    nextEvent();
    // 300 letters and the five characters of " Berg". The label holds the whole text; only what it
    // paints is cut.
    ASSERT_EQ(page().cardTabView().displayView().nameLabel().text().size(), 300 + 5);
    // The layouts take in the new texts, a layer at a time.
    QTest::qWait(100);
    EXPECT_EQ(main.size(), size);
    // The least width may shrink but not grow; a larger one would push the window wider on a small
    // screen.
    EXPECT_LE(main.minimumSizeHint().width(), least);
}

// A name of 300 letters was cut at the card's edge without an ellipsis, and a long e-mail
// address wrapped at a hyphen with its first line cut ("@example-" could not be seen); neither
// showed whole as a tooltip. Cut at its end, the address lost its domain.
TEST_F(ParticipantsWindowTest, ACardsTextTooLongForItEndsInAnEllipsisAndShowsWholeAsTheTooltip)
{
    QMainWindow& main = window.window();
    main.resize(1024, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    clickRow(row(u"Anna Berg"_s));
    nextEvent();
    const auto anna = page().currentParticipant();
    ASSERT_TRUE(anna);
    // The hyphen in the domain is a place where a plain label could break the line.
    const QString email = QString(120, u'a') + u"@example-org.com"_s;
    document().changeParticipantValueForKey(anna, QString(300, u'x'), u"firstName"_s);
    document().changeParticipantValueForKey(anna, email, u"email"_s);
    const ParticipantCardView& card = page().cardTabView().displayView();
    // The layouts take in the new texts, a layer at a time, until the name has its lines' room.
    QLabel& nameLabel = card.nameLabel();
    // Measuring too early would see a name label still too low for its lines, and find more of the
    // text cut than the user would see.
    ASSERT_TRUE(QTest::qWaitFor(
        [&nameLabel] { return nameLabel.height() >= nameLabel.heightForWidth(nameLabel.width()); },
        5000));
    // One entry for each way of cutting. The name fills several lines and is cut at its end, so a
    // line ends in the ellipsis. The address is kept on one line and cut in the middle, so its
    // line ends with the ellipsis and the whole domain.
    const struct
    {
        const char* name;
        QLabel* label;
        QString whole;
        bool oneLine;
        QString cutEnd;
    } texts[] = {{"name", &card.nameLabel(), anna->displayName(), false, u"…"_s},
                 {"e-mail address", &card.emailLabel(), email, true, u"a…@example-org.com"_s}};
    for (const auto& [name, label, whole, oneLine, cutEnd] : texts) {
        SCOPED_TRACE(name);
        // The label still answers with the full text; what is painted comes from shownText().
        ASSERT_EQ(label->text(), whole);
        const auto* elided = qobject_cast<const ElidedLabel*>(label);
        ASSERT_TRUE(elided) << "a plain label cuts its text without an ellipsis";
        const QStringList lines = elided->shownText().split(u'\n');
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&cutEnd](const QString& line) {
            return line.endsWith(cutEnd);
        })) << elided->shownText().toStdString();
        // No line may be wider than the label, or its end would be cut without an ellipsis after
        // all.
        for (const QString& line : lines)
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width());
        // Line spacing includes the leading below a line, which the last line doesn't need. So n
        // lines take n times the spacing less one leading, written here with the leading moved to
        // the other side.
        EXPECT_LE(lines.size() * label->fontMetrics().lineSpacing(),
                  label->contentsRect().height() + label->fontMetrics().leading());
        if (oneLine) {
            EXPECT_EQ(lines.size(), 1);
        }
        EXPECT_EQ(toolTipAt(*label, label->rect().center()), plaintext::asToolTip(whole));
        // Screen readers read it whole.
        EXPECT_TRUE(
            QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name).contains(whole));
    }
}

TEST_F(ParticipantsWindowTest, AddsGroupsAndParticipantsDragsDeletesAndUndoesEachStep)
{
    QMainWindow& main = window.window();
    main.activateWindow();
    // Shortcuts and typed keys go to the active window only, so nothing is sent before that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const auto participants = window.project().participants().size();
    // Later counts are taken against this, so steps made while setting up are not undone.
    const int stepsBefore = int(undoManager().numberOfUndoActions());

    // Ctrl+2 and a typed name: a group "Helpers", chosen.
    QTest::keyClick(&main, Qt::Key_2, Qt::ControlModifier);
    // Closes the step for the new group, so that giving it a name becomes a step of its own.
    nextEvent();
    typeIntoFocusedField(u"Helpers"_s);
    pressKey(Qt::Key_Return);
    // The name is in the project only once the editor has handed it over, which may take some
    // events.
    ASSERT_TRUE(QTest::qWaitFor([this] { return group(u"Helpers"_s) != nullptr; }, 5000));
    nextEvent();
    EXPECT_EQ(selectedGroupRow(), groupRow(u"Helpers"_s));

    // Ctrl+1 into that group.
    QTest::keyClick(&main, Qt::Key_1, Qt::ControlModifier);
    nextEvent();
    // The new participant goes into the chosen group as well as into the project.
    EXPECT_EQ(memberCount(u"Helpers"_s), 1);
    EXPECT_EQ(window.project().participants().size(), participants + 1);

    // A group of three chosen among all participants.
    clickGroup(0);
    clickRow(row(u"Anna Berg"_s));
    // Control keeps Anna selected and adds Ben.
    clickRow(row(u"Ben Carter"_s), Qt::ControlModifier);
    clickRow(row(u"Clara Diaz"_s), Qt::ControlModifier);
    ASSERT_TRUE(pickMenuItem(page().optionsMenu(), {pageText(u"NewGroupFromSelection"_s)}));
    nextEvent();
    // Leaves the name editor without typing, so the group keeps its default name and no renaming
    // step is made.
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(memberCount(pageText(u"DefaultGroupName"_s)), 3);

    // Two dragged onto Helpers.
    clickGroup(0);
    clickRow(row(u"Emma Fischer"_s));
    clickRow(row(u"Farid Ghani"_s), Qt::ControlModifier);
    // The drag's start, drop and end are called one after the other here, since a real drag would
    // run an event loop of its own.
    std::unique_ptr<QMimeData> data(
        page().beginDrag({row(u"Emma Fischer"_s), row(u"Farid Ghani"_s)}));
    ASSERT_TRUE(data);
    auto* groups = page().groupsTable().model();
    EXPECT_TRUE(groups->dropMimeData(data.get(), Qt::CopyAction, -1, -1,
                                     groups->index(groupRow(u"Helpers"_s), 0)));
    page().endDrag();
    nextEvent();
    // The nameless participant and the two dropped ones.
    EXPECT_EQ(memberCount(u"Helpers"_s), 3);

    // Three deleted, one in use: two go.
    const Participant yara = addPerson(u"Yara"_s, u"Zorn"_s);
    clickRow(row(pageText(u"NoName"_s)));
    // Emma Fischer is in use, so she brings up the sheet and stays.
    clickRow(row(u"Emma Fischer"_s), Qt::ControlModifier);
    clickRow(row(u"Yara Zorn"_s), Qt::ControlModifier);
    pressKey(Qt::Key_Delete);
    auto* sheet = waitForDialog<VLParticipantsDeleteWarningSheetController>(&main);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(clickDialogButton(*sheet, u"OK"_s));
    nextEvent();
    // Back to the count at the start: the nameless participant and Yara were added, and both are
    // deleted again.
    EXPECT_EQ(window.project().participants().size(), participants);
    EXPECT_FALSE(isListed(yara));

    // Every step undone, then redone: group, participant, group, drop, Yara, deletion.
    const int steps = int(undoManager().numberOfUndoActions()) - stepsBefore;
    // Seven steps: adding Helpers, naming it, the participant, the second group, the drop, Yara
    // and the deletion.
    EXPECT_EQ(steps, 7);
    for (int step = 0; step < steps; ++step)
        undoManager().undo();
    EXPECT_EQ(window.project().participants().size(), participants);
    EXPECT_EQ(group(u"Helpers"_s), nullptr);
    // Four rows are left: all participants, the separator and the sample's two groups.
    EXPECT_EQ(page().distributionGroupRows().size(), 4);
    // Redoing the same number of steps has to lead to the same end as the first time.
    for (int step = 0; step < steps; ++step)
        undoManager().redo();
    // The nameless participant left Helpers with the project.
    EXPECT_EQ(memberCount(u"Helpers"_s), 2);
    // The members of this group were not touched by the deletion, so all three are still there.
    EXPECT_EQ(memberCount(pageText(u"DefaultGroupName"_s)), 3);
    EXPECT_EQ(window.project().participants().size(), participants);
    EXPECT_FALSE(isListed(yara));

    // Saved and read again: the groups and participants as left.
    KXError error;
    ASSERT_TRUE(document().save(&error)) << error.localizedDescription().toStdString();
    // Saving makes the document count as unedited.
    EXPECT_FALSE(document().isDocumentEdited());
    VLDocument reopened;
    // A second document reads the package from disk, so nothing is taken from the objects in
    // memory.
    ASSERT_TRUE(reopened.readFromPath(window.packagePath(), VLProject::packageType, nullptr));
    const ProjectContents left = contents(window.project());
    // The sizes are checked on their own first, since two projects that had both lost their groups
    // would also be equal.
    EXPECT_EQ(left.value(pageText(u"DefaultGroupName"_s)).size(), 3);
    EXPECT_EQ(left.value(u"Helpers"_s).size(), 2);
    EXPECT_EQ(contents(*reopened.project()), left);

    // Plan and back: the same group and participants chosen.
    clickGroup(groupRow(u"Helpers"_s));
    // A person in the chosen group, so that the group and the selection can both be checked after
    // the way to Plan and back.
    clickRow(row(u"Farid Ghani"_s));
    window.showWorkspace(1);
    window.showWorkspace(0);
    EXPECT_EQ(selectedGroupRow(), groupRow(u"Helpers"_s));
    EXPECT_EQ(selectedTitles(), QStringList{u"Farid Ghani"_s});
}

TEST_F(ParticipantsWindowTest, ArrowsPassOverLetters)
{
    QMainWindow& main = window.window();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    RWDeleteKeyEnabledTableView& table = page().participantsTable();
    clickRow(row(u"Anna Berg"_s));
    // The keys below go to the focused widget, so the click has to have given the table the focus.
    ASSERT_TRUE(table.hasFocus());
    // Each Down or Up passes over the letter between two people. The last Up stays on Anna Berg,
    // as only the letter B is above her.
    const std::pair<Qt::Key, QString> steps[] = {
        {Qt::Key_Down, u"Ben Carter"_s}, {Qt::Key_Down, u"Clara Diaz"_s},
        {Qt::Key_Up, u"Ben Carter"_s},   {Qt::Key_Up, u"Anna Berg"_s},
        {Qt::Key_Up, u"Anna Berg"_s},
    };
    for (const auto& [key, name] : steps) {
        pressKey(key);
        EXPECT_EQ(selectedTitles(), QStringList{name}) << "key " << int(key);
    }
}

TEST_F(ParticipantsWindowTest, TabLeavesEachTableAndReachesTheCardTheTypesAndTheReports)
{
    QMainWindow& main = window.window();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // A participant has to be chosen for the card to show one with its Edit button.
    clickRow(row(u"Anna Berg"_s));
    VLMeetingTypesViewController& types =
        window.workspace<VLPrefsController>().meetingTypesController();
    QList<QWidget*> reached;
    page().groupsTable().setFocus();
    // Ends when the documents view is reached. The limit of 60 presses ends the loop as well if
    // the focus is caught in a table or goes round without getting there.
    for (int press = 0; press < 60 && !reached.contains(&types.documentsView()); ++press) {
        pressKey(Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    // Only the order counts: other widgets may take the focus between these four.
    const QList<QWidget*> expected = {&page().participantsTable(),
                                      &page().cardTabView().editButton(), &types.tableView(),
                                      &types.documentsView()};
    qsizetype last = -1;
    for (QWidget* widget : expected) {
        // indexOf() gives -1 for a widget that was not reached. That is never greater than "last",
        // so a missing widget fails just like one out of order.
        const qsizetype at = reached.indexOf(widget);
        EXPECT_GT(at, last) << widget->objectName().toStdString();
        // The maximum keeps the mark from falling back after a failure, so the widgets that follow
        // are still judged by the furthest place reached.
        last = std::max(last, at);
    }
}

} // namespace
