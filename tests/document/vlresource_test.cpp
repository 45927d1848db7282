/*
 * Checks the names a resource derives from its title, first name, last name and company, the
 * sorting of resource lists by name, and the decoding of a resource's picture. The sorting tests
 * use the email as a tag: it is given the position in the unsorted list, so the order of resources
 * with equal names can be read off afterwards. compareName() is held against the sorted order as
 * well, since both have to agree on which names are equal.
 */
#include "document/vlresource.h"
#include "kit/kximage.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

VLResource person(const QString& title, const QString& first, const QString& last,
                  const QString& company)
{
    VLResource resource;
    resource.title = title;
    resource.firstName = first;
    resource.lastName = last;
    resource.company = company;
    return resource;
}

QStringList sortNames(const QList<VLResource>& resources)
{
    QStringList names;
    for (const VLResource& resource : resources)
        names.append(resource.sortName() + u'/' + resource.email);
    return names;
}

} // namespace

TEST(VLResource, DerivedNamesSkipBlankPartsAndFallBackToTheCompany)
{
    // The expected sort name serves for sortName(), lastFirstName() and the last-first order
    // alike. A title counts for the display name but not for the others: with only "Dr." and
    // "Acme" the display name is "Dr.", while the rest fall back to "Acme".
    struct Case
    {
        VLResource resource;
        QString display, sort, firstLast;
    };
    const QString blank = u" \t\r\n"_s;
    const Case cases[] = {
        {person(u"Dr."_s, u"Ana"_s, u"Lind"_s, u"Acme"_s), u"Dr. Ana Lind"_s, u"Lind Ana"_s,
         u"Ana Lind"_s},
        {person(blank, u"Ana"_s, QString(), u"Acme"_s), u"Ana"_s, u"Ana"_s, u"Ana"_s},
        {person(u"Dr."_s, blank, u"Lind"_s, QString()), u"Dr. Lind"_s, u"Lind"_s, u"Lind"_s},
        {person(u"Dr."_s, QString(), QString(), u"Acme"_s), u"Dr."_s, u"Acme"_s, u"Acme"_s},
        {person(QString(), blank, blank, u"Acme"_s), u"Acme"_s, u"Acme"_s, u"Acme"_s},
        {person(QString(), QString(), QString(), blank), u""_s, u""_s, u""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display.toStdString());
        EXPECT_EQ(c.resource.displayName(), c.display);
        EXPECT_EQ(c.resource.sortName(), c.sort);
        EXPECT_EQ(c.resource.lastFirstName(), c.sort);
        EXPECT_EQ(c.resource.firstLastName(), c.firstLast);
        EXPECT_EQ(c.resource.sortingName(VLResource::NameOrder::LastFirst), c.sort);
        EXPECT_EQ(c.resource.sortingName(VLResource::NameOrder::FirstLast), c.firstLast);
    }
}

TEST(VLResource, SortsByTheLocalesRulesWithoutRegardToCaseAndKeepsEqualNamesInOrder)
{
    QList<VLResource> resources;
    // Neither accent nor case separates names at first: "Émile" comes before "Eva" because m
    // precedes v, and the three entries for berg stay in the order 2, 4, 6.
    const std::pair<QString, QString> names[] = {{u"Eva"_s, u"1"_s},   {u"berg"_s, u"2"_s},
                                                 {u"Émile"_s, u"3"_s}, {u"Berg"_s, u"4"_s},
                                                 {u"adler"_s, u"5"_s}, {u"berg"_s, u"6"_s}};
    for (const auto& [last, email] : names) {
        VLResource resource;
        resource.lastName = last;
        resource.email = email;
        resources.append(resource);
    }
    VLResource::sortByName(resources);
    EXPECT_EQ(sortNames(resources), (QStringList{u"adler/5"_s, u"berg/2"_s, u"Berg/4"_s,
                                                 u"berg/6"_s, u"Émile/3"_s, u"Eva/1"_s}));
    EXPECT_LT(resources.at(0).compareName(resources.at(1)), 0);
    EXPECT_EQ(resources.at(1).compareName(resources.at(2)), 0);
    EXPECT_GT(resources.at(5).compareName(resources.at(4)), 0);
}

// A long list has its keys made in stretches side by side; every candidate must come out once,
// in order, equal names in their first order also across the stretches' borders.
TEST(VLResource, LongListSortsAsItsPairsCompareAndKeepsEqualNamesInOrder)
{
    constexpr int count = 50000;
    QList<VLResource> resources;
    // Multiplying by 7919 modulo 397 gives 397 different numbers, each about 126 times, scattered
    // over the list. Odd and even positions differ in the case of the first letter, so equal names
    // also come in two spellings. The product stays below 400 million and fits an int.
    for (int i = 0; i < count; ++i) {
        VLResource resource;
        // A few hundred names, each many times, spread over the whole list.
        resource.lastName = (i % 2 ? u"Name %1"_s : u"name %1"_s).arg((i * 7919) % 397);
        resource.email = QString::number(i);
        resources.append(resource);
    }
    VLResource::sortByName(resources);
    ASSERT_EQ(resources.size(), count);
    // Together with the size check, no position seen twice means that none was lost either.
    QList<bool> seen(count, false);
    for (qsizetype i = 0; i < count; ++i) {
        const int original = resources.at(i).email.toInt();
        ASSERT_FALSE(seen[original]) << original;
        seen[original] = true;
        if (i == 0)
            continue;
        const int order = resources.at(i - 1).compareName(resources.at(i));
        ASSERT_LE(order, 0) << i;
        if (order == 0) {
            ASSERT_LT(resources.at(i - 1).email.toInt(), original) << i;
        }
    }
}

// A name of a million characters would cost a million characters' sorting, however many
// candidates share it; names sort by their first characters only.
TEST(VLResource, NamesAgreeingInTheirFirstCharactersKeepTheirOrder)
{
    // The last letter of the long names lies just past the part that sorts, so b stays before a.
    // For people 2 and 3 the last name comes first in the sort name, which pushes their z and y
    // even further out.
    const QString head(VLResource::sortedNameLength, u'm');
    const VLResource people[] = {
        person(QString(), QString(), head + u'b', QString()),
        person(QString(), QString(), head + u'a', QString()),
        person(QString(), head + u'z', u"lind"_s, QString()),
        person(QString(), head + u'y', u"Lind"_s, QString()),
        person(QString(), QString(), QString(), u"Acme "_s + head + u'b'),
        person(QString(), QString(), QString(), u"Acme "_s + head + u'a'),
        person(QString(), QString(), u"Adler"_s, QString()),
    };
    QList<VLResource> resources;
    for (qsizetype i = 0; i < qsizetype(std::size(people)); ++i) {
        resources.append(people[i]);
        resources.last().email = QString::number(i);
    }
    VLResource::sortByName(resources);
    QStringList order;
    for (const VLResource& resource : std::as_const(resources))
        order << resource.email;
    EXPECT_EQ(order, (QStringList{u"4"_s, u"5"_s, u"6"_s, u"2"_s, u"3"_s, u"0"_s, u"1"_s}));
    EXPECT_EQ(people[0].compareName(people[1]), 0);
    EXPECT_EQ(people[2].compareName(people[3]), 0);
    // A difference within the first characters still decides: m sorts before n.
    EXPECT_LT(people[1].compareName(person(QString(), QString(), u"n"_s, QString())), 0);
}

TEST(VLResource, PictureIsDecodedOnlyWhenItIsAnImage)
{
    QImage red(6, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    VLResource resource;
    EXPECT_TRUE(resource.image().isNull());
    resource.picture = kx::pngData(red);
    EXPECT_EQ(resource.image().size(), QSize(6, 4));
    EXPECT_EQ(resource.image().pixelColor(0, 0), QColor(Qt::red));
    // Bytes that are no image give a null image, just as an empty picture does.
    resource.picture = "not a picture at all";
    EXPECT_TRUE(resource.image().isNull());
}

TEST(VLResource, PictureBeyondThePixelLimitIsNotDecoded)
{
    // 36 million grey pixels: more than the limit, though few enough bytes that the image
    // reader's own allocation limit would let them through.
    QImage grey(6000, 6000, QImage::Format_Grayscale8);
    grey.fill(128);
    VLResource resource;
    resource.picture = kx::pngData(grey);
    // An empty picture would give a null image too, and the test would then pass without reaching
    // the limit.
    ASSERT_FALSE(resource.picture.isEmpty());
    EXPECT_TRUE(resource.image().isNull());
}
