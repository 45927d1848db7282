/*
 * Checks drops on text fields and combo boxes, clickable links, the tooltip opened from a button,
 * the table cells that show cut-off text or a badge, and the opening of a combo box list. Drops,
 * clicks and hover events are synthesized and sent to the widgets, and their effects are read from
 * recorders, signal spies or the widgets themselves. Frame calculations are static functions and
 * are checked with plain rectangles. Effects that come later, such as the notice of a drop, are
 * awaited in the event loop.
 */
#include "controls/kithooks.h"
#include "controls/kxhyperlinktextfield.h"
#include "controls/kxtextcells.h"
#include "controls/vldraggabletextfield.h"
#include "controls/vlexpansiontooltipcontroller.h"
#include "kit/textmeasuring.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString participantType = u"velmora.participantsPBoardType"_s;

// Collects the dropped bytes; an empty list means that the delegate has not been told yet.
class DropRecorder : public VLDraggableTextFieldDelegate
{
public:
    void textFieldDidPerformDragOperation(VLDraggableTextField*, const QByteArray& data) override
    {
        drops.append(data);
    }
    QList<QByteArray> drops;
};

// Sends a drag entering and, when it was accepted, its drop; answers both verdicts.
std::pair<bool, bool> dragAndDrop(QWidget& target, std::unique_ptr<QMimeData> data)
{
    const QPoint where = target.rect().center();
    QDragEnterEvent enter(where, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(&target, &enter);
    // Carries the same data and position as the entering drag, as a real drop would.
    QDropEvent drop(QPointF(where), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(&target, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
}

std::unique_ptr<QMimeData> mimeWith(const QString& type, const QByteArray& bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(type, bytes);
    return data;
}

} // namespace

TEST(VLDraggableTextField, OnlyTheAcceptedTypeIsTakenAndTheNoticeComesAfterTheDrop)
{
    VLDraggableTextField field;
    field.setAcceptedPBoardType(participantType);
    DropRecorder recorder;
    field.setDraggingDelegate(&recorder);
    field.show();

    // A foreign type is turned away as the drag enters.
    const auto refused = dragAndDrop(field, mimeWith(u"velmora.groupPBoardType"_s, "3"));
    EXPECT_FALSE(refused.first);
    EXPECT_FALSE(refused.second);

    // The drop's data is destroyed when dragAndDrop returns; the notice reads the copy.
    const auto taken = dragAndDrop(field, mimeWith(participantType, "42"));
    EXPECT_TRUE(taken.first);
    EXPECT_TRUE(taken.second);
    // The drop is accepted at once, but the delegate hears of it from the event loop, after the
    // drop event has been handled.
    EXPECT_TRUE(recorder.drops.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.drops.isEmpty(); }, 1000));
    EXPECT_EQ(recorder.drops, QList<QByteArray>{"42"});
}

TEST(VLDraggableComboBox, EditableBoxTakesTheDropWithoutDelegate)
{
    VLDraggableComboBox box;
    box.setEditable(true);
    box.setAcceptedPBoardType(participantType);
    box.show();
    auto data = mimeWith(participantType, "7");
    // Plain text is added as bait: if the box's line edit took the drop itself, "seven" would
    // appear as its text.
    data->setText(u"seven"_s);
    EXPECT_TRUE(dragAndDrop(box, std::move(data)).second);
    // Without a delegate the bytes are still available from the box, straight after the drop.
    EXPECT_EQ(box.draggedData(), "7");
    // The inner line edit refuses drops, which leaves them to the box around it.
    EXPECT_FALSE(box.lineEdit()->acceptDrops());
    EXPECT_TRUE(box.currentText().isEmpty());
}

namespace {

struct LinkFieldFixture : ::testing::Test
{
    LinkFieldFixture()
    {
        // The hook is not tied to the field and captures this fixture, so the destructor has to
        // replace it before the fixture is gone.
        kx::setOpenUrlHook([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    ~LinkFieldFixture() override { kx::setOpenUrlHook({}); }

    void show(const QString& html)
    {
        QTextDocument text;
        text.setHtml(html);
        field.setAttributedStringValue(text);
        field.resize(400, 40);
        field.show();
    }
    void clickLink(int index)
    {
        // Link rectangles are in the field's own coordinates, so their centres can be clicked
        // directly. The index must lie within hyperlinkInfos().
        const QPoint centre = field.hyperlinkInfos().at(index).rect.center().toPoint();
        QTest::mouseClick(&field, Qt::LeftButton, {}, centre);
    }

    KXHyperlinkTextField field;
    QList<QUrl> opened;
};

} // namespace

TEST_F(LinkFieldFixture, OpensWebAndMailLinksOnly)
{
    show(u"<a href='https://example.org/a'>web</a> and <a href='mailto:a@example.org'>mail</a> "
         u"and <a href='file:///etc/passwd'>file</a> and <a href='javascript:x'>script</a>"_s);
    // All four links are recognized and can be clicked; the refusal comes at the click, where the
    // file and script links fail to reach the hook.
    ASSERT_EQ(field.hyperlinkInfos().size(), 4);
    for (int index = 0; index < 4; ++index)
        clickLink(index);
    EXPECT_EQ(opened,
              (QList<QUrl>{QUrl(u"https://example.org/a"_s), QUrl(u"mailto:a@example.org"_s)}));
}

TEST_F(LinkFieldFixture, EmptyValueHasNoLinksAndReleaseOutsideOpensNothing)
{
    // Must come before the field has held a link, and clears nothing: the empty value alone yields
    // an empty list.
    show(QString());
    EXPECT_TRUE(field.hyperlinkInfos().isEmpty());
    show(u"<a href='https://example.org/'>site</a>"_s);
    const QPoint link = field.hyperlinkInfos().first().rect.center().toPoint();
    QTest::mousePress(&field, Qt::LeftButton, {}, link);
    // The press was on the link and the release is outside the field, so the two don't make a
    // click.
    QTest::mouseRelease(&field, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_TRUE(opened.isEmpty());
}

TEST(VLExpansionTooltipController, FrameIsKeptOnTheScreen)
{
    // Here y counts upward, so a rectangle's y is its bottom edge. A frame of 200 by 100 centred
    // on (350, 400) starts at (250, 350). The button at 740 has its centre at 760, which would
    // give 660 to 860, so the frame moves left to end at 800. The height of 5000 becomes 800 - 100
    // = 700, and from y 100 it ends exactly at the screen's top.
    const QRectF screen(0, 0, 800, 800);
    // Centred on the button's bottom edge.
    EXPECT_EQ(VLExpansionTooltipController::frameForButton(QRectF(300, 400, 100, 20), screen,
                                                           QSizeF(200, 100)),
              QRectF(250, 350, 200, 100));
    // Near the right edge it ends at the edge.
    EXPECT_EQ(VLExpansionTooltipController::frameForButton(QRectF(740, 400, 40, 20), screen,
                                                           QSizeF(200, 100)),
              QRectF(600, 350, 200, 100));
    // A text taller than the screen is cut to the screen height minus 100, and kept below the top.
    EXPECT_EQ(VLExpansionTooltipController::frameForButton(QRectF(300, 400, 100, 20), screen,
                                                           QSizeF(200, 5000)),
              QRectF(250, 100, 200, 700));
}

TEST(VLExpansionTooltipController, EscapeOrAPressIntoAnotherWindowClosesIt)
{
    // Two separate windows are needed, as a press in the tooltip's own window must leave it open
    // while one in another window closes it.
    QPushButton button(u"More"_s);
    button.show();
    QPushButton other(u"Other"_s);
    other.show();
    // Attached before the tooltip opens, to show that the press that closes it does not also push
    // this button.
    QSignalSpy otherClicks(&other, &QPushButton::clicked);

    auto* tooltip = VLExpansionTooltipController::showForButton(&button, u"A long text"_s);
    // After the closing the test reads this spy and no longer touches the controller.
    QSignalSpy closed(tooltip, &VLExpansionTooltipController::closed);
    EXPECT_TRUE(tooltip->window()->isVisible());
    QTest::mouseClick(tooltip->window(), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 0);
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(otherClicks.count(), 0) << "the press was swallowed";

    auto* second = VLExpansionTooltipController::showForButton(&button, u"Again"_s);
    QSignalSpy secondClosed(second, &VLExpansionTooltipController::closed);
    QTest::keyClick(second->window(), Qt::Key_Escape);
    EXPECT_EQ(secondClosed.count(), 1);
}

TEST(RWExpansionTextFieldCell, ExpansionFrameWrapsTheWholeTextAtTheCellsWidth)
{
    const QFont font(u"DejaVu Sans"_s, 10);
    const QFontMetrics metrics(font);
    // High enough for one line, so a text that fits in width needs no expansion and yields an
    // empty rectangle.
    const QRect cell(40, 60, 120, metrics.height() + 2);
    EXPECT_TRUE(RWExpansionTextFieldCell::expansionFrameWithFrame(cell, u"fits"_s, font).isEmpty());

    const QString text = u"a long title that does not fit its column at all"_s;
    const QRect frame = RWExpansionTextFieldCell::expansionFrameWithFrame(cell, text, font);
    // The expansion covers its cell from the same corner and at the same width, and grows
    // downward.
    EXPECT_EQ(frame.topLeft(), cell.topLeft());
    EXPECT_EQ(frame.width(), cell.width());
    EXPECT_GE(frame.height(), 3 * metrics.lineSpacing()) << "several wrapped lines";
    const QRect word = RWExpansionTextFieldCell::expansionFrameWithFrame(
        cell, u"averyveryverylongwordwithoutanyblanksatall"_s, font);
    EXPECT_GE(word.height(), 2 * metrics.lineSpacing()) << "a longer word breaks anywhere";
}

// A key too long for a line alone breaks anywhere: like any word too wide for the rest of a line,
// it starts on the line after its label.
TEST(RWExpansionTextFieldCell, AKeyTooLongForALineStartsOnTheLineAfterItsLabel)
{
    const QFont font(u"DejaVu Sans"_s, 10);
    // One character above the limit, so the key is no longer wrapped as a word.
    const QString key(kx::longestWordWrappedRun + 1, u'k');
    // The key alone fills two lines and part of a third, where its label would still fit.
    const int textWidth = int(QFontMetricsF(font).horizontalAdvance(key) / 2.4);
    // The margins are added on both sides to leave exactly textWidth for the text. At that width
    // the key takes 2.4 lines, so three lines with more than half of the last one free.
    const QRect cell(0, 0, textWidth + 2 * RWExpansionTextFieldCell::textMargin, 1);
    const QRect alone = RWExpansionTextFieldCell::expansionFrameWithFrame(cell, key, font);
    const QRect labelled =
        RWExpansionTextFieldCell::expansionFrameWithFrame(cell, u"Key: "_s + key, font);
    EXPECT_GT(alone.height(), 2 * QFontMetrics(font).lineSpacing());
    // Broken anywhere right after its label, the text would still fit three lines and the heights
    // would be equal. One more line shows that the key began on a line of its own.
    EXPECT_NEAR(labelled.height() - alone.height(), QFontMetricsF(font).height(), 1);
}

TEST(RWExpansionTextFieldCell, RestingOnACutOffCellShowsTheExpansionUntilAPress)
{
    QStandardItemModel model(2, 1);
    model.setItem(0, new QStandardItem(u"short"_s));
    model.setItem(1, new QStandardItem(u"a long title that does not fit its column at all"_s));
    QTableView table;
    table.setModel(&model);
    // The table does not take ownership of a delegate set on it; the parent passed here deletes
    // it.
    auto* cell = new RWExpansionTextFieldCell(&table);
    table.setItemDelegate(cell);
    table.setColumnWidth(0, 100);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    // Sends the tooltip event itself instead of waiting for the mouse to rest. The position is
    // given in the viewport's coordinates and on the screen.
    const auto restOn = [&](int row) {
        const QPoint at = table.visualRect(model.index(row, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, table.viewport()->mapToGlobal(at));
        QApplication::sendEvent(table.viewport(), &help);
    };
    restOn(0);
    EXPECT_EQ(cell->expansionWindow(), nullptr) << "the text fits";
    restOn(1);
    QWidget* expansion = cell->expansionWindow();
    ASSERT_NE(expansion, nullptr);
    const QRect rect = table.visualRect(model.index(1, 0));
    EXPECT_TRUE(expansion->isVisible());
    EXPECT_EQ(expansion->geometry().topLeft(), table.viewport()->mapToGlobal(rect.topLeft()));
    EXPECT_EQ(expansion->width(), rect.width());
    EXPECT_GT(expansion->height(), rect.height());
    // The expansion lies over the cell, so it has to let the mouse through; otherwise the table
    // would not see the moves and presses that decide when it closes.
    EXPECT_TRUE(expansion->windowFlags().testFlag(Qt::WindowTransparentForInput));

    QTest::mouseMove(table.viewport(), rect.center() + QPoint(1, 0));
    EXPECT_NE(cell->expansionWindow(), nullptr) << "moves within the cell keep it";
    QTest::mousePress(table.viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(cell->expansionWindow(), nullptr);
    // Ends the press, so the table is not left with a button held down.
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, rect.center());
}

TEST(VLBadgeTextFieldCell, DrawsACapsuleAndIsTwoPointsWider)
{
    QStandardItemModel model(1, 1);
    model.setItem(0, new QStandardItem(u"12"_s));
    QTableView table;
    table.setModel(&model);
    auto* badge = new VLBadgeTextFieldCell(&table);
    table.setItemDelegate(badge);
    table.show();
    QStyleOptionViewItem option;
    option.initFrom(&table);
    // Compared with the plain delegate for the same option and index, so that the 2 is the badge's
    // own addition whatever the font.
    EXPECT_EQ(badge->sizeHint(option, model.index(0, 0)).width(),
              QStyledItemDelegate().sizeHint(option, model.index(0, 0)).width() + 2);
    const QRect cell = table.visualRect(model.index(0, 0));
    const QImage image = table.viewport()->grab().toImage();
    // Sampled near the top edge in the middle column, to meet the capsule's fill and not a digit.
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.top() + 2),
              VLBadgeTextFieldCell::badgeColor());
}

TEST(ComboBoxExpansion, OpensAndClosesTheList)
{
    QComboBox box;
    box.addItems({u"a"_s, u"b"_s});
    box.show();
    EXPECT_FALSE(kx::isExpanded(box));
    // Opening and closing take effect at once, with no event loop turn before the checks.
    kx::setExpanded(box, true);
    EXPECT_TRUE(kx::isExpanded(box));
    kx::setExpanded(box, false);
    EXPECT_FALSE(kx::isExpanded(box));
}
