/*
 * Parses small attachment records and checks how the file entry is understood: an absolute path is
 * a link to a file elsewhere, a bare name is a file embedded in the package. A name that leads out
 * of the package leaves the item without a file.
 */
#include "fakeproject.h"

#include "model/vlmeetingattachmentitem.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(VLMeetingAttachmentItem, AbsolutePathsAreLinkedAndBareNamesEmbedded)
{
    FakeProject project;
    FakeAttachmentOwner meeting(&project, 12);

    VLMeetingAttachmentItem linked;
    linked.setMeeting(&meeting);
    ASSERT_TRUE(parseRecord("<Attachment><UID>3</UID><Title><![CDATA[Spec]]></Title>"
                            "<File>/Users/ann/Spec.doc</File></Attachment>",
                            linked));
    EXPECT_FALSE(linked.fileEmbedded());
    EXPECT_FALSE(linked.hasFile());
    EXPECT_EQ(linked.filePath(), u"/Users/ann/Spec.doc"_s);
    // The name joins the owner's number 12, the record's UID 3 and the extension of the linked
    // path, so Spec.doc is called Attachment12_3.doc while filePath keeps the original path.
    EXPECT_EQ(linked.fileName(), u"Attachment12_3.doc"_s);
    EXPECT_EQ(linked.fileExtension(), u"doc"_s);
    EXPECT_EQ(linked.xmlRepresentationWithIndentation({}),
              u"<Attachment>\r\n  <UID>3</UID>\r\n  <Title><![CDATA[Spec]]></Title>\r\n"
              "  <File>/Users/ann/Spec.doc</File>\r\n</Attachment>\r\n"_s);

    VLMeetingAttachmentItem embedded;
    ASSERT_TRUE(parseRecord("<Attachment><File>Attachment1_2.pdf</File></Attachment>", embedded));
    EXPECT_TRUE(embedded.fileEmbedded());
    EXPECT_TRUE(embedded.hasFile());
    EXPECT_EQ(embedded.fileName(), u"Attachment1_2.pdf"_s);
    EXPECT_EQ(embedded.fileExtension(), u"pdf"_s);
}

TEST(VLMeetingAttachmentItem, EmbeddedNamesOutsideThePackageAreIgnored)
{
    VLMeetingAttachmentItem item;
    ASSERT_TRUE(parseRecord("<Attachment><File>../../secret.txt</File></Attachment>", item));
    EXPECT_FALSE(item.hasFile());
    EXPECT_TRUE(item.fileName().isNull());
}
