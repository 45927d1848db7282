/*
 * Checks the captions and the mouse handling of a tile grid. The caption tests build a label from
 * a text, a font and a width, then compare its lines, rectangles and highlight path with widths
 * measured in the same font. The grid tests share a fixture of three shown tiles with one common
 * menu, where the first tile alone has a delegate. They send events to the viewport at tile
 * centres and read back the selection, the posted notices, the recorded double clicks and the
 * menu's visibility.
 */
#include "controls/vlcollectionview.h"
#include "controls/vlcollectionviewitemviewlabel.h"
#include "kit/notificationcenter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Labels and measurements share this font, so the expected widths don't depend on the
// application's default font.
QFont testFont()
{
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(12);
    return font;
}

qreal widthOf(const QString& text)
{
    return QFontMetricsF(testFont()).horizontalAdvance(text);
}

} // namespace

TEST(VLCollectionViewItemViewLabel, OneLineCaptionIsCentredAndHugged)
{
    const VLCollectionViewItemViewLabel label(u"Minutes"_s, testFont(), 120);
    EXPECT_EQ(label.firstLine(), u"Minutes"_s);
    EXPECT_TRUE(label.secondLine().isNull());
    // The middle of the 120 available is 60.
    EXPECT_NEAR(label.firstLineRect().center().x(), 60, 0.5);
    EXPECT_NEAR(label.firstLineRect().width(), widthOf(u"Minutes"_s), 1);
    EXPECT_EQ(label.selectionPath().boundingRect(), label.firstLineRect().translated(0, 1));
}

TEST(VLCollectionViewItemViewLabel, BreaksAfterABlankAndShortensTheSecondLine)
{
    // The 4 spare pixels admit the first two words but not a blank and "of", so the line must
    // break after "minutes".
    const qreal width = widthOf(u"Meeting minutes"_s) + 4;
    const VLCollectionViewItemViewLabel words(u"Meeting minutes of the steering committee"_s,
                                              testFont(), width);
    EXPECT_EQ(words.firstLine(), u"Meeting minutes"_s);
    EXPECT_TRUE(words.secondLine().contains(u"…"_s));
    // The second line keeps both its start and the end of the caption, so the ellipsis has to
    // stand in its middle.
    EXPECT_TRUE(words.secondLine().startsWith(u"of"_s));
    EXPECT_TRUE(words.secondLine().endsWith(u"ee"_s));
    EXPECT_LE(widthOf(words.secondLine()), width);

    const VLCollectionViewItemViewLabel solid(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s, testFont(),
                                              widthOf(u"ABCDEFGHIJ"_s) + 1);
    EXPECT_TRUE(solid.firstLine().startsWith(u"ABCDEFGHI"_s));
    // No letter may be lost or repeated at a break inside a word. A first line of ten letters plus
    // the "K" that starts the second must equal the first eleven letters of the alphabet.
    EXPECT_EQ(solid.firstLine() + solid.secondLine().left(1),
              u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s.left(solid.firstLine().size() + 1));
}

TEST(VLCollectionViewItemViewLabel, HighlightIsSteppedOnlyForLinesOfQuiteDifferentWidths)
{
    const qreal width = widthOf(u"Invitation"_s) + 2;
    // The second line is one letter shorter than the first, too little for a step: the highlight
    // is one shape around both lines.
    const VLCollectionViewItemViewLabel even(u"Invitation Invitatio"_s, testFont(), width);
    ASSERT_FALSE(even.secondLine().isEmpty());
    const QRectF both = even.firstLineRect().united(even.secondLineRect());
    EXPECT_NEAR(even.selectionPath().boundingRect().width(), both.width(), 0.5);
    EXPECT_TRUE(even.selectionPath().contains(QPointF(both.left() + 3, both.bottom() - 1)));

    const VLCollectionViewItemViewLabel stepped(u"Invitation of"_s, testFont(), width);
    // The second line is centred, so a difference above 12 leaves more than 6 pixels free on
    // either side of it. The point 1 pixel in from the first line's left edge is then surely
    // beside the second line.
    ASSERT_GT(stepped.firstLineRect().width() - stepped.secondLineRect().width(), 12);
    const QPointF besideSecond(stepped.firstLineRect().left() + 1,
                               stepped.secondLineRect().center().y() + 1);
    EXPECT_FALSE(stepped.selectionPath().contains(besideSecond));
    EXPECT_TRUE(stepped.selectionPath().contains(stepped.secondLineRect().center()));
}

namespace {

class DoubleClickRecorder : public VLCollectionViewItemDelegate
{
public:
    bool doubleAction(VLCollectionViewItem& item) override
    {
        received.append(item.identifier);
        return true;
    }
    QStringList received;
};

struct TilesFixture : ::testing::Test
{
    TilesFixture()
    {
        menu.addAction(u"Open"_s);
        for (const QString& kind :
             {u"VLReportInvitation"_s, u"VLReportMeetingMinutes"_s, u"VLReportMeetingEntries"_s}) {
            auto item = std::make_shared<VLCollectionViewItem>();
            // A right click selects its tile through this pointer; without it the menu still opens
            // but the selection stays.
            item->collectionView = &view;
            item->caption = kind;
            item->identifier = kind;
            item->popupMenu = &menu;
            items.append(item);
        }
        items[0]->delegate = &recorder;
        view.setItems(items);
        view.resize(400, 200);
        view.show();
    }
    ~TilesFixture() override { menu.hide(); }
    QPoint centreOf(int row) const { return view.visualRect(view.model()->index(row, 0)).center(); }
    void rightClick(int row)
    {
        // sendEvent returns once the event is handled, so callers can check the selection and the
        // menu at once. The menu therefore has to open without blocking.
        QContextMenuEvent event(QContextMenuEvent::Mouse, centreOf(row),
                                view.viewport()->mapToGlobal(centreOf(row)));
        QApplication::sendEvent(view.viewport(), &event);
    }

    // Members are destroyed in reverse order, so the fixture lets go of its items before the
    // recorder, the menu and the view they point to.
    VLCollectionView view;
    QMenu menu;
    DoubleClickRecorder recorder;
    QList<std::shared_ptr<VLCollectionViewItem>> items;
};

} // namespace

TEST_F(TilesFixture, ClickSelectsOneTileAndPostsTheChange)
{
    int posted = 0;
    const ObserverToken token = NotificationCenter::defaultCenter().addObserver(
        VLCollectionView::selectionDidChangeNotification, &view,
        [&](const Notification&) { ++posted; });
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(view.selectedRow(), 1);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centreOf(2));
    EXPECT_EQ(view.selectedRow(), 2);
    EXPECT_EQ(view.selectionModel()->selectedIndexes().size(), 1);
    // Two clicks make two notices: deselecting the old tile must not post one of its own.
    EXPECT_EQ(posted, 2);
}

TEST_F(TilesFixture, DoubleClickReachesOnlyADelegate)
{
    // A double click arrives after the press of its first click.
    const auto doubleClick = [&](int row) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centreOf(row));
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centreOf(row));
    };
    doubleClick(0);
    EXPECT_EQ(recorder.received, QStringList{u"VLReportInvitation"_s});
    doubleClick(1);
    EXPECT_EQ(recorder.received.size(), 1);
    // With no delegate to take it, the double click is reported as not handled.
    EXPECT_FALSE(view.doubleClickedItem(1));
}

TEST_F(TilesFixture, RightClickSelectsTheTileBeforeTheMenuOpens)
{
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centreOf(0));
    rightClick(2);
    EXPECT_EQ(view.selectedRow(), 2);
    EXPECT_TRUE(menu.isVisible());
    // Closed here so that the last check proves the second right click opened it again.
    menu.hide();

    items[1]->collectionView = nullptr; // an owner that leaves the grid unset
    rightClick(1);
    EXPECT_EQ(view.selectedRow(), 2);
    EXPECT_TRUE(menu.isVisible());
}
