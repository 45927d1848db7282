/*
 * Checks which text a KXError shows, depending on the entries it was given, and how report hands
 * an error to a caller.
 */
#include "kit/kxerror.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(KXError, DescriptionFallsBackOnReasonThenDomainAndCode)
{
    const KXError described(u"VelmoraErrorDomain"_s, 2,
                            {{KXError::localizedDescriptionKey, u"Cannot open."_s},
                             {KXError::localizedFailureReasonKey, u"Corrupt."_s}});
    EXPECT_EQ(described.localizedDescription(), u"Cannot open."_s);
    EXPECT_EQ(described.localizedFailureReason(), u"Corrupt."_s);

    const KXError withReason(u"VelmoraErrorDomain"_s, 2,
                             {{KXError::localizedFailureReasonKey, u"Corrupt."_s}});
    // With no description, a general sentence is followed by the reason; with no reason either,
    // domain and code take its place in brackets.
    EXPECT_EQ(withReason.localizedDescription(),
              u"The operation could not be completed. Corrupt."_s);

    const KXError bare(u"falkenrod.ZlibErrorDomain"_s, 1);
    EXPECT_EQ(bare.localizedDescription(),
              u"The operation could not be completed. (falkenrod.ZlibErrorDomain error 1.)"_s);
    // An error without entries is still an error; the default-constructed one stands for none.
    EXPECT_FALSE(bare.isNull());
    EXPECT_TRUE(KXError().isNull());
}

TEST(KXError, ReportFillsOnlyAnOutParameterThatWasGiven)
{
    KXError out;
    KXError::report(&out, KXError(u"D"_s, 7));
    EXPECT_EQ(out.code(), 7);
    // A caller that does not want the error passes nullptr; the call then has to return without
    // writing.
    KXError::report(nullptr, KXError(u"D"_s, 8));
}
