/*
 * Checks how a token field derives its preferred size from its text and a maximum, how dropped
 * data travels from the drop event to the delegate, and which source windows rule a drag out.
 * Typing, dragging and dropping go through real events, while the window rule, the drawing mode
 * and the token geometry are checked by calling the functions with fixed values.
 */
#include "controls/rwautosizingtokenfield.h"
#include "controls/vltokenattachmentcell.h"

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(RWAutosizingTokenField, SizeFollowsTheTextWithinTheLimits)
{
    RWAutosizingTokenField field;
    field.resize(100, 24);
    // The qualified call bypasses any override, so this is the plain line edit's hint, which the
    // empty, unfocused field must match.
    const QSize ordinary = field.QLineEdit::sizeHint();
    EXPECT_EQ(field.sizeHint(), ordinary);
    field.show();
    field.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }));
    const QString text = u"a recipient list that is rather long"_s;
    QTest::keyClicks(&field, text);
    const int used = field.fontMetrics().horizontalAdvance(text);
    EXPECT_GE(field.sizeHint().width(), used + 5);
    EXPECT_LE(field.sizeHint().width(), used + 5 + 20);
    // A zero height sets no limit: the width is cut to 150, while the height stays at the 24 given
    // by resize().
    field.setMaxSize(QSizeF(150, 0));
    EXPECT_EQ(field.sizeHint().width(), 150);
    EXPECT_EQ(field.sizeHint().height(), 24);
}

namespace {

class DropRecorder : public RWAutosizingTokenFieldDelegate
{
public:
    void tokenFieldDidPerformDragOperation(RWAutosizingTokenField*, const QByteArray& data) override
    {
        drops.append(data);
    }
    QList<QByteArray> drops;
};

} // namespace

TEST(RWAutosizingTokenField, AcceptedDropsReachTheDelegateButNotFromOtherWindows)
{
    const QString type = u"velmora.participantsPBoardType"_s;
    QWidget window;
    auto* field = new RWAutosizingTokenField(&window);
    QWidget sameWindowSource(&window);
    QWidget otherWindow;
    field->setAcceptedPBoardType(type);
    DropRecorder recorder;
    field->setTokenDelegate(&recorder);
    window.show();

    // Offscreen there is no drag session to carry a source, so the rule is checked directly.
    EXPECT_TRUE(RWAutosizingTokenField::isDragFromAnotherWindow(&otherWindow, *field));
    EXPECT_FALSE(RWAutosizingTokenField::isDragFromAnotherWindow(&sameWindowSource, *field));
    EXPECT_FALSE(RWAutosizingTokenField::isDragFromAnotherWindow(nullptr, *field));

    QMimeData data;
    data.setData(type, "12");
    // An event sent by hand has no drag in progress and so a null source, which the rule above
    // does not count as another window.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(field, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "a drag from another application";

    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(field, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The delegate may be told after sendEvent() has returned, so the event loop gets up to a
    // second to deliver the data.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.drops.isEmpty(); }, 1000));
    EXPECT_EQ(recorder.drops, QList<QByteArray>{"12"});
}

TEST(VLTokenAttachmentCell, DrawingModeNeedsTheActiveWindow)
{
    // With the last argument false the mode is 0 whichever of the first two is set; with the first
    // and last true, the second raises it from 1 to 2.
    EXPECT_EQ(VLTokenAttachmentCell::tokenDrawingMode(false, true, false), 0u);
    EXPECT_EQ(VLTokenAttachmentCell::tokenDrawingMode(true, false, false), 0u);
    EXPECT_EQ(VLTokenAttachmentCell::tokenDrawingMode(true, false, true), 1u);
    EXPECT_EQ(VLTokenAttachmentCell::tokenDrawingMode(true, true, true), 2u);
}

TEST(VLTokenAttachmentCell, GeometryOfTheInlineToken)
{
    QTextEdit view;
    VLTokenAttachmentCell cell(&view);
    // The width is 40 + 2 * (16 / 2 + 4) = 64, and the height is the title's own.
    EXPECT_EQ(cell.cellSizeForTitleSize(QSizeF(40, 16)), QSizeF(64, 16));
    cell.setHasMenu(true);
    EXPECT_EQ(cell.cellSizeForTitleSize(QSizeF(40, 16), true), QSizeF(92, 16));
    // Title inset by h/2 + 4 on each side after the arrow's 10 points.
    EXPECT_EQ(cell.titleRectForBounds(QRectF(0, 10, 74, 16)), QRectF(12, 8, 40, 16));
}
