/*
 * Tests small helpers for lists and maps: finding the key of a value, binary search, and moving,
 * picking or inserting several elements by index. Each case starts from a short literal and
 * compares the complete result, so order counts too.
 */
#include "kit/kxcollections.h"

#include <QMap>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(KXCollections, ContainsObjectAnswersTheKeyOfAValue)
{
    const QVariantMap map{{u"a"_s, 1}, {u"b"_s, 2}, {u"c"_s, 2}};
    // Two keys hold 2; the map iterates in key order, so the first one, b, is the answer.
    EXPECT_EQ(kx::containsObject(map, QVariant(2)), u"b"_s);
    EXPECT_EQ(kx::containsObject(map, QVariant(3)), std::nullopt);
}

TEST(KXCollections, BinarySearchAnswersTheIndexOrTheComplementOfTheInsertionPoint)
{
    const QList<int> list{1, 3, 7};
    EXPECT_EQ(kx::binarySearch(list, 3), 1);
    // A missing 5 belongs at index 2, reported as ~2 = -3. The complement is negative even for
    // index 0, so it can't be mistaken for a hit.
    EXPECT_EQ(kx::binarySearch(list, 5), ~2);
    EXPECT_EQ(kx::binarySearch(list, 9), ~3);
    EXPECT_EQ(kx::binarySearch(list, 0), ~0);
    EXPECT_EQ(kx::binarySearch(QList<int>(), 4), -1);
    const QList<int> descending{7, 3, 1};
    // The comparator has to match the order in which the list is sorted.
    EXPECT_EQ(kx::binarySearch(descending, 3, std::greater<>()), 1);
}

TEST(KXCollections, MovingAndPickingByIndexes)
{
    const QStringList abcd{u"a"_s, u"b"_s, u"c"_s, u"d"_s};

    QStringList list = abcd;
    // The target counts positions before the move: 3 means in front of d, and 4 in a list of four
    // means the end.
    kx::moveObjectsAtIndexesToIndex(list, {0, 1}, 3);
    EXPECT_EQ(list, (QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s}));

    list = abcd;
    // The moved elements keep their order in the list, not the order of the given indexes.
    kx::moveObjectsAtIndexesToIndex(list, {3, 1}, 0);
    EXPECT_EQ(list, (QStringList{u"b"_s, u"d"_s, u"a"_s, u"c"_s}));

    list = abcd;
    kx::moveObjectsAtIndexesToIndex(list, {0, 2}, 4);
    EXPECT_EQ(list, (QStringList{u"b"_s, u"d"_s, u"a"_s, u"c"_s}));

    // Index 9 is out of range and ignored, the repeated 0 counts once, and the result follows list
    // order.
    EXPECT_EQ(kx::subArrayWithObjectsAtIndexes(abcd, {3, 0, 9, 0}), (QStringList{u"a"_s, u"d"_s}));

    list = abcd;
    kx::insertObjectsFromArrayAtIndex(list, QStringList{u"x"_s, u"y"_s}, 1);
    EXPECT_EQ(list, (QStringList{u"a"_s, u"x"_s, u"y"_s, u"b"_s, u"c"_s, u"d"_s}));
}
