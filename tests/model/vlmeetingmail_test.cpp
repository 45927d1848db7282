/*
 * Checks who receives a meeting's mail and what its body looks like. The fixture gives
 * participants 1 and 2 addresses and makes participant 1 the project's author; the tests then
 * compare the recipient list with the exclude setting off and on, and the body's text, fonts and
 * HTML.
 */
#include "meetingfixture.h"

#include "kit/defaults.h"
#include "model/vlparticipant.h"

#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

class MeetingMailTest : public MeetingTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines below use the project's
        // participants.
        MeetingTest::SetUp();
        project.participantWithUID(1)->setEmail(u"berger@example.org"_s);
        project.participantWithUID(2)->setEmail(u"adler@example.org"_s);
        project.projectAuthor = project.participantWithUID(1);
    }
};

} // namespace

TEST_F(MeetingMailTest, RecipientsLeaveOutBlankAddressesAndTheAuthorOnlyWhenAsked)
{
    auto blank = std::make_shared<VLParticipant>();
    blank->setEmail(u" \t"_s);
    project.participants.append(blank);
    const std::shared_ptr<VLMeeting> meeting = newMeeting();
    invite(*meeting, 1);
    invite(*meeting, 2);
    meeting->participants().append(std::make_shared<VLMeetingParticipant>());
    meeting->participants().last()->setParticipant(blank);
    // Participant 2 is invited a second time on purpose: the list keeps both addresses, in the
    // order of the invitations.
    invite(*meeting, 2);

    struct Case
    {
        bool excludeAuthor;
        QStringList recipients;
    };
    const Case cases[] = {
        {false, {u"berger@example.org"_s, u"adler@example.org"_s, u"adler@example.org"_s}},
        {true, {u"adler@example.org"_s, u"adler@example.org"_s}},
    };
    for (const Case& c : cases) {
        // The same meeting is asked again after the setting changes, so recipients must read it at
        // each call and not keep an earlier result.
        Defaults::shared().setValue(u"KXDefaultExcludeAuthorWhenSendingMails"_s, c.excludeAuthor);
        EXPECT_EQ(meeting->recipients(), c.recipients) << "exclude author " << c.excludeAuthor;
    }
}

TEST_F(MeetingMailTest, TheBodyHasItsEightRunsWithTheirFonts)
{
    const std::shared_ptr<VLMeeting> meeting = newMeeting();
    meeting->setLocation(u"Room <4> & \"Hall\""_s);
    const std::unique_ptr<QTextDocument> body = meeting->mailBodyWithTitle(u"Review, Invitation"_s);

    EXPECT_EQ(body->toPlainText(), u"Review, Invitation\n\nAuthor:\nBerger\n\nDate:\n"
                                   "16/06/2026 09:00\n\nLocation:\nRoom <4> & \"Hall\"\n\n\n"
                                   "Sent with Velmora\n\n"_s);
    // Each run's first character carries its font: family, size and weight.
    struct Run
    {
        QString start;
        bool arial;
        qreal size;
        bool bold;
    };
    const Run runs[] = {
        {u"Review, Invitation"_s, true, 16, true},
        {u"Author:"_s, true, 14, true},
        {u"Berger"_s, true, 14, false},
        {u"Date:"_s, false, 14, true},
        {u"16/06/2026"_s, false, 14, false},
        {u"Location:"_s, false, 14, true},
        {u"Room"_s, false, 14, false},
        {u"Sent with"_s, false, 14, false},
    };
    for (const Run& run : runs) {
        QTextCursor cursor(body.get());
        // A cursor reports the format of the character before it, so it is placed one past the
        // start of the run. For the title, found at 0, that is position 1.
        cursor.setPosition(body->toPlainText().indexOf(run.start) + 1);
        const QTextCharFormat format = cursor.charFormat();
        // Only the title and the two author runs name Arial; the others must not.
        EXPECT_EQ(format.fontFamilies().toStringList().contains(u"Arial"_s), run.arial)
            << run.start.toStdString();
        EXPECT_EQ(format.fontPointSize(), run.size) << run.start.toStdString();
        EXPECT_EQ(format.fontWeight() == QFont::Bold, run.bold) << run.start.toStdString();
    }
    const QString html = body->toHtml();
    EXPECT_TRUE(html.contains(u"Arial"_s));
    // The location is typed by the user, so its <, >, & and quotes have to reach the HTML as
    // entities and not as markup.
    EXPECT_TRUE(html.contains(u"Room &lt;4&gt; &amp; &quot;Hall&quot;"_s));
}
