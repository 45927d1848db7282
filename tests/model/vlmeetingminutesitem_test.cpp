/*
 * Parses small meeting-minutes elements and checks the title that an item derives from its stored
 * file name, or from its identifier and index. The expected titles come from the same string
 * table, so the test pins the choice of text and argument, not the wording.
 */
#include "fakeproject.h"

#include "kit/strings.h"
#include "model/vlmeetingminutesitem.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(VLMeetingMinutesItem, TitleIsRebuiltFromTheStoredForm)
{
    const QString table = u"LocalizeableStrings"_s;
    struct Case
    {
        QByteArray children;
        QString title;
    };
    // Index 0 fills the complete title with an empty text and index 4 with "1". Another identifier
    // takes the partial title with the index itself, so 3 stays 3.
    const Case cases[] = {
        {"<FileName> Minutes 1.pdf </FileName>", u"Meeting Minutes"_s},
        {"<Identifier>MeetingMinutesTitleComplete</Identifier><TitleIndex>0</TitleIndex>",
         Strings::text(table, u"MeetingMinutesTitleComplete"_s).arg(u""_s)},
        {"<Identifier>MeetingMinutesTitleComplete</Identifier><TitleIndex>4</TitleIndex>",
         Strings::text(table, u"MeetingMinutesTitleComplete"_s).arg(u"1"_s)},
        {"<Identifier>Other</Identifier><TitleIndex>3</TitleIndex>",
         Strings::text(table, u"MeetingMinutesTitlePartial"_s).arg(3)},
    };
    for (const Case& c : cases) {
        VLMeetingMinutesItem item;
        ASSERT_TRUE(parseRecord("<MeetingMinute>" + c.children + "</MeetingMinute>", item));
        EXPECT_EQ(item.title(), c.title) << c.children.constData();
    }
    // The file name keeps its outer spaces, and reading it sets no path.
    VLMeetingMinutesItem item;
    ASSERT_TRUE(parseRecord("<MeetingMinute><FileName> Minutes 1.pdf </FileName>"
                            "<Participants>x</Participants></MeetingMinute>",
                            item));
    EXPECT_EQ(item.fileName(), u" Minutes 1.pdf "_s);
    EXPECT_TRUE(item.filePath().isNull());
}
