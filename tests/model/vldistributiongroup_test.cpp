/*
 * Checks how a distribution group is written and read as XML and put on the clipboard. Members are
 * stored as participant uids and looked up in the project during reading, so the project must be
 * set and filled beforehand.
 */
#include "fakeproject.h"

#include "model/vldistributiongroup.h"

#include <QMimeData>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Makes a participant that has just a uid, which is all the lookup needs.
std::shared_ptr<VLParticipant> participant(quint64 uid)
{
    auto p = std::make_shared<VLParticipant>();
    p->setUid(uid);
    return p;
}

} // namespace

TEST(VLDistributionGroup, XmlElementResolvesKnownMembersInOrder)
{
    FakeProject project;
    project.participants = {participant(4), participant(9)};
    VLDistributionGroup group;
    group.setUid(2);
    group.setName(u"Board"_s);
    // The order is the reverse of the project's, so the test can tell the group's own order from
    // the project's.
    group.participants() = {project.participants[1], project.participants[0]};
    EXPECT_EQ(group.xmlRepresentationWithIndentation({}),
              u"<DistributionGroup>\r\n  <UID>2</UID>\r\n  <Name>Board</Name>\r\n"
              "  <ParticipantUID>9</ParticipantUID>\r\n  <ParticipantUID>4</ParticipantUID>\r\n"
              "</DistributionGroup>\r\n"_s);
    EXPECT_EQ(group.fileName(), u"group2"_s);

    VLDistributionGroup read;
    read.setProject(&project);
    // Set beforehand so that the false below proves that reading resets the flag.
    read.setChanged(true);
    // Uid 77 belongs to nobody in the project and is skipped without failing the read. The blanks
    // around 4 are ignored.
    ASSERT_TRUE(parseRecord("<DistributionGroup><UID>2</UID><Name>Board</Name>"
                            "<ParticipantUID>9</ParticipantUID><ParticipantUID>77</ParticipantUID>"
                            "<ParticipantUID> 4 </ParticipantUID></DistributionGroup>",
                            read));
    ASSERT_EQ(read.participants().size(), 2);
    EXPECT_EQ(read.participants()[0], project.participants[1]);
    EXPECT_EQ(read.participants()[1], project.participants[0]);
    EXPECT_FALSE(read.changed());

    QMimeData data;
    read.writeToMimeData(data);
    // The clipboard carries the group's uid as text, not its members.
    EXPECT_EQ(data.data(u"velmora.distributionGroupPBoardType"_s), QByteArray("2"));
}

TEST(VLDistributionGroup, GroupReadBeforeItsParticipantsHasNoMembers)
{
    FakeProject project;
    VLDistributionGroup read;
    read.setProject(&project);
    ASSERT_TRUE(parseRecord(
        "<DistributionGroup><ParticipantUID>1</ParticipantUID></DistributionGroup>", read));
    EXPECT_TRUE(read.participants().isEmpty());
}
