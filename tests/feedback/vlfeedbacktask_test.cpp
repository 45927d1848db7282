/*
 * Runs feedback tasks against the local web server and checks the uploaded form, the failures with
 * their reasons, and cancelling. A test fills in a task, starts it with runTask() and spins the
 * event loop until the recorder has noted an end; then it compares the task's state, status text
 * and last error with what is expected. Two parameterized fixtures repeat one test body for
 * several forms and several faults. The web service address comes from the shared defaults, which
 * the fixture points at the server.
 */
#include "app/feedback/vlfeedbacktask.h"
#include "app/web/webparameters.h"
#include "feedbacktestsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString failedStatus = u"Error: The data could not be sent!"_s;

void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Runs the task to its end, which its delegate hears of.
bool runToEnd(VLFeedbackTask& task, const EndRecorder& recorder)
{
    // Counting from the ends already there lets one recorder serve two runs: after a failed first
    // run the count is 1 and the wait ends at 2.
    const qsizetype endsBefore = recorder.ends.size();
    task.runTask();
    const bool ended = QTest::qWaitFor([&] { return recorder.ends.size() > endsBefore; }, 30000);
    // A second end report would be queued by now.
    QCoreApplication::processEvents();
    return ended;
}

// One feedback form to send. The type counts from 0, while the form field sent for it counts from
// 1; an empty message or address means its field must be absent.
struct FormCase
{
    const char* name;
    qint32 type;
    QString message;
    QString emailAddress;
};

void PrintTo(const FormCase& form, std::ostream* out)
{
    *out << form.name;
}

class FeedbackForm : public FeedbackTest, public ::testing::WithParamInterface<FormCase>
{};

TEST_P(FeedbackForm, ReachesTheServerAsAMultipartFormWithItsFilesInOrder)
{
    const FormCase& form = GetParam();
    QTemporaryDir folder;
    const QString quoted = folder.filePath(u"say \"hi\" \u00e4\u00f6.txt"_s);
    // The _ba literal knows its length, so all 14 bytes are written; taken as a C string the text
    // would end after 7, at the zero byte. The line breaks inside also test that the contents are
    // not mistaken for form syntax.
    writeFile(quoted, "line\r\n\xff\x00 end\r\n"_ba);
    const QString twoLines = folder.filePath(u"two\nlines.pdf"_s);
    writeFile(twoLines, "%PDF-1.4");
    const QString minutes = folder.filePath(u"Minutes folder"_s);
    ASSERT_TRUE(QDir().mkpath(minutes + u"/inner"_s));
    writeFile(minutes + u"/inner/notes.txt"_s, "notes");

    EndRecorder recorder;
    auto task = std::make_shared<VLFeedbackTask>(&recorder);
    task->setType(form.type);
    task->setMessage(form.message);
    task->setEmailAddress(form.emailAddress);
    // Four paths go in and three files are expected: gone.txt was not created and is skipped
    // without failing the task, and the folder is sent as one zip.
    task->setAttachments({quoted, folder.filePath(u"gone.txt"_s), minutes, twoLines});
    ASSERT_TRUE(runToEnd(*task, recorder));
    EXPECT_EQ(recorder.ends, QList<VLTask::State>{VLTask::Done});
    EXPECT_EQ(task->statusString(), u"Done");
    EXPECT_TRUE(task->lastError().isEmpty());
    EXPECT_EQ(task->progress(), 100);

    const QList<WebSink::Request> requests = sink.requests();
    ASSERT_EQ(requests.size(), 1);
    const WebSink::Request& request = requests.front();
    EXPECT_EQ(request.method, u"POST");
    EXPECT_EQ(request.path, u"/services/feedback.ashx");
    // The 36 characters are an upper-case UUID without braces: 32 hex digits and 4 hyphens.
    EXPECT_TRUE(QRegularExpression(u"^multipart/form-data; boundary=Boundary-[0-9A-F-]{36}$"_s)
                    .match(request.headers.value(u"content-type"_s))
                    .hasMatch())
        << request.headers.value(u"content-type"_s).toStdString();

    QList<std::pair<QString, QString>> fields;
    QList<WebSink::FormPart> files;
    for (const WebSink::FormPart& part : request.form) {
        if (part.filename.isNull())
            fields.append({part.name, QString::fromUtf8(part.data)});
        else
            files.append(part);
    }
    QList<std::pair<QString, QString>> expectedFields{
        {u"FRAppIdentifier"_s, u"falkenrod.velmora"_s},
        {u"FRLanguageCode"_s, u"en"_s},
        {u"FRMacAddress"_s, web::primaryMACAddress()},
        {u"FROSName"_s, u"MAC"_s},
        {u"FRFeedbackType"_s, QString::number(form.type + 1)}};
    if (!form.message.isEmpty())
        expectedFields.append({u"FRFeedbackMessage"_s, form.message});
    if (!form.emailAddress.isEmpty())
        expectedFields.append({u"FRFeedbackEmail"_s, form.emailAddress});
    // Comparing lists checks the order of the fields too. CriticismWithoutMessage, for example,
    // has the five fixed fields and the address, with type 1 sent as 2.
    EXPECT_EQ(fields, expectedFields);

    ASSERT_EQ(files.size(), 3) << "the missing file is left out";
    for (const WebSink::FormPart& file : files)
        EXPECT_EQ(file.name, u"FRFeedbackAttachments");
    EXPECT_EQ(files[0].filename, u"say \"hi\" \u00e4\u00f6.txt");
    EXPECT_EQ(files[0].type, u"text/plain");
    EXPECT_EQ(files[0].data, "line\r\n\xff\x00 end\r\n"_ba);
    EXPECT_EQ(files[1].filename, u"Minutes folder.zip");
    EXPECT_EQ(files[1].type, u"application/zip");
    // These four bytes open a zip archive's first entry. Entry names are stored uncompressed, so
    // the inner path can be found in the raw data.
    EXPECT_TRUE(files[1].data.startsWith("PK\x03\x04")) << "a zip archive";
    EXPECT_TRUE(files[1].data.contains("inner/notes.txt"));
    EXPECT_EQ(files[2].filename, u"twolines.pdf") << "line breaks leave the name";
    EXPECT_EQ(files[2].type, u"application/pdf");
    EXPECT_EQ(files[2].data, "%PDF-1.4");
}

// The last argument turns each case's name into the end of its test name, so names must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FeedbackForm,
    ::testing::Values(FormCase{"Praise", 0, u"Great tool"_s, {}},
                      FormCase{"CriticismWithoutMessage", 1, {}, u"me@example.org"_s},
                      FormCase{"SupportRequest", 2, u"Help \u00fc\nplease"_s, u"me@example.org"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither path has to exist: the type comes from the file name.
TEST(FeedbackTaskFile, UnknownExtensionsGoOutAsOctetStream)
{
    EXPECT_EQ(VLFeedbackTask::mimeTypeForPath(u"/nowhere/data.unknownext"_s),
              u"application/octet-stream");
    EXPECT_EQ(VLFeedbackTask::mimeTypeForPath(u"/nowhere/shot.jpg"_s), u"image/jpeg");
}

// One way for the upload to go wrong. The reason has to occur in lastError(); a case without one
// checks just that some error text is there.
struct FailureCase
{
    const char* name;
    WebSink::Answer answer;
    bool serverDown;
    QString reason;
    // Short only where the case is the timeout: a loaded machine may answer slower than that.
    std::chrono::milliseconds transferTimeout = 20s;
};

void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.name;
}

class FeedbackFailure : public FeedbackTest, public ::testing::WithParamInterface<FailureCase>
{};

// Runs one task object twice, first against the fault and then against a working server, so a
// restart has to clear the old error and reach Done.
TEST_P(FeedbackFailure, FailsWithTheReasonAndCanBeRestarted)
{
    const FailureCase& failure = GetParam();
    if (failure.serverDown) {
        // Listening obtains a free port; the server closes when this block ends, so the stored
        // address then has nobody listening.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        Defaults::shared().setValue(u"VLWebServiceURL"_s,
                                    u"http://127.0.0.1:%1"_s.arg(closed.serverPort()));
    }
    sink.setAnswer(failure.answer);
    QTemporaryDir folder;
    writeFile(folder.filePath(u"kept.txt"_s), "kept");

    EndRecorder recorder;
    auto task = std::make_shared<VLFeedbackTask>(&recorder);
    task->setTransferTimeout(failure.transferTimeout);
    task->setMessage(u"Hello"_s);
    task->setAttachments({folder.filePath(u"kept.txt"_s)});
    ASSERT_TRUE(runToEnd(*task, recorder));
    EXPECT_EQ(recorder.ends, QList<VLTask::State>{VLTask::Error});
    EXPECT_EQ(task->statusString(), failedStatus);
    EXPECT_FALSE(task->lastError().isEmpty());
    EXPECT_TRUE(task->lastError().contains(failure.reason)) << task->lastError().toStdString();
    EXPECT_TRUE(QFile::exists(folder.filePath(u"kept.txt"_s)));

    Defaults::shared().setValue(u"VLWebServiceURL"_s, sink.url());
    sink.setAnswer({});
    // A default case supplies the ordinary 20 seconds in place of the timeout case's 300 ms.
    task->setTransferTimeout(FailureCase().transferTimeout);
    ASSERT_TRUE(runToEnd(*task, recorder));
    EXPECT_EQ(task->state(), VLTask::Done);
    EXPECT_EQ(task->statusString(), u"Done");
    EXPECT_TRUE(task->lastError().isEmpty());
}

// In the timeout case the answer waits 3 s against a limit of 300 ms, which the message states as
// 0.3 seconds.
INSTANTIATE_TEST_SUITE_P(
    Answers, FeedbackFailure,
    ::testing::Values(
        FailureCase{"Status500", WebSink::Answer().withStatus(500), false,
                    u"500 Internal Server Error"_s},
        FailureCase{"Status404", WebSink::Answer().withStatus(404), false, u"404 Not Found"_s},
        FailureCase{"ConnectionDropped", WebSink::Answer().dropped(), false, {}},
        FailureCase{"ServerDown", {}, true, {}},
        FailureCase{"Timeout", WebSink::Answer().withDelay(3s), false, u"0.3 seconds"_s, 300ms}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedbackTest, AFolderThatCannotBePackedFailsTheTaskWithZipsMessage)
{
    // The zip file of a folder whose name takes nearly all 255 bytes a name may have cannot be
    // made.
    QTemporaryDir folder;
    // With 254 letters the folder itself still fits, but adding ".zip" makes 258, over the limit
    // of 255.
    const QString longName = folder.filePath(QString(254, u'a'));
    ASSERT_TRUE(QDir().mkpath(longName));
    writeFile(longName + u"/notes.txt"_s, "notes");

    EndRecorder recorder;
    auto task = std::make_shared<VLFeedbackTask>(&recorder);
    task->setAttachments({longName});
    ASSERT_TRUE(runToEnd(*task, recorder));
    EXPECT_EQ(task->state(), VLTask::Error);
    EXPECT_EQ(task->statusString(), failedStatus);
    EXPECT_TRUE(task->lastError().contains(u"could not be packed"_s) &&
                task->lastError().contains(u"File name too long"_s))
        << task->lastError().toStdString();
    EXPECT_TRUE(sink.requests().isEmpty()) << "nothing is sent";
}

// Cancelling counts as an end of its own kind: one report, state Cancelled, and no error text,
// unlike a failure.
TEST_F(FeedbackTest, ACancelledUploadEndsOnceAsCancelled)
{
    QTemporaryDir folder;
    const QString large = folder.filePath(u"large.bin"_s);
    // Far more than the socket buffers take in while the server does not read.
    writeFile(large, QByteArray(4 * 1024 * 1024, 'v'));
    sink.setAnswer(WebSink::Answer().withReadDelay(20s));

    EndRecorder recorder;
    auto task = std::make_shared<VLFeedbackTask>(&recorder);
    task->setAttachments({large});
    task->runTask();
    // The slow server holds the upload up far longer than the test waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.starts == 1; }, 10000));
    EXPECT_EQ(task->statusString(), u"Sending...");
    task->cancelTask();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.ends.isEmpty(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.ends, QList<VLTask::State>{VLTask::Cancelled});
    EXPECT_EQ(task->statusString(), u"Canceled");
    EXPECT_TRUE(task->lastError().isEmpty());
    EXPECT_TRUE(QFile::exists(large));
}

} // namespace
