/*
 * Exercises buttons, an image drop target, a check box and a pop-up button with simulated mouse,
 * key and drag input. The menu tests revolve around one single-shot hold timer, which helpers fire
 * or observe so that no test sits through the 600 ms. Signal spies count the clicks and choices,
 * and for a button with a menu the spy also changes behaviour, because it is a click receiver.
 * Tests that depend on focus or highlight first wait until the right window is active.
 */
#include "controls/kxbluebutton.h"
#include "controls/kxbutton.h"
#include "controls/kxcheckbox.h"
#include "controls/rwimagebutton.h"
#include "controls/rwimageeditbutton.h"
#include "tests/support/testtimers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The member order matters: hold refers to the button's own timer, so button has to be built
// before it, and menu is declared first so that it outlives the button that points to it.
struct HeldButton : ::testing::Test
{
    HeldButton()
    {
        menu.addAction(u"Item"_s);
        button.setPopupMenu(&menu);
        button.resize(80, 24);
        button.show();
    }
    // A test may end with the menu still open, so it is closed before the members are destroyed.
    ~HeldButton() override { menu.hide(); }

    QMenu menu;
    KXButton button{u"Send"_s};
    QTimer& hold = *button.holdTimer();
};

} // namespace

TEST_F(HeldButton, HoldingOpensTheMenuBelowAndSendsNoClick)
{
    // The spy is connected to clicked and so counts as a receiver; without one the menu would open
    // on the press and the hold would never be tested.
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(hold.isSingleShot());
    EXPECT_EQ(hold.interval(), 600);
    EXPECT_FALSE(menu.isVisible());
    ASSERT_TRUE(fireTimer(hold));
    EXPECT_TRUE(menu.isVisible());
    // The held menu opens 6 below the button's height of 24, at y 30, and 1 to the right. A menu
    // opened directly on the press appears at (0, 26) instead.
    EXPECT_EQ(menu.pos(), button.mapToGlobal(QPoint(1, 30)));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(HeldButton, EarlyReleaseClicksOnceAndMovesRestartTheWait)
{
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // The move by 2 stays inside the button, so the press remains valid and the release below
    // still clicks.
    EXPECT_TRUE(startsTimerAfresh(hold, [&] { QTest::mouseMove(&button, QPoint(12, 10)); }))
        << "the move restarted the 0.6 s wait";
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(12, 10));
    EXPECT_FALSE(hold.isActive()) << "the release ends the wait";
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(clicked.count(), 1);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // x 200 is beyond the width of 80, so this release must leave the count at 1.
    QTest::mouseMove(&button, QPoint(200, 10));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(clicked.count(), 1) << "released outside";
}

TEST(KXButton, WithoutClickReceiverTheMenuOpensOnThePress)
{
    QMenu menu;
    menu.addAction(u"Item"_s);
    // No spy on clicked here, as connecting one would make the button wait for the hold.
    KXButton button(u"Add"_s);
    button.setPopupMenu(&menu);
    button.resize(80, 24);
    button.show();
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos(), button.mapToGlobal(QPoint(0, 26)));
    menu.hide();
}

TEST(KXButton, CutOffTitleBecomesTheTooltip)
{
    KXButton button(u"A rather long title"_s);
    button.resize(button.sizeHint());
    button.show();
    EXPECT_TRUE(button.toolTip().isEmpty());
    // At its size hint the title fits and needs no tooltip; at a width of 30 it does not, and the
    // resize alone has to bring the tooltip up to date.
    button.resize(30, button.height());
    EXPECT_EQ(button.toolTip(), u"A rather long title"_s);
}

TEST(KXBlueButton, HighlightedOnlyInTheActiveWindowAndNeverDisabled)
{
    QWidget window;
    auto* button = new KXBlueButton(u"OK"_s, &window);
    QWidget other;
    window.show();
    other.show();
    // Showing two windows does not settle which one is active, so each state is requested and
    // awaited. The waits are assertions because the highlight checks mean nothing in the wrong
    // window.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(button->isHighlighted());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(button->isHighlighted());
    button->setEnabled(false);
    EXPECT_TRUE(button->isEnabled());
}

TEST(RWImageButton, DrawsTheImageInsideTheInscribedOval)
{
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    RWImageButton button;
    button.setImage(red);
    button.resize(40, 40);
    QImage drawn(40, 40, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    button.render(&drawn, {}, {}, QWidget::RenderFlags());
    // In a 40 by 40 square the oval is a circle of radius 20 around the middle. Pixel (1, 1) is
    // about 26 from the centre, so it keeps the transparent fill.
    EXPECT_EQ(drawn.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(1, 1).alpha(), 0);
}

namespace {

// QImage shares its data implicitly, so the stored copies stay valid whatever the button later
// does with its own.
class ImageRecorder : public RWImageEditButtonDelegate
{
public:
    void imageEditButtonUserDidDragImage(RWImageEditButton*, const QImage& image) override
    {
        images.append(image);
    }
    QList<QImage> images;
};

} // namespace

TEST(RWImageEditButton, TakesLocalPicturesOnlyAndTellsTheDelegateLater)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(u"face.png"_s);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    const QString text = folder.filePath(u"notes.txt"_s);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    RWImageEditButton button;
    ImageRecorder recorder;
    button.setDraggingDelegate(&recorder);
    button.resize(60, 60);
    // Plays a drag as Qt does: a target that refuses the enter event gets no drop. The result is
    // true only if both events were accepted.
    const auto drop = [&](const QUrl& url) {
        QMimeData data;
        data.setUrls({url});
        QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&button, &enter);
        QDropEvent dropped(QPointF(30, 30), Qt::CopyAction, &data, Qt::LeftButton, {});
        if (enter.isAccepted())
            QApplication::sendEvent(&button, &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    };
    EXPECT_FALSE(drop(QUrl::fromLocalFile(text)));
    // The name ends in .png like the accepted picture's, so it is the remote address that gets
    // this one refused.
    EXPECT_FALSE(drop(QUrl(u"https://example.org/face.png"_s)));
    EXPECT_TRUE(drop(QUrl::fromLocalFile(picture)));
    // The drop is already accepted but the delegate has heard nothing yet; the image arrives while
    // qWaitFor runs the event loop.
    EXPECT_TRUE(recorder.images.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.images.isEmpty(); }, 1000));
    EXPECT_EQ(recorder.images.first().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(button.draggedImage().size(), QSize(8, 8));
}

TEST(KXCheckBox, ClickTakesTheFocusFirstAndPopUpTakesItOnlyWhenEnabled)
{
    QWidget window;
    auto* box = new KXCheckBox(u"Spelling"_s, &window);
    auto* popUp = new VLPopUpButton(&window);
    popUp->move(0, 40);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(box->isChecked());

    box->setFocusPolicy(Qt::NoFocus); // a box that cannot take the focus ignores the click
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    EXPECT_TRUE(box->isChecked());

    EXPECT_EQ(popUp->focusPolicy(), Qt::StrongFocus);
    // The focus policy itself follows the enabled state, from StrongFocus to NoFocus.
    popUp->setEnabled(false);
    EXPECT_EQ(popUp->focusPolicy(), Qt::NoFocus);
}

// The keys with which a combo box steps through its items change nothing on a pop-up button and
// report no choice; only an item chosen in the pop-up, which Space opens, changes the value.
TEST(VLPopUpButton, OnlyAnItemChosenInTheOpenedPopUpChangesTheValue)
{
    QWidget window;
    auto* popUp = new VLPopUpButton(&window);
    popUp->addItems({u"Objective"_s, u"Non-Objective"_s, u"Open"_s});
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the resets in
    // the loop below do not add to the count.
    const QSignalSpy chosen(popUp, &QComboBox::activated);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    popUp->setFocus();
    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Up", Qt::Key_Up, {}},
        {"Down", Qt::Key_Down, {}},
        {"Page Up", Qt::Key_PageUp, {}},
        {"Page Down", Qt::Key_PageDown, {}},
        {"Home", Qt::Key_Home, {}},
        {"End", Qt::Key_End, {}},
        {"Down on the keypad", Qt::Key_Down, Qt::KeypadModifier},
        {"an item's first letter", Qt::Key_O, {}},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        // Index 1 has a neighbour on either side, so a step up or down would show. Typing O could
        // likewise select Objective or Open.
        popUp->setCurrentIndex(1);
        QTest::keyClick(popUp, key.key, key.modifiers);
        EXPECT_EQ(popUp->currentIndex(), 1);
        EXPECT_FALSE(popUp->view()->isVisible());
    }
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(popUp->hasFocus());

    QTest::keyClick(popUp, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([popUp] { return popUp->view()->isVisible(); }));
    // The keys go to the opened list, not the button. From the current item 1, Down moves to 2 and
    // Return chooses it, which gives the single activated signal.
    QTest::keyClick(popUp->view(), Qt::Key_Down);
    QTest::keyClick(popUp->view(), Qt::Key_Return);
    EXPECT_EQ(popUp->currentIndex(), 2);
    EXPECT_EQ(chosen.count(), 1);
}
