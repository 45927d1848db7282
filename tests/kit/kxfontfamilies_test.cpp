/*
 * Checks that a font family counts as available when it is installed or when a substitute is
 * registered for it. The results depend on DejaVu Sans being installed and on the start-up
 * substitution having run.
 */
#include "kit/kxfontfamilies.h"

#include <QFont>
#include <QFontInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct FamilyCase
{
    QString family;
    bool available;
};

class FontFamilyAvailability : public ::testing::TestWithParam<FamilyCase>
{};

TEST_P(FontFamilyAvailability, CountsInstalledAndSubstitutedFamilies)
{
    EXPECT_EQ(kx::isFontFamilyAvailable(GetParam().family), GetParam().available);
}

INSTANTIATE_TEST_SUITE_P(Families, FontFamilyAvailability,
                         ::testing::Values(FamilyCase{u"DejaVu Sans"_s, true},
                                           FamilyCase{u"Helvetica Neue"_s, true},
                                           FamilyCase{u"No Such Family Here"_s, false}));

TEST(FontFamilies, HelveticaNeueIsShownInDejaVuSans)
{
    // The start-up services ran in the test main; a second call adds nothing.
    kx::substituteMissingFontFamilies();
    const QStringList standIns = QFont::substitutes(u"Helvetica Neue"_s);
    // Stops the test here if the list is empty, since first() needs an element.
    ASSERT_EQ(standIns.size(), 1);
    EXPECT_EQ(standIns.first().compare(u"DejaVu Sans"_s, Qt::CaseInsensitive), 0);
    // QFont would return the name it was asked for; QFontInfo tells which family is really used.
    EXPECT_EQ(QFontInfo(QFont(u"Helvetica Neue"_s)).family(), u"DejaVu Sans"_s);
}

} // namespace
