// The participants page's card by the keyboard alone: opened for editing from the list, its
// buttons pressed with Return, left with Escape, and its edit form shown whole.

#include "controls/rwdeletekeyenabledtableview.h"
#include "model/vlparticipant.h"
#include "tests/support/keyboard.h"
#include "tests/workspaces/initiatetestsupport.h"
#include "workspaces/initiate/participantcardtabview.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using Card = ParticipantCardTabView;

class CardKeysTest : public ParticipantsPageFixture
{
protected:
    void SetUp() override
    {
        ParticipantsPageFixture::SetUp();
        showActiveWindow();
    }

    Card& card() const { return page().cardTabView(); }
    // Chooses the participant in the list, which keeps the keyboard.
    void choose(const QString& name) const
    {
        selectRows({row(name)});
        page().participantsTable().setFocus(Qt::OtherFocusReason);
        nextEvent();
    }
};

TEST_F(CardKeysTest, ReturnAndF2OnAParticipantOpenTheCardForEditingAtItsFirstName)
{
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F2}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        choose(u"Emma Fischer"_s);
        ASSERT_EQ(card().currentIndex(), Card::DisplayTab);
        pressKey(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(card().currentIndex(), Card::EditTab);
        EXPECT_EQ(QApplication::focusWidget(), &card().field(Card::FirstName));
        card().onBtnDoneClicked();
    }
}

// Every focused button of the card, and of any other window, takes Return as a press.
TEST_F(CardKeysTest, ReturnPressesTheFocusedButton)
{
    choose(u"Emma Fischer"_s);
    card().editButton().setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(card().currentIndex(), Card::EditTab);
    card().doneButton().setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(card().currentIndex(), Card::DisplayTab);
}

// Escape is Done: the field being typed in is stored as it loses the keyboard, the earlier
// ones stay stored, and the keyboard goes to Edit, so that Return opens the form again.
TEST_F(CardKeysTest, EscapeLeavesTheEditFormKeepingWhatWasTyped)
{
    choose(u"Emma Fischer"_s);
    const auto emma = card().participant();
    ASSERT_TRUE(emma);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(card().currentIndex(), Card::EditTab);
    card().field(Card::Department).setFocus(Qt::TabFocusReason);
    typeIntoFocusedField(u"Sales"_s);
    pressKey(Qt::Key_Tab);
    typeIntoFocusedField(u"Board"_s);
    pressKey(Qt::Key_Escape);
    nextEvent();

    EXPECT_EQ(card().currentIndex(), Card::DisplayTab);
    EXPECT_EQ(emma->department(), u"Sales"_s);
    EXPECT_EQ(QApplication::focusWidget(), &card().editButton());
    pressKey(Qt::Key_Return);
    EXPECT_EQ(card().currentIndex(), Card::EditTab);
}

// The form is as tall as its fields need: none is cut off inside the card, and Tab brings
// each into sight of the workspace's column.
TEST_F(CardKeysTest, TheEditFormShowsEveryFieldAndDone)
{
    window.window().resize(1024, 700);
    choose(u"Emma Fischer"_s);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(card().currentIndex(), Card::EditTab);
    QTest::qWait(100);

    QList<QWidget*> controls;
    for (int field = 0; field < Card::FieldCount; ++field)
        controls << &card().field(Card::Field(field));
    controls << &card().doneButton();
    for (QWidget* control : std::as_const(controls)) {
        SCOPED_TRACE(control->objectName().toStdString());
        const QRect inCard(control->mapTo(&card(), QPoint()), control->size());
        EXPECT_TRUE(card().rect().contains(inCard))
            << "cut off: " << inCard.y() << "+" << inCard.height() << " in " << card().height();
    }
    // From the first name on to Done.
    for (int press = 0; press < 2 * controls.size(); ++press) {
        pressKey(Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        if (controls.contains(focused)) {
            SCOPED_TRACE(focused->objectName().toStdString());
            EXPECT_EQ(focused->visibleRegion().boundingRect(), focused->rect());
        }
        if (focused == &card().doneButton())
            break;
    }
    EXPECT_EQ(QApplication::focusWidget(), &card().doneButton());
}

} // namespace
