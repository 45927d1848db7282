/*
 * Checks that an objective's title drives its edit title, and that both survive a copy and a trip
 * through the XML element.
 */
#include "fakeproject.h"

#include "model/vlmeetingobjective.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(VLMeetingObjective, TitleSetsEditTitleAndCopiesKeepIt)
{
    VLMeetingObjective objective;
    objective.setEditTitle(u"typing"_s);
    objective.setValueForKey(u"Decide"_s, u"title"_s);
    // Setting the title by key replaces text still being typed.
    EXPECT_EQ(objective.editTitle(), u"Decide"_s);

    objective.setType(VLMeetingObjective::NonObjective);
    const auto copy = objective.copy();
    EXPECT_EQ(copy->title(), u"Decide"_s);
    EXPECT_EQ(copy->editTitle(), u"Decide"_s);
    EXPECT_EQ(copy->type(), int(VLMeetingObjective::NonObjective));
    EXPECT_EQ(copy->typeString(), u"VLNoneObjective"_s);
    EXPECT_EQ(copy->localizedTypeString(), u"Non-Objective"_s);
    EXPECT_EQ(copy->typeImage().size(), QSize(16, 16));
    // The size alone would pass for either type's image, so the copy's image is also compared with
    // that of a new objective.
    EXPECT_NE(copy->typeImage(), VLMeetingObjective().typeImage());
}

TEST(VLMeetingObjective, XmlElementRoundTripAndNonZeroTypesReadAsNonObjective)
{
    VLMeetingObjective objective;
    objective.setTitle(u"Line 1\nLine <2>"_s);
    // Lines end in CR LF, but the title's own line feed and "<2>" stand unescaped inside the CDATA
    // section.
    EXPECT_EQ(
        objective.xmlRepresentationWithIndentation({}),
        u"<Objective>\r\n  <Type>0</Type>\r\n  <Title><![CDATA[Line 1\nLine <2>]]></Title>\r\n"
        "</Objective>\r\n"_s);

    VLMeetingObjective read;
    ASSERT_TRUE(parseRecord(objective.xmlData(), read));
    EXPECT_EQ(read.title(), objective.title());
    EXPECT_EQ(read.editTitle(), objective.title());
    EXPECT_EQ(read.type(), int(VLMeetingObjective::Objective));

    // A type of 7 reads as the non-objective, and a missing title stays null, not empty.
    VLMeetingObjective seven;
    ASSERT_TRUE(parseRecord("<Objective><Type>7</Type></Objective>", seven));
    EXPECT_EQ(seven.type(), int(VLMeetingObjective::NonObjective));
    EXPECT_TRUE(seven.title().isNull());
}
