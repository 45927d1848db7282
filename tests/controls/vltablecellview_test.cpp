/*
 * Checks the delegates that draw table and outline rows, with the header layout, row data and
 * popup cell that go with them. Most tests fill a small item model, show it in a real view and
 * look at the pixels it paints or the sizes its delegate reports. Strong, distinct colours tell
 * text, images and backgrounds apart. Geometry is checked through static functions where they
 * exist. Delegates are either children of their view or are removed from it before they are
 * destroyed.
 */
#include "controls/kitcolors.h"
#include "controls/plaintext.h"
#include "controls/rwdeletekeyenabledoutlineview.h"
#include "controls/rwsimpletablerowview.h"
#include "controls/vlicontableheadercell.h"
#include "controls/vlmeetingsrowview.h"
#include "controls/vlpopupbuttontablecellview.h"
#include "controls/vltablecellview.h"
#include "controls/vltabledataitem.h"
#include "tests/support/menupicker.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Whether any pixel of the rectangle has exactly that colour.
bool containsColor(const QImage& image, const QRect& rect, const QColor& color)
{
    // The right and bottom of a QRect are the last pixels inside it, hence <=. Blended edge pixels
    // don't match, so callers need some area in the pure colour.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

} // namespace

TEST(VLTableCellView, SelectedRowsSwapTheTextColourAndDeselectionRestoresIt)
{
    QStandardItemModel model(2, 1);
    auto* item = new QStandardItem(u"██████"_s);
    item->setForeground(QColor(200, 0, 0));
    model.setItem(0, item);
    model.setItem(1, new QStandardItem(u"other"_s));
    QTableView table;
    table.setModel(&model);
    table.setItemDelegate(new VLTableCellView(&table));
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette palette = table.palette();
    // A green used nowhere else in the test, so finding it means that the title was drawn in the
    // highlighted text colour.
    palette.setColor(QPalette::HighlightedText, QColor(0, 200, 0));
    table.setPalette(palette);
    table.resize(300, 200);
    table.show();
    table.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
    const auto cell = [&] {
        // Without an alpha channel the pixels compare equal to the opaque colours given above.
        return table.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QRect rect = table.visualRect(model.index(0, 0));
    // ClearAndSelect drops the earlier selection, so selecting row 1 also deselects row 0.
    const auto selectRow = [&](int row) {
        table.selectionModel()->select(model.index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
    };
    EXPECT_TRUE(containsColor(cell(), rect, QColor(200, 0, 0)));
    selectRow(0);
    EXPECT_TRUE(containsColor(cell(), rect, QColor(0, 200, 0)));
    EXPECT_FALSE(containsColor(cell(), rect, QColor(200, 0, 0)));
    selectRow(1);
    EXPECT_TRUE(containsColor(cell(), rect, QColor(200, 0, 0)));
}

// Meeting titles ran under their entry counts in the meetings outline.
TEST(VLTableCellView, LongTitleEndsBeforeTheNumber)
{
    QStandardItemModel model(2, 1);
    // Far wider than the 200 of the column, so the title must be shortened. The second row has no
    // title and shows how the number looks undisturbed.
    model.setItem(0, new QStandardItem(QString(60, u'█')));
    model.setItem(1, new QStandardItem());
    for (int row = 0; row < 2; ++row)
        model.item(row)->setData(u"12"_s, VLTableCellView::NumberRole);
    QTableView table;
    table.setModel(&model);
    table.setItemDelegate(new VLTableCellView(&table));
    // Keeps grid lines out of the pixels compared below.
    table.setShowGrid(false);
    table.setColumnWidth(0, 200);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    const QImage picture = table.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect titled = table.visualRect(model.index(0, 0));
    const QRect untitled = table.visualRect(model.index(1, 0));
    const int numberWidth = QFontMetrics(table.font()).horizontalAdvance(u"12"_s);
    // The number's place and the gap before it, in both rows.
    const int left = titled.right() - VLTableCellView::numberFieldRightMargin - numberWidth - 4;
    // titled.right() still belongs to the row, so the width is right - left + 1.
    const QRect numberArea(left, titled.top(), titled.right() - left + 1, titled.height());
    // Both rows hold the same number, so any difference here would be a piece of the title running
    // under it.
    EXPECT_EQ(picture.copy(numberArea),
              picture.copy(numberArea.translated(0, untitled.top() - titled.top())));
    // The title ends in "…": mid-height, blocks would cover its last letter's place.
    const int ellipsis = QFontMetrics(table.font()).horizontalAdvance(u"…"_s);
    // One pixel high, because the dots of an ellipsis lie near the baseline and leave the middle
    // of the line empty.
    const QRect lastLetter(left - ellipsis, titled.center().y(), ellipsis, 1);
    // Taken at the same x in the row without a title, where nothing covers the background.
    const QColor background = picture.pixelColor(lastLetter.left(), untitled.center().y());
    EXPECT_TRUE(containsColor(picture, lastLetter, background));
}

TEST(VLMeetingDetailsTableCellView, WrappedTextsMakeTheRowTaller)
{
    QStandardItemModel model(2, 1);
    model.setItem(0, new QStandardItem(u"short"_s));
    auto* longItem = new QStandardItem(u"a rather long note that must wrap over several lines "
                                       u"in a narrow column of the meeting details"_s);
    longItem->setData(u"notes below the title"_s, VLTableCellView::Text2Role);
    model.setItem(1, longItem);
    QTableView table;
    table.setModel(&model);
    auto* delegate = new VLMeetingDetailsTableCellView(&table);
    table.setItemDelegate(delegate);
    // Narrow enough that the long title needs several lines while "short" stays on one.
    table.setColumnWidth(0, 120);
    table.show();
    QStyleOptionViewItem option;
    option.initFrom(&table);
    // initFrom does not set the widget; it is given so that the delegate can reach the table and
    // its column.
    option.widget = &table;
    const int shortHeight = delegate->sizeHint(option, model.index(0, 0)).height();
    const int longHeight = delegate->sizeHint(option, model.index(1, 0)).height();
    EXPECT_GT(longHeight, 3 * QFontMetrics(table.font()).height());
    // One line plus up to 8 pixels of padding still passes, a second line with padding beyond that
    // does not.
    EXPECT_LT(shortHeight, 2 * QFontMetrics(table.font()).height() + 8);
    longItem->setData(u"the notes of an agenda item, under its times"_s,
                      VLTableCellView::NotesRole);
    // The notes are added to the same item, so at least one more line of height must come from
    // them.
    EXPECT_GT(delegate->sizeHint(option, model.index(1, 0)).height(),
              longHeight + QFontMetrics(table.font()).height())
        << "the notes come below the other texts";
}

TEST(VLMeetingDetailsTableCellView, RowHeightInAnOutlineDoesNotAskTheOutlineBack)
{
    QStandardItemModel model;
    auto* meeting = new QStandardItem(u"meeting"_s);
    meeting->appendRow(new QStandardItem(u"an agenda item whose title wraps in the column"_s));
    model.appendRow(meeting);
    QTreeView outline;
    outline.setModel(&model);
    VLMeetingDetailsTableCellView details;
    outline.setItemDelegate(&details);
    // The outline asks the delegate for row heights while it lays out its rows. A delegate that
    // asked for a row's rectangle in return would start that layout again, so it has to work out
    // the width another way.
    outline.resize(160, 200); // the one column stretches to the outline's width
    outline.expandAll();
    outline.show();
    const QModelIndex item = model.index(0, 0, model.index(0, 0));
    // More than two lines high means that the title was wrapped to the narrow column.
    EXPECT_GT(outline.visualRect(item).height(), 2 * QFontMetrics(outline.font()).height());
    // The delegate is declared after the outline and destroyed before it, so it is taken out
    // first.
    outline.setItemDelegate(nullptr);
}

TEST(VLMeetingsRowView, ExpandedMeetingLooksSelectedWhileItsChildIsTheFirstSelectedRow)
{
    QStandardItemModel model;
    auto* first = new QStandardItem(u"first meeting"_s);
    first->appendRow(new QStandardItem(u"agenda"_s));
    auto* second = new QStandardItem(u"second meeting"_s);
    second->appendRow(new QStandardItem(u"entry"_s));
    model.appendRow(first);
    model.appendRow(second);
    QTreeView outline;
    outline.setModel(&model);
    outline.setSelectionMode(QAbstractItemView::ExtendedSelection);
    outline.show();
    const QModelIndex meeting = model.index(0, 0);
    const QModelIndex child = model.index(0, 0, meeting);
    // Selected while its meeting is still collapsed: a hidden child does not make the meeting look
    // selected, and the expansion below changes that without touching the selection.
    outline.selectionModel()->select(child, QItemSelectionModel::Select);
    EXPECT_FALSE(VLMeetingsRowView::isRowSelected(outline, meeting)) << "collapsed";
    outline.expand(meeting);
    EXPECT_TRUE(VLMeetingsRowView::isRowSelected(outline, meeting));
    EXPECT_FALSE(VLMeetingsRowView::isRowSelected(outline, model.index(1, 0)));
    // The first selected row decides: another meeting's child above does not count.
    outline.expand(model.index(1, 0));
    // Select adds to what is there, and the first meeting's child would remain the first selected
    // row.
    outline.selectionModel()->clearSelection();
    outline.selectionModel()->select(model.index(0, 0, model.index(1, 0)),
                                     QItemSelectionModel::Select);
    EXPECT_FALSE(VLMeetingsRowView::isRowSelected(outline, meeting));
    EXPECT_TRUE(VLMeetingsRowView::isRowSelected(outline, model.index(1, 0)));
}

TEST(VLMeetingsRowView, ShowHideButtonSitsFourPointsBelowTheRowTopTwelveHigh)
{
    // The x and width come from the first rectangle, the y from the row: 100 + 4 = 104. In the
    // second case the first rectangle starts at 7 and the row at 0, and the result is 4, not 11.
    EXPECT_EQ(VLMeetingsRowView::showHideButtonRect(QRect(2, 100, 16, 24), QRect(0, 100, 300, 24)),
              QRect(2, 104, 16, 12));
    EXPECT_EQ(VLMeetingsRowView::showHideButtonRect(QRect(30, 7, 20, 40), QRect(0, 0, 300, 40)),
              QRect(30, 4, 20, 12));

    QStandardItemModel model;
    auto* meeting = new QStandardItem(u"meeting"_s);
    meeting->appendRow(new QStandardItem(u"agenda"_s));
    model.appendRow(meeting);
    QTreeView outline;
    outline.setModel(&model);
    // As wide as one indentation step and higher than the button, so that drawing outside the
    // button's band would be noticed.
    QImage image(outline.indentation(), 40, QImage::Format_ARGB32_Premultiplied);
    // On a transparent image every pixel with some alpha was drawn by the button.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    VLMeetingsRowView::drawShowHideButton(&painter, outline, image.rect(), model.index(0, 0));
    painter.end();
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_GE(drawn.top(), 4);
    // Twelve rows from 4 end at 4 + 12 - 1 = 15.
    EXPECT_LE(drawn.bottom(), 15);
}

TEST(VLMeetingPresenceTableCellView, DragShowsOnlyTheFirstComponent)
{
    QImage presence(16, 16, QImage::Format_ARGB32_Premultiplied);
    // Blue stands for the presence image and red for the title, so the drag image shows which
    // parts it holds.
    presence.fill(QColor(0, 0, 200));
    QStandardItemModel model;
    auto* row = new QStandardItem(u"██████"_s);
    row->setData(presence, Qt::DecorationRole);
    row->setForeground(QColor(200, 0, 0));
    model.appendRow(row);
    RWDeleteKeyEnabledOutlineView outline;
    outline.setModel(&model);
    outline.resize(300, 100);
    outline.show();
    const QModelIndex index = model.index(0, 0);
    QStyleOptionViewItem option;
    option.initFrom(&outline);
    option.widget = &outline;
    // The components are placed relative to the cell, so the option needs the row's real rectangle
    // in place of the whole outline.
    option.rect = outline.visualRect(index);

    VLMeetingDetailsTableCellView details;
    VLMeetingPresenceTableCellView presenceCell;
    const auto detailParts = details.draggingImageComponents(option, index);
    ASSERT_EQ(detailParts.size(), 2) << "image, then title";
    EXPECT_EQ(detailParts.at(0).image, presence);
    const auto presenceParts = presenceCell.draggingImageComponents(option, index);
    ASSERT_EQ(presenceParts.size(), 1);
    // The presence cell offers the same image at the same place as the details cell and leaves out
    // the title.
    EXPECT_EQ(presenceParts.at(0).rect, detailParts.at(0).rect);

    outline.setItemDelegate(&presenceCell);
    QRect bounds;
    const QImage dragged = outline.dragImageForIndexes({index}, &bounds);
    // The bounds are those of the whole row, even though the title is missing from the picture.
    EXPECT_EQ(bounds, outline.visualRect(index));
    const QRect all = dragged.rect();
    EXPECT_TRUE(containsColor(dragged, all, QColor(0, 0, 200)));
    EXPECT_FALSE(containsColor(dragged, all, QColor(200, 0, 0))) << "no title in the drag";
    // The counter-check: the same row dragged with the details delegate does contain the title's
    // red, so its absence above is due to the presence cell.
    outline.setItemDelegate(&details);
    EXPECT_TRUE(
        containsColor(outline.dragImageForIndexes({index}, nullptr), all, QColor(200, 0, 0)));
    // Both delegates are destroyed before the outline, as they were declared after it.
    outline.setItemDelegate(nullptr);
}

TEST(RWSimpleTableRowView, GroupRowsLieOnTheTranslucentControlBackground)
{
    QStandardItemModel model(2, 1);
    model.setItem(0, new QStandardItem());
    model.item(0)->setData(true, RWSimpleTableRowView::GroupRowRole);
    model.setItem(1, new QStandardItem());
    RWSimpleTableRowView rowView;
    // Pure red below the row makes the share that shines through measurable.
    const QColor under(255, 0, 0);
    const QColor fill = RWSimpleTableRowView::groupRowBackground();
    // The tolerance covers an alpha rounded to a whole step: 217 / 255 is 0.851.
    ASSERT_NEAR(fill.alphaF(), 0.85, 0.005);
    for (int row = 0; row < 2; ++row) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(under);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        rowView.paint(&painter, option, model.index(row, 0));
        painter.end();
        const QColor painted = image.pixelColor(20, 10);
        if (row == 0) {
            const QColor solid = KitColors::controlBackground();
            // The fill covers 0.85 and leaves 0.15 of the red below, about 38. The colour below
            // has no green, so the next line expects the fill's share alone.
            EXPECT_NEAR(painted.red(), 0.85 * solid.red() + 0.15 * 255, 2);
            EXPECT_NEAR(painted.green(), 0.85 * solid.green(), 2);
        } else {
            EXPECT_EQ(painted, under) << "other rows keep the inherited background";
        }
    }
}

TEST(VLIconTableHeaderCell, NarrowSectionShowsOnlyTheCentredImage)
{
    const auto narrow = VLIconTableHeaderCell::layoutForFrame(QRectF(40, 0, 20, 18), true);
    // A section 20 wide has no room for a title beside the image. The 16 wide image is centred
    // with 2 on either side, at x 42, and with 1 above it in the height of 18.
    EXPECT_EQ(narrow.image, QRectF(40 + (20 - 16) / 2.0, 1, 16, 16));
    EXPECT_FALSE(narrow.drawsTitle);

    const auto wide = VLIconTableHeaderCell::layoutForFrame(QRectF(40, 0, 100, 18), true);
    // In a wide section the image stands 3 in from the left, at 43, and the text starts after the
    // image's width plus 3, at 59.
    EXPECT_EQ(wide.image, QRectF(43, 1, 16, 16));
    EXPECT_EQ(wide.text.left(), 40 + 16 + 3);
    EXPECT_TRUE(wide.drawsTitle);

    // A section that begins at x 0 gets no image even though one is available, and its title has
    // the full frame.
    const auto first = VLIconTableHeaderCell::layoutForFrame(QRectF(0, 0, 100, 18), true);
    EXPECT_TRUE(first.image.isEmpty());
    EXPECT_EQ(first.text, QRectF(0, 0, 100, 18));
}

TEST(VLTableDataItem, RowsDoNotKeepTheirRecordsAlive)
{
    auto record = std::make_shared<QString>(u"participant"_s);
    VLTableDataItem row;
    row.representedObject = record;
    VLMeetingTableDataItem detail{VLMeetingTableDataItem::Objective, {}, record, {}};
    ASSERT_EQ(*row.represented<QString>(), u"participant"_s);
    // Drops the last owner. The rows must then answer null and not a pointer to the destroyed
    // record, which they could do only by holding it weakly.
    record.reset();
    EXPECT_EQ(row.represented<QString>(), nullptr);
    EXPECT_EQ(detail.represented<QString>(), nullptr);
}

// Nothing is edited in place: an edit trigger opens no field and the keys move among the rows;
// Space opens the titles as a menu over the cell, the chosen one checked, an empty title a
// separator and an "&" shown as written; only an item chosen there sets a value, its row's alone.
TEST(VLPopUpButtonTableCellView, OnlyAnItemChosenInThePopUpSetsTheValue)
{
    QStandardItemModel model(3, 1);
    for (int row = 0; row < 3; ++row) {
        auto* item = new QStandardItem;
        item->setData(QStringList{u"Open"_s, QString(), u"R&D"_s, u"Deferred"_s},
                      VLPopUpButtonTableCellView::TitlesRole);
        // The value is a position in the titles, here "Open".
        item->setData(0, Qt::EditRole);
        model.setItem(row, item);
    }
    // Reads the values of all rows, so a change in the wrong row is noticed too.
    const auto values = [&model] {
        QList<int> chosen;
        for (int row = 0; row < model.rowCount(); ++row)
            chosen.append(model.index(row, 0).data(Qt::EditRole).toInt());
        return chosen;
    };
    QTableView table;
    table.setModel(&model);
    table.setItemDelegate(new VLPopUpButtonTableCellView(&table));
    table.show();
    table.setCurrentIndex(model.index(0, 0));
    QTest::keyClick(&table, Qt::Key_F2);
    // An editor would be a child widget of the viewport.
    EXPECT_EQ(table.viewport()->findChildren<QWidget*>(), QList<QWidget*>()) << "no editor";
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageUp, Qt::Key_Home}) {
        QTest::keyClick(&table, key);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // With a single column End and Home stay in their row, and PageUp has brought the current cell
    // back to row 0. This step therefore leads to row 1.
    QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(table.currentIndex(), model.index(1, 0)) << "the keys move among the rows";
    EXPECT_EQ(values(), QList<int>({0, 0, 0}));

    QTest::keyClick(&table, Qt::Key_Space);
    QMenu* popUp = waitForPopupMenu();
    ASSERT_TRUE(popUp);
    const QList<QAction*> items = popUp->actions();
    // The empty title counts as an item of its own, so positions in the menu equal positions in
    // the titles.
    ASSERT_EQ(items.size(), 4);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_TRUE(items[1]->isSeparator());
    // A menu reads "&" as the mark of a shortcut letter, so the text as shown is compared and not
    // the raw action text.
    EXPECT_EQ(plaintext::shownActionText(items[2]->text()), u"R&D"_s);
    QTest::keyClick(popUp, Qt::Key_Escape);
    EXPECT_EQ(values(), QList<int>({0, 0, 0})) << "Escape chooses nothing";

    QTest::keyClick(&table, Qt::Key_Space);
    popUp = waitForPopupMenu();
    ASSERT_TRUE(popUp);
    // Position 2 is "R&D", counted with the separator.
    popUp->setActiveAction(popUp->actions().at(2));
    QTest::keyClick(popUp, Qt::Key_Return);
    // The separator keeps its place in the count, so the value is 2 and not 1, and rows 0 and 2
    // keep theirs.
    EXPECT_EQ(values(), QList<int>({0, 2, 0}));
}
