/*
 * Checks how meeting types get unique names within their project and how they are written to and
 * read from XML. Names set by key are numbered when another type has them, while names read from a
 * file are taken as they are.
 */
#include "fakeproject.h"

#include "kit/strings.h"
#include "model/vlmeetingtype.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class VLMeetingTypeTest : public testing::Test
{
protected:
    std::shared_ptr<VLMeetingType> addType(const QString& name)
    {
        auto type = std::make_shared<VLMeetingType>();
        type->setProject(&project);
        // The UID is the count before appending plus one, so the first type gets 1.
        type->setUid(quint64(project.meetingTypes.size() + 1));
        type->setName(name);
        project.meetingTypes.append(type);
        return type;
    }

    FakeProject project;
};

} // namespace

TEST_F(VLMeetingTypeTest, EmptyNamesGetTheDefaultNameNumberedWhenTaken)
{
    const QString defaultName = Strings::text(u"LocalizeableStrings"_s, u"DefaultMeetingType"_s);
    // If the table gave back the key itself, the comparisons below would prove nothing about the
    // default text.
    ASSERT_NE(defaultName, u"DefaultMeetingType"_s);
    // This type is never added to the project, so only the names added below count as taken.
    VLMeetingType proposed;
    proposed.setProject(&project);

    EXPECT_EQ(proposed.makeDisplayName(u" "_s), defaultName);
    addType(defaultName);
    EXPECT_EQ(proposed.makeDisplayName({}), defaultName + u" 2"_s);
    addType(defaultName + u" 2"_s);
    EXPECT_EQ(proposed.makeDisplayName({}), defaultName + u" 3"_s);
}

TEST_F(VLMeetingTypeTest, RenamingComparesWithoutCaseAndLeavesItselfOut)
{
    addType(u"Review"_s);
    auto weekly = addType(u"Weekly"_s);

    weekly->setValueForKey(u"REVIEW"_s, u"name"_s);
    EXPECT_EQ(weekly->name(), u"REVIEW 2"_s);

    // This differs only in case from the type's own name "REVIEW 2". Were the type compared with
    // itself, it would get a number.
    weekly->setValueForKey(u"review 2"_s, u"name"_s);
    EXPECT_EQ(weekly->name(), u"review 2"_s);

    // "%1" is also a placeholder of QString::arg, so the number must be appended as text and not
    // filled into the name.
    addType(u"100% %1"_s);
    weekly->setValueForKey(u"100% %1"_s, u"name"_s);
    EXPECT_EQ(weekly->valueForKey(u"name"_s), QVariant(u"100% %1 2"_s));
}

TEST_F(VLMeetingTypeTest, XmlElementRoundTrip)
{
    auto type = addType(u"Jour & fixe"_s);
    type->setUid(12);
    EXPECT_EQ(type->xmlRepresentationWithIndentation(u"  "_s),
              u"  <MeetingType>\r\n    <UID>12</UID>\r\n    <Name>Jour &amp; fixe</Name>\r\n"
              "  </MeetingType>\r\n"_s);

    // Reading takes the name as written, even when another type has it.
    VLMeetingType read;
    read.setProject(&project);
    ASSERT_TRUE(parseRecord(type->xmlData(), read));
    EXPECT_EQ(read.uid(), 12u);
    EXPECT_EQ(read.name(), u"Jour & fixe"_s);

    // An empty name leaves out its element, while a UID of 0 is still written.
    VLMeetingType unnamed;
    EXPECT_EQ(unnamed.xmlRepresentationWithIndentation({}),
              u"<MeetingType>\r\n  <UID>0</UID>\r\n</MeetingType>\r\n"_s);
}
