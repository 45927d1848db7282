/*
 * Works the feedback popover through its widgets with simulated clicks, keys and drops, then looks
 * at what lands in the task list and, for a sent support request, at the form the local web server
 * received. The fixture supplies a visible window with a button, its own task list and helpers;
 * open() shows the popover for one feedback type. Because the controller is shared by the whole
 * process, the fixture deletes it after each test, so that fields and attachments do not carry
 * over into the next.
 */
#include "app/feedback/feedbackkind.h"
#include "app/feedback/vlfeedbacktask.h"
#include "app/feedbackui/vlfeedbackattachmentitem.h"
#include "app/feedbackui/vlfeedbackpopovercontroller.h"
#include "app/tasks/vltasklist.h"
#include "feedbacktestsupport.h"
#include "kit/strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString popoverText(const QString& key)
{
    return Strings::text(u"VLFeedbackPopoverStrings"_s, key);
}

// A window with a feedback button, under which the popover opens.
class FeedbackPopoverTest : public FeedbackTest
{
protected:
    // The window is shown before a popover opens, since the screenshot is checked against its
    // size. Adding the button to the layout makes the window its parent, so m_button needs no
    // delete.
    FeedbackPopoverTest()
    {
        m_window.setGeometry(100, 100, 600, 400);
        auto* column = new QVBoxLayout(&m_window);
        m_button = new QPushButton(u"Feedback"_s);
        column->addWidget(m_button);
        column->addStretch();
        m_window.show();
    }

    // Runs while the window, the button and the task list still exist, since members go after this
    // body. Objects released with deleteLater() would otherwise wait for an event loop that may
    // not run again; the null receiver makes the call cover all objects.
    ~FeedbackPopoverTest() override
    {
        delete VLFeedbackPopoverController::sharedFeedbackController();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns the shared controller, so a second call while the popover is shown yields the same
    // object with its form reset. EXPECT stands here because an ASSERT needs a function that
    // returns void.
    VLFeedbackPopoverController& open(qint32 type)
    {
        VLFeedbackPopoverController::showForButton(m_button, type, tasks);
        VLFeedbackPopoverController* controller =
            VLFeedbackPopoverController::sharedFeedbackController();
        EXPECT_NE(controller, nullptr);
        EXPECT_TRUE(controller->popoverVisible());
        // Closing at once, not after a fade.
        controller->popover()->setAnimates(false);
        return *controller;
    }

    // Reads the titles off the token field rather than the controller's attachment list, so a test
    // can check that the two agree.
    static QStringList tokenTitles(const VLFeedbackPopoverController& controller)
    {
        QStringList titles;
        for (const RWTokenItem& item : controller.attachmentsField()->items())
            titles << item.title();
        return titles;
    }

    // A click on the box's indicator, which a wide box does not have in its middle.
    static void clickBox(QCheckBox* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    static void typeInto(QWidget* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    VLTaskList tasks;
    QWidget m_window;
    QPushButton* m_button;
};

// Changes one input at a time, so that each disabled state of the send button has a single cause,
// then sends with a screenshot and a log file and follows both to the server.
TEST_F(FeedbackPopoverTest, ASupportRequestSendsOnlyWithAMessageAndAValidAddress)
{
    VLFeedbackPopoverController& controller = open(feedback::SupportRequest);
    EXPECT_EQ(controller.titleLabel()->text(), popoverText(u"SupportTitle"_s));
    EXPECT_EQ(controller.descriptionLabel()->text(), popoverText(u"SupportDescription"_s));
    // For this type the address is compulsory: the box is ticked and locked, and the address field
    // is open from the start.
    EXPECT_TRUE(controller.includeEmailBox()->isChecked());
    EXPECT_FALSE(controller.includeEmailBox()->isEnabled());
    EXPECT_TRUE(controller.emailField()->isEnabled());
    QPushButton* send = controller.sendButton();
    EXPECT_FALSE(send->isEnabled());

    typeInto(controller.messageField(), u"   "_s);
    typeInto(controller.emailField(), u"me@example.org"_s);
    EXPECT_FALSE(send->isEnabled()) << "a blank message";
    controller.messageField()->clear();
    typeInto(controller.messageField(), u"It crashes"_s);
    EXPECT_TRUE(send->isEnabled());
    controller.emailField()->clear();
    typeInto(controller.emailField(), u"me@"_s);
    EXPECT_FALSE(send->isEnabled()) << "an invalid address";
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_TRUE(tasks.tasks().isEmpty());

    typeInto(controller.emailField(), u"example.org"_s);
    ASSERT_TRUE(send->isEnabled());
    clickBox(controller.includeScreenshotBox());
    QTemporaryDir folder;
    const QString log = folder.filePath(u"velmora.log"_s);
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::WriteOnly));
    logFile.write("log lines");
    logFile.close();
    controller.addAttachments({QUrl::fromLocalFile(log)});
    const QString screenShot = controller.screenShotItem()->url().toLocalFile();
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_EQ(tasks.tasks().size(), 1);
    auto* task = qobject_cast<VLFeedbackTask*>(tasks.tasks().front().get());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->type(), feedback::SupportRequest);
    EXPECT_EQ(task->message(), u"It crashes");
    EXPECT_EQ(task->emailAddress(), u"me@example.org");
    EXPECT_EQ(task->attachments(), (QStringList{screenShot, log}));
    EXPECT_FALSE(controller.popoverVisible());
    // Sending goes on after the click has returned, so the test spins the event loop until the
    // task is done and reads the server's request list after that.
    ASSERT_TRUE(QTest::qWaitFor([task] { return task->state() == VLTask::Done; }, 20000));

    const QList<WebSink::Request> requests = sink.requests();
    ASSERT_EQ(requests.size(), 1);
    QList<WebSink::FormPart> files = requests.front().form;
    // Plain form fields have a null filename. Removing them leaves the uploads, here the
    // screenshot and the log.
    files.removeIf([](const WebSink::FormPart& part) { return part.filename.isNull(); });
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].filename, u"velmora_screenshot.jpg");
    EXPECT_EQ(files[0].type, u"image/jpeg");
    EXPECT_TRUE(files[0].data.startsWith("\xff\xd8")) << "JPEG data";
    EXPECT_EQ(files[1].filename, u"velmora.log");
    EXPECT_EQ(files[1].data, "log lines");
}

// For praise the address is optional and its form is not checked: with the box ticked, "not an
// address" leaves the button enabled and reaches the task unchanged.
TEST_F(FeedbackPopoverTest, PraiseSendsWhateverTheTickedAddressFieldHolds)
{
    VLFeedbackPopoverController& controller = open(feedback::Praise);
    EXPECT_FALSE(controller.includeEmailBox()->isChecked());
    EXPECT_FALSE(controller.emailField()->isEnabled());
    typeInto(controller.messageField(), u"Lovely"_s);
    clickBox(controller.includeEmailBox());
    EXPECT_TRUE(controller.emailField()->isEnabled());
    typeInto(controller.emailField(), u"not an address"_s);
    ASSERT_TRUE(controller.sendButton()->isEnabled());
    QTest::mouseClick(controller.sendButton(), Qt::LeftButton);
    ASSERT_EQ(tasks.tasks().size(), 1);
    auto* task = qobject_cast<VLFeedbackTask*>(tasks.tasks().front().get());
    EXPECT_EQ(task->emailAddress(), u"not an address");
    EXPECT_TRUE(QTest::qWaitFor([task] { return task->state() == VLTask::Done; }, 20000));
}

TEST_F(FeedbackPopoverTest, ReopeningClearsMessageAddressAndAttachments)
{
    QTemporaryDir folder;
    VLFeedbackPopoverController& controller = open(feedback::Criticism);
    typeInto(controller.messageField(), u"Slow"_s);
    clickBox(controller.includeEmailBox());
    typeInto(controller.emailField(), u"me@example.org"_s);
    // No file a.txt exists in the folder, yet the URL counts as an attachment; with the screenshot
    // that makes two.
    controller.addAttachments({QUrl::fromLocalFile(folder.filePath(u"a.txt"_s))});
    clickBox(controller.includeScreenshotBox());
    EXPECT_EQ(controller.attachments().size(), 2);

    VLFeedbackPopoverController& again = open(feedback::Praise);
    // Both references name one object, so everything checked from here on shows what the second
    // opening reset.
    EXPECT_EQ(&again, &controller) << "the shown popover is reused";
    EXPECT_TRUE(again.messageField()->toPlainText().isEmpty());
    EXPECT_TRUE(again.emailField()->text().isEmpty());
    EXPECT_FALSE(again.includeEmailBox()->isChecked());
    EXPECT_FALSE(again.includeScreenshotBox()->isChecked());
    EXPECT_TRUE(again.attachments().isEmpty());
    EXPECT_TRUE(tokenTitles(again).isEmpty());
    EXPECT_FALSE(again.sendButton()->isEnabled());
    EXPECT_EQ(again.titleLabel()->text(), popoverText(u"HappyTitle"_s));
}

TEST_F(FeedbackPopoverTest, TheTickedScreenshotIsATokenWhoseDeletionUnticksTheBox)
{
    VLFeedbackPopoverController& controller = open(feedback::Praise);
    ASSERT_NE(controller.screenShotItem(), nullptr);
    const QString path = controller.screenShotItem()->url().toLocalFile();
    EXPECT_EQ(QFileInfo(path).fileName(), u"velmora_screenshot.jpg");
    // Goes up two levels: for /a/b/velmora_screenshot.jpg the inner call gives /a/b and the outer
    // /a. That upper folder must not be readable by group or others.
    const QFileInfo privateFolder(QFileInfo(QFileInfo(path).absolutePath()).absolutePath());
    EXPECT_EQ(privateFolder.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0)
        << "not in the shared temporary folder";
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), controller.screenShot().size());
    // Widget sizes are in logical pixels and the picture's in device pixels: a 600 by 400 window
    // at ratio 2 gives 1200 by 800.
    EXPECT_EQ(controller.screenShot().size(), m_window.size() * m_window.devicePixelRatio());
    EXPECT_TRUE(controller.attachments().isEmpty()) << "attached only when ticked";

    clickBox(controller.includeScreenshotBox());
    EXPECT_EQ(tokenTitles(controller), QStringList{u"velmora_screenshot.jpg"_s});
    RWTokenField* field = controller.attachmentsField();
    // Clicking the token's middle selects it, and the selection is what enables the delete button
    // and what the Delete key removes.
    QTest::mouseClick(field, Qt::LeftButton, {},
                      field->items().front().itemRect().center().toPoint());
    EXPECT_TRUE(controller.deleteAttachmentButton()->isEnabled());
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_TRUE(controller.attachments().isEmpty());
    EXPECT_FALSE(controller.includeScreenshotBox()->isChecked());
    EXPECT_FALSE(controller.deleteAttachmentButton()->isEnabled());

    // A second opening takes a new screenshot beside the first, which a waiting task may use.
    VLFeedbackPopoverController& again = open(feedback::Praise);
    EXPECT_NE(again.screenShotItem()->url().toLocalFile(), path);
    EXPECT_TRUE(QFile::exists(path));
}

// Sends hand-made drag events straight to the field, so no real drag is needed. A list without any
// file is refused, while in a mixed list the web address is skipped and the files keep their
// order.
TEST_F(FeedbackPopoverTest, DroppedFileUrlsBecomeTokensInOrder)
{
    QTemporaryDir folder;
    VLFeedbackPopoverController& controller = open(feedback::Praise);
    RWTokenField* field = controller.attachmentsField();
    const QPoint where = field->rect().center();
    {
        QMimeData web;
        web.setUrls({QUrl(u"https://example.org/page.html"_s)});
        QDragEnterEvent enter(where, Qt::CopyAction, &web, Qt::LeftButton, {});
        QApplication::sendEvent(field, &enter);
        EXPECT_FALSE(enter.isAccepted()) << "no file among the URLs";
    }
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(folder.filePath(u"report.pdf"_s)),
                   QUrl(u"https://example.org/page.html"_s),
                   QUrl::fromLocalFile(folder.filePath(u"notes.txt"_s))});
    QDragEnterEvent enter(where, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(field, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(where), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(field, &drop);
    // Freed before the result is awaited, so the field may not hold on to the mime data after the
    // drop event; the attachments may still arrive a little later, hence the wait.
    data.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.attachments().isEmpty(); }, 2000));
    EXPECT_EQ(tokenTitles(controller), (QStringList{u"report.pdf"_s, u"notes.txt"_s}));
    EXPECT_FALSE(controller.attachmentsSeparator()->isVisible()) << "the tokens fit";

    QList<QUrl> many;
    for (int index = 0; index < 20; ++index)
        many << QUrl::fromLocalFile(folder.filePath(u"attachment %1.txt"_s.arg(index)));
    controller.addAttachments(many);
    EXPECT_TRUE(controller.attachmentsSeparator()->isVisible()) << "the tokens overflow";
}

TEST_F(FeedbackPopoverTest, WithoutAWebServiceSendKeepsTheFormAndQueuesNothing)
{
    // Replaces the address the fixture stored. Nothing needs restoring, since each FeedbackTest
    // stores its own server's address when it is constructed.
    Defaults::shared().setValue(u"VLWebServiceURL"_s, QString());
    VLFeedbackPopoverController& controller = open(feedback::Criticism);
    typeInto(controller.messageField(), u"Slow"_s);
    QTest::mouseClick(controller.sendButton(), Qt::LeftButton);
    EXPECT_EQ(controller.noticeLabel()->text(), u"No web service is configured.");
    EXPECT_TRUE(controller.popoverVisible());
    EXPECT_EQ(controller.messageField()->toPlainText(), u"Slow");
    EXPECT_TRUE(tasks.tasks().isEmpty());
    EXPECT_TRUE(sink.requests().isEmpty());
}

} // namespace
