/*
 * Drives the shared send mail sheet and the meeting mail host over a real window. The fixture
 * fills a document with participants and writes a one-page PDF, which the sheet gets together with
 * a list of recipients. The tests then type addresses and press buttons by their text. The end of
 * a sheet comes back through a callback: a return code and the recipients in the first test, the
 * call of the send function in the second. The sheet is one shared object, so both tests work on
 * the same instance, also when the host opens it.
 */
#include "app/meetingmailhost.h"
#include "app/vlsendmailpanelcontroller.h"
#include "controls/vlpdfpreviewview.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "model/vlparticipant.h"

#include <QCompleter>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class SendMailPanelTest : public ::testing::Test
{
protected:
    SendMailPanelTest()
    {
        // Mixed case and an empty address are there for the completion test: a match must ignore
        // case yet keep the participant's own spelling.
        const QStringList addresses{u"Anna@Example.org"_s, u""_s, u"andreas@example.org"_s,
                                    u"bob@example.org"_s};
        for (const QString& address : addresses) {
            auto participant = std::make_shared<VLParticipant>();
            participant->setEmail(address);
            participant->setUid(project().nextParticipantId());
            project().insertParticipant(participant);
        }
        // The painter goes out of scope before the writer, which ends the page and completes the
        // PDF before a test opens it.
        QPdfWriter writer(pdf());
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), u"Invitation"_s);
        window.resize(640, 520);
        window.show();
    }

    VLProject& project() { return *document.project(); }
    QString pdf() const { return folder.filePath(u"Invitation.pdf"_s); }
    void begin(const QStringList& recipients)
    {
        // Does not block: the test goes on while the sheet is shown. The recipients are read
        // inside the callback, at the moment the sheet ends.
        sheet.beginSheetModalForWindow(&window, project(), QUrl::fromLocalFile(pdf()), recipients,
                                       [this](int code) {
                                           returnCodes << code;
                                           sentTo = sheet.recipients();
                                       });
    }
    void click(const QString& title)
    {
        // Finds buttons by their exact text. If none matches, nothing is pressed, and the test
        // sees it only by the missing result.
        for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
            if (button->text() == title)
                button->click();
        }
    }

    QTemporaryDir folder;
    VLDocument document;
    QWidget window;
    VLSendMailPanelController& sheet = VLSendMailPanelController::sharedController();
    QList<int> returnCodes;
    QStringList sentTo;
};

} // namespace

TEST_F(SendMailPanelTest, ShowsThePdfAndTheHandedInAddressesAndKeepsOnlyValidTypedOnes)
{
    // Handed-in addresses are taken as they are, even one that is no address; only typed text is
    // checked.
    begin({u"not an address"_s, u"ben@example.org"_s});
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.previewView().pageCount(), 1);
    EXPECT_EQ(sheet.recipients(), (QStringList{u"not an address"_s, u"ben@example.org"_s}));

    // The field completes the participants' addresses that begin with the typed text.
    const auto completions = [&](const QString& prefix) {
        QCompleter* completer = sheet.recipientEditor().completer();
        completer->setCompletionPrefix(prefix);
        QStringList found;
        // setCurrentRow returns false past the last match, which ends the loop.
        for (int row = 0; completer->setCurrentRow(row); ++row)
            found << completer->currentCompletion();
        return found;
    };
    EXPECT_EQ(completions(u"an"_s), (QStringList{u"Anna@Example.org"_s, u"andreas@example.org"_s}));
    EXPECT_EQ(completions(u"x"_s), QStringList());

    QTest::keyClicks(&sheet.recipientEditor(), u"a@b;cleo@example.org;dora"_s);
    EXPECT_EQ(sheet.recipientEditor().text(), u"dora"_s);
    sheet.addTypedText(u"eva@example.org\nfritz@x\n"_s);
    EXPECT_EQ(sheet.recipients(), (QStringList{u"not an address"_s, u"ben@example.org"_s,
                                               u"cleo@example.org"_s, u"eva@example.org"_s}));

    click(u"Send"_s);
    // One code in the list also shows that the callback ran once, and within the click.
    EXPECT_EQ(returnCodes, QList<int>{VLSendMailPanelController::Sent});
    EXPECT_EQ(sentTo.size(), 4);
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(SendMailPanelTest, CancelledOrEmptiedSheetsSendNothing)
{
    QList<QStringList> sent;
    const auto send = [&sent](const QStringList& recipients) {
        sent << recipients;
    };
    struct Case
    {
        QStringList recipients;
        QString button;
        bool sends;
    };
    // The last case shows that the same path does send when there is a recipient and Send is
    // pressed, so the two negative cases mean something.
    const Case cases[] = {
        {{u"ben@example.org"_s}, u"Cancel"_s, false},
        {{}, u"Send"_s, false},
        {{u"ben@example.org"_s}, u"Send"_s, true},
    };
    for (const Case& c : cases) {
        sent.clear();
        ApplicationMeetingMailHost::shared().showSendSheet(document, pdf(), c.recipients, send);
        click(c.button);
        EXPECT_EQ(!sent.isEmpty(), c.sends) << c.button.toStdString();
    }
}
