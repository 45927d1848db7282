/*
 * Checks custom-painted background views, a rounded-rectangle path and a drop container by sending
 * them simulated input and reading back state, pixels or delegate records. The two recording
 * delegates take the place of the objects the views report to: keys and drops go in through the
 * view, and the test compares what the delegate stored. Key results are there as soon as the key
 * click returns, but a drop is reported only after the event loop has run.
 */
#include "controls/kitcolors.h"
#include "controls/kxbezierpath.h"
#include "controls/rwcoloredcontentview.h"
#include "controls/rwfooterview.h"
#include "controls/rwphonelabelbgview.h"
#include "controls/vlattachmentscontainerview.h"

#include <QLabel>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the senders in order, so one list comparison checks both how often the view asked and
// which object it named.
struct InsertingDelegate : RWColoredContentViewDelegate
{
    bool insertAfter(QObject* sender) override
    {
        senders << sender;
        return true;
    }
    QList<QObject*> senders;
};

// Holds the URLs and operation of the latest call, while the counter tells a new delivery from
// values left by an earlier drop.
struct DropDelegate : VLAttachmentsContainerViewDelegate
{
    void containerViewDidDragUrlsOperation(VLAttachmentsContainerView*, const QList<QUrl>& dropped,
                                           unsigned op) override
    {
        urls = dropped;
        operation = op;
        ++calls;
    }
    QList<QUrl> urls;
    unsigned operation = 0;
    int calls = 0;
};

} // namespace

TEST(RWColoredContentView, OpaqueOnlyWithAnOpaqueColourAndReturnInsertsAfter)
{
    RWColoredContentView view;
    EXPECT_TRUE(view.isOpaque());
    view.setBackgroundColor(QColor::fromRgbF(1, 0, 0, 0.5f));
    EXPECT_FALSE(view.isOpaque());

    InsertingDelegate delegate;
    view.setDelegate(&delegate);
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Enter);
    // The control: two entries for three keys show that A does not reach insertAfter.
    QTest::keyClick(&view, Qt::Key_A);
    EXPECT_EQ(delegate.senders, (QList<QObject*>{&view, &view}));
}

TEST(RWColoredContentView, ForgetsADelegateThatIsGone)
{
    // Deriving from QObject gives the delegate a lifetime Qt can track. The test never calls
    // setDelegate(nullptr), so the view has to drop the pointer by itself.
    struct ObjectDelegate : QObject, RWColoredContentViewDelegate
    {
        bool insertAfter(QObject*) override { return true; }
    };
    RWColoredContentView view;
    auto* delegate = new ObjectDelegate;
    view.setDelegate(delegate);
    EXPECT_EQ(view.delegate(), delegate);
    delete delegate;
    EXPECT_EQ(view.delegate(), nullptr);
    // With the delegate freed, Return must not call through the old pointer; there is no value to
    // compare, the key press just has to end without a crash.
    QTest::keyClick(&view, Qt::Key_Return);
}

TEST(RWFooterView, WithoutBackgroundOrFooterDrawsNothing)
{
    RWFooterView footer;
    footer.resize(100, 20);
    footer.setDrawsBackground(false);
    EXPECT_FALSE(footer.isOpaque());
    QImage image(footer.size(), QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the alpha checks would be meaningless without this
    // fill.
    image.fill(Qt::transparent);
    // Empty flags leave out DrawWindowBackground, which render() sets by default and which could
    // paint a background that the footer itself did not draw.
    footer.render(&image, {}, {}, QWidget::RenderFlags());
    EXPECT_EQ(image.pixelColor(50, 0).alpha(), 0);

    // The image can be reused because the first render left it clear. Now row 0 has the grid
    // colour while row 10 of 20 stays transparent: the footer is a line at the top edge, not a
    // fill.
    footer.setDrawsFooter(true);
    footer.render(&image, {}, {}, QWidget::RenderFlags());
    EXPECT_EQ(image.pixelColor(50, 0).rgb(), KitColors::grid().rgb());
    EXPECT_EQ(image.pixelColor(50, 10).alpha(), 0);
}

TEST(KXBezierPath, RoundsOnlyTheChosenCornersWithinHalfTheSide)
{
    const QRectF rect(0, 0, 100, 10);
    // Radius 8 is more than half the height of 10, so 5 applies. Point (0.5, 0.5) is about 6.4
    // from the arc's centre (5, 5) and falls outside. With a radius of 8, (5, 0.5) would be about
    // 8.08 from (8, 8) and fall outside too, so the next check proves the limit.
    const QPainterPath capped = kx::bezierPathWithRoundedRectCornerRadiusInCorners(rect, 8, 15);
    EXPECT_FALSE(capped.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(capped.contains(QPointF(5, 0.5))); // radius 5: the flat top starts at x 5

    const QPainterPath plain = kx::bezierPathWithRoundedRectCornerRadiusInCorners(rect, 5, 0);
    EXPECT_EQ(plain.boundingRect(), rect);
    EXPECT_TRUE(plain.contains(QPointF(0.5, 0.5)));

    // The probes sit 0.5 inside each corner: the two at x 0.5 are cut away, the two at x 99.5
    // remain because their corners were not chosen.
    const QPainterPath minXSide = kx::bezierPathWithRoundedRectCornerRadiusInCorners(
        rect, 5, kx::MinXMaxYCorner | kx::MinXMinYCorner);
    EXPECT_FALSE(minXSide.contains(QPointF(0.5, 0.5)));
    EXPECT_FALSE(minXSide.contains(QPointF(0.5, 9.5)));
    EXPECT_TRUE(minXSide.contains(QPointF(99.5, 0.5)));
    EXPECT_TRUE(minXSide.contains(QPointF(99.5, 9.5)));
}

TEST(VLAttachmentsContainerView, DropsFilesAsCopyOrLinkAfterTheDrop)
{
    VLAttachmentsContainerView view;
    view.resize(200, 100);
    view.setAcceptedPBoardType(u"text/uri-list"_s);
    DropDelegate delegate;
    view.setDraggingDelegate(&delegate);
    QMimeData data;
    // One local file and one web address in the same drop. The delegate is expected to get the
    // file alone, so the view filters the list instead of refusing the whole drop.
    data.setUrls({QUrl::fromLocalFile(u"/tmp/a.pdf"_s), QUrl(u"https://example.org/b"_s)});

    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                            {});
    QApplication::sendEvent(&view, &refused);
    EXPECT_FALSE(refused.isAccepted()); // dragging not enabled

    view.setDraggingEnabled(true);
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        unsigned operation;
    };
    // Both rounds offer copy and link alike, so the modifier alone decides the operation.
    for (const Case& c : {Case{Qt::NoModifier, VLAttachmentsContainerView::Copy},
                          Case{Qt::AltModifier, VLAttachmentsContainerView::Link}}) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::LinkAction, &data,
                              Qt::LeftButton, c.modifiers);
        QApplication::sendEvent(&view, &enter);
        EXPECT_TRUE(enter.isAccepted());
        // The count must be unchanged right after the drop event returns and rise by one once
        // qWaitFor runs the event loop. Comparing with the earlier count keeps this valid in the
        // second round, where calls already starts at 1.
        const int callsBefore = delegate.calls;
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                        c.modifiers);
        QApplication::sendEvent(&view, &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(delegate.calls, callsBefore);
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.calls == callsBefore + 1; }));
        EXPECT_EQ(delegate.operation, c.operation);
        EXPECT_EQ(delegate.urls, QList<QUrl>{QUrl::fromLocalFile(u"/tmp/a.pdf"_s)});
    }

    // Dragging is still enabled, so this refusal comes from the data, which has text but no URL.
    QMimeData text;
    text.setText(u"plain"_s);
    QDragEnterEvent other(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(&view, &other);
    EXPECT_FALSE(other.isAccepted());
}

TEST(RWPhoneLabelBgView, HoveringTheLabelShowsThePill)
{
    RWPhoneLabelBgView view;
    view.resize(300, 30);
    auto* label = new QLabel(u"work"_s, &view);
    label->setGeometry(0, 5, 80, 20);
    auto* number = new QLabel(u"+49 30 1234567"_s, &view);
    number->setGeometry(90, 5, 200, 20);
    view.setLabelField(label);
    view.setTextField(number);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QRectF labelRect = view.labelRect();
    // The label ends at 0 + 80 = 80, so its pill ends at 80 - 7 + 11 = 84. The text's rectangle
    // starts at 86, which leaves a gap of 2 between them.
    EXPECT_EQ(labelRect.right(), 80 - 7 + 11);
    EXPECT_EQ(view.textRect().x(), 86);
    QTest::mouseMove(&view, labelRect.center().toPoint());
    EXPECT_TRUE(view.isHighlighted());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), KitColors::selectedControlText());
    QTest::mouseMove(&view, QPoint(250, 15));
    EXPECT_FALSE(view.isHighlighted());
    // The text colour has to go back with the pill, or the label would keep the colour meant for a
    // highlighted background.
    EXPECT_EQ(label->palette().color(QPalette::WindowText), KitColors::secondaryLabel());
}
