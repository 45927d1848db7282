/*
 * Checks a field of tokens: how they wrap into rows, how the scroll area around them grows, and
 * what clicks, keys, drags and drops do. Input reaches the field as Qt events, and the outcome is
 * read from its selection and from a delegate that notes what it is told. The fixture keeps the
 * tokens it hands to the field, so that a test can compare them with what the delegate received.
 * Placement and cell size are tested with plain numbers, without a window.
 */
#include "controls/rwtokenfield.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class Token : public RWTokenItemRepresentedObject
{
public:
    explicit Token(QString title)
        : m_title(std::move(title))
    {}
    QString tokenTitle() const override { return m_title; }
    QImage tokenImage() const override { return {}; }

private:
    QString m_title;
};

// Records what the field tells it; `implements` false answers like an owner without methods.
class RecordingTokenDelegate : public RWTokenFieldDelegate
{
public:
    bool tokenFieldDeleteRepresentedObjects(RWTokenField*,
                                            const QList<RWTokenObject>& objects) override
    {
        deleted.append(objects);
        return true;
    }
    bool tokenFieldAddNewToken(RWTokenField*) override { return ++additions, true; }
    void tokenFieldSelectionDidChange(RWTokenField*) override { ++selectionChanges; }
    bool tokenFieldDidDblClickItem(RWTokenField*, const RWTokenObject& object) override
    {
        doubleClicked = object;
        return true;
    }
    bool tokenFieldBeginDragWithEventStartPos(RWTokenField*, const QPointF&,
                                              const QPointF&) override
    {
        return ++drags, true;
    }
    void tokenFieldDidPerformDragOperation(RWTokenField*, const QByteArray& data) override
    {
        dropped.append(data);
    }
    // Writes "Attachment<index>.txt" for each index and answers the tokens' titles, as the
    // attachment owners do.
    std::optional<QStringList>
    tokenFieldNamesOfPromisedFilesDroppedAtDestinationForDraggedItemsAtIndexes(
        RWTokenField* field, const QString& destination, const std::set<int>& indexes) override
    {
        QStringList titles;
        // A std::set runs in ascending order, so files and titles come out by index, not in the
        // order the tokens were clicked.
        for (int index : indexes) {
            QFile file(destination + u"/Attachment%1.txt"_s.arg(index));
            // write() returns the number of bytes taken, 8 for this text. An index whose file
            // cannot be opened or written in full adds no title.
            if (file.open(QIODevice::WriteOnly) && file.write("contents") == 8)
                titles.append(field->items().at(index).title());
        }
        return titles;
    }

    QList<RWTokenObject> deleted;
    int additions = 0;
    int selectionChanges = 0;
    int drags = 0;
    RWTokenObject doubleClicked;
    QList<QByteArray> dropped;
};

QList<RWTokenObject> makeTokens(int count)
{
    QList<RWTokenObject> tokens;
    for (int index = 0; index < count; ++index)
        tokens.append(std::make_shared<Token>(u"Token %1"_s.arg(index)));
    return tokens;
}

struct TokenFieldFixture : ::testing::Test
{
    TokenFieldFixture()
    {
        area.setWidgetResizable(true);
        area.setWidget(field);
        area.resize(400, 60);
        field->setDelegate(&delegate);
        field->setObjectValue(tokens);
        area.show();
    }
    QPoint centreOf(int index) const
    {
        return field->items().at(index).itemRect().center().toPoint();
    }

    QScrollArea area;
    RWTokenField* field = new RWTokenField;
    RecordingTokenDelegate delegate;
    QList<RWTokenObject> tokens = makeTokens(5);
};

} // namespace

TEST(RWTokenField, TokensWrapIntoOverlappingRows)
{
    qreal height = 20;
    const QList<QRectF> rects = RWTokenField::placeTokens(
        {QSizeF(60, 18), QSizeF(60, 18), QSizeF(60, 18)}, 150, 20, height);
    // Tokens stand 2 apart: the second starts at 60 + 2 = 62 and ends at 122. A third beside it
    // would run from 124 to 184, past the width of 150, so it starts a new row. Rows are 20 high
    // but step by 19, from y 2 to y 21. The call changes height from 20 to 40.
    EXPECT_EQ(rects.at(0), QRectF(0, 2, 60, 18));
    EXPECT_EQ(rects.at(1), QRectF(62, 2, 60, 18));
    EXPECT_EQ(rects.at(2), QRectF(0, 21, 60, 18));
    EXPECT_EQ(height, 40);
}

TEST(RWTokenField, ScrollAreaFollowsTheRowsUpToMaxHeight)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    // Without a frame or scroll bars the area is as high as its viewport, so its height can be
    // compared directly with what the rows need.
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* field = new RWTokenField;
    area.setWidget(field);
    area.resize(150, 30);
    area.show();
    field->setDrivesScrollViewHeight(true);
    field->setObjectValue(makeTokens(40));
    const qreal needed = field->neededSize().height();
    EXPECT_GT(needed, 100);
    // The area gets 2 more than the rows need, rounded up: a need of 210.5 would give 213.
    EXPECT_EQ(area.height(), int(std::ceil(needed + 2)));

    field->setMaxHeight(40);
    field->setObjectValue(makeTokens(40));
    EXPECT_EQ(area.height(), 40);
    // A narrower field needs no fewer rows, and they already needed over 100, so it is the cap
    // that keeps the area at 40.
    area.resize(120, area.height());
    EXPECT_EQ(area.height(), 40) << "the relayout after a resize keeps the cap";
}

TEST(RWTokenField, EmptyFieldIsAsTallAsItsClipView)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* field = new RWTokenField;
    area.setWidget(field);
    area.resize(200, 120);
    area.show();
    field->setPlaceholderString(u"Drop files here"_s);
    field->setObjectValue({});
    EXPECT_GE(field->neededSize().height(), area.viewport()->height());
}

TEST_F(TokenFieldFixture, ShiftAndControlClicksExtendAndToggle)
{
    // With nothing selected, a Shift click extends from the first token, so a click on 3 selects 0
    // to 3.
    QTest::mouseClick(field, Qt::LeftButton, Qt::ShiftModifier, centreOf(3));
    EXPECT_EQ(field->selectedIndexes(), (std::set<int>{0, 1, 2, 3}));
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().bottomRight() - QPoint(2, 2));
    EXPECT_TRUE(field->selectedIndexes().empty());
    QTest::mouseClick(field, Qt::LeftButton, Qt::ShiftModifier, centreOf(0));
    EXPECT_EQ(field->selectedIndexes(), (std::set<int>{0}));
    // The first Control click adds token 2 and the second takes it away. Both count as changes,
    // which with the three clicks before them makes 5.
    QTest::mouseClick(field, Qt::LeftButton, Qt::ControlModifier, centreOf(2));
    QTest::mouseClick(field, Qt::LeftButton, Qt::ControlModifier, centreOf(2));
    EXPECT_EQ(field->selectedIndexes(), (std::set<int>{0}));
    EXPECT_EQ(delegate.selectionChanges, 5) << "the click beside the tokens counts too";
}

TEST_F(TokenFieldFixture, SmallMoveSelectsAndLargeMoveStartsTheDelegatesDrag)
{
    QTest::mousePress(field, Qt::LeftButton, {}, centreOf(1));
    // A move of 3 pixels still counts as a click, while the 6 pixels below start a drag; the limit
    // lies between them.
    QTest::mouseMove(field, centreOf(1) + QPoint(3, 0));
    QTest::mouseRelease(field, Qt::LeftButton, {}, centreOf(1) + QPoint(3, 0));
    EXPECT_EQ(field->selectedIndexes(), (std::set<int>{1}));
    EXPECT_EQ(delegate.drags, 0);

    QTest::mousePress(field, Qt::LeftButton, {}, centreOf(2));
    QTest::mouseMove(field, centreOf(2) + QPoint(0, 6));
    QTest::mouseRelease(field, Qt::LeftButton, {}, centreOf(2) + QPoint(0, 6));
    EXPECT_EQ(delegate.drags, 1);
    // The press on token 2 turned into a drag, so the selection stays on token 1.
    EXPECT_EQ(field->selectedIndexes(), (std::set<int>{1}));
}

TEST_F(TokenFieldFixture, DoubleClickSelectsTheTokenAndTellsTheDelegate)
{
    QTest::mouseDClick(field, Qt::LeftButton, {}, centreOf(4));
    EXPECT_EQ(delegate.doubleClicked, tokens.at(4));
    EXPECT_EQ(field->selectedIndexes(), (std::set<int>{4}));
}

TEST_F(TokenFieldFixture, KeysDeleteAddAndAreSwallowed)
{
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_TRUE(delegate.deleted.isEmpty()) << "nothing selected";
    QTest::mouseClick(field, Qt::LeftButton, {}, centreOf(1));
    QTest::mouseClick(field, Qt::LeftButton, Qt::ControlModifier, centreOf(3));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(delegate.deleted, (QList<RWTokenObject>{tokens.at(1), tokens.at(3)}));
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(delegate.additions, 2);

    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(field, &left);
    EXPECT_TRUE(left.isAccepted());
    // Qt passes an ignored key event on to the parents, so a letter that ends up not accepted was
    // taken neither by the field nor by the scroll area around it.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
    QApplication::sendEvent(field, &letter);
    EXPECT_FALSE(letter.isAccepted());
}

TEST_F(TokenFieldFixture, DropOfTheAcceptedTypeReachesTheDelegateAfterTheDrop)
{
    const QString type = u"velmora.attachmentPBoardType"_s;
    field->setAcceptedPBoardType(type);
    const QPointF where = field->rect().center();
    {
        QMimeData other;
        other.setText(u"plain"_s);
        QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &other, Qt::LeftButton, {});
        QApplication::sendEvent(field, &enter);
        EXPECT_FALSE(enter.isAccepted());
    }
    auto data = std::make_unique<QMimeData>();
    data->setData(type, "attachment 7");
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(field, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(where, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(field, &drop);
    data.reset(); // the platform's drop data is gone once the drop returned
    EXPECT_TRUE(drop.isAccepted());
    // The delegate is not called inside the drop event but later, from the event loop. By then the
    // mime data is deleted, so the field has to copy the bytes during the drop; draggedData()
    // still returns them afterwards.
    EXPECT_TRUE(delegate.dropped.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !delegate.dropped.isEmpty(); }, 1000));
    EXPECT_EQ(delegate.dropped, QList<QByteArray>{"attachment 7"});
    EXPECT_EQ(field->draggedData(), "attachment 7");
}

TEST_F(TokenFieldFixture, DragOutOffersTheFilesTheDelegateWroteIntoAPrivateFolder)
{
    EXPECT_EQ(field->promisedFilesMimeData(), nullptr) << "nothing selected";
    QTest::mouseClick(field, Qt::LeftButton, {}, centreOf(3));
    QTest::mouseClick(field, Qt::LeftButton, Qt::ControlModifier, centreOf(1));
    const std::unique_ptr<QMimeData> data = field->promisedFilesMimeData();
    ASSERT_NE(data, nullptr);
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls.at(0).fileName(), u"Attachment1.txt"_s);
    EXPECT_EQ(urls.at(1).fileName(), u"Attachment3.txt"_s);
    QFile written(urls.at(0).toLocalFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "contents");
    const QFileInfo folder(QFileInfo(written).absolutePath());
    EXPECT_TRUE(folder.fileName().startsWith(u"drag-"_s));
    // The path is private folder, then drag folder, then file; the read permission is checked on
    // the outer of the two folders.
    const QFileInfo privateFolder(folder.absolutePath());
    EXPECT_EQ(privateFolder.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0)
        << "other users cannot read the drag's files";

    // Both calls ask for the same indexes and so for the same file names; in a shared folder the
    // second would overwrite files the first is still offering.
    const std::unique_ptr<QMimeData> second = field->promisedFilesMimeData();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->urls().at(0), urls.at(0)) << "every drag writes into its own folder";

    // Tokens 1 and 3 are still selected, so it is the lack of a delegate that makes the result
    // null.
    field->setDelegate(nullptr);
    EXPECT_EQ(field->promisedFilesMimeData(), nullptr) << "without a delegate nothing is written";
}

TEST(RWTokenItem, CellSizeAddsPaddingArrowAndImage)
{
    RWTokenItem plain(std::make_shared<Token>(u"x"_s), 0);
    // The sizes fit a padding of 8 across and 1 down, rounded up: 30.2 + 8 = 38.2 gives 39. With a
    // menu the arrow adds 10 more: 30 + 8 + 10 = 48. The token's image is null and adds nothing.
    EXPECT_EQ(plain.cellSizeForTitleSize(QSizeF(30.2, 17)), QSizeF(39, 18));
    plain.setHasMenu(true);
    EXPECT_EQ(plain.cellSizeForTitleSize(QSizeF(30, 17)), QSizeF(48, 18));
    // The arrow is centred in height, 2 + (18 - 4) / 2 = 9, and its right edge at 50 lies 8 inside
    // the cell's, which is at 58.
    EXPECT_EQ(plain.buttonRectForBounds(QRectF(10, 2, 48, 18)), QRectF(44, 9, 6, 4));
}
