/*
 * Looks up texts by table and key, and checks that an unknown key or an unknown table gives back
 * the key itself.
 */
#include "kit/strings.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(Strings, LooksUpTextsAndShowsMissingKeysAsThemselves)
{
    EXPECT_EQ(Strings::text(u"LocalizeableStrings"_s, u"UnFinishedTaksWarningButtonWaitTitle"_s),
              u"Wait"_s);
    EXPECT_FALSE(Strings::contains(u"LocalizeableStrings"_s, u"NoSuchKey"_s));
    EXPECT_EQ(Strings::text(u"LocalizeableStrings"_s, u"NoSuchKey"_s), u"NoSuchKey"_s);
    EXPECT_EQ(Strings::text(u"NoSuchTable"_s, u"Key"_s), u"Key"_s);
}
