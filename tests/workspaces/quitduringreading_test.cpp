// Quitting while a participant reading runs. The readings ran on through the end of the
// process, the reading of another project as one step that used the process's texts, defaults
// and notifications while they were being destroyed. Now the application's end cancels every
// reading, which stops at its next record, and waits for it; a child process reads a large
// source of each kind and quits at once, and must end without a reading left running and,
// in the sanitizer build, without a report.
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "tests/support/largeproject.h"
#include "tests/support/pythontool.h"
#include "tests/support/testfiles.h"
#include "workspaces/initiate/vlparticipantsimportcontroller.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Importer = VLParticipantsImportController;

// 100,000 cards in 200 files.
QString writeContactsFolder(const QString& folder)
{
    const QString contacts = folder + u"/contacts"_s;
    if (!QDir().mkpath(contacts))
        return {};
    for (int file = 0; file < 200; ++file) {
        QByteArray cards;
        for (int card = 0; card < 500; ++card) {
            const QByteArray number = QByteArray::number(file * 500 + card);
            cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Person " + number +
                     ";Pat;;;\r\nFN:Pat Person " + number + "\r\nEMAIL;TYPE=WORK:pat" + number +
                     "@example.org\r\nEND:VCARD\r\n";
        }
        if (!writeFile(contacts + u"/cards-%1.vcf"_s.arg(file), cards))
            return {};
    }
    return contacts;
}

// 50,000 records, 45,000 of them people.
QString writePlanningFile(const QString& folder)
{
    return runPythonTool(u"make_planning_file.py"_s, {folder},
                         R"([{"file": "people.vnp6", "count": 50000}])")
               ? folder + u"/people.vnp6"_s
               : QString();
}

// The generated project of the benchmarks: 300 participants, 500 meetings and 5,000 entries.
QString writeProjectFile(const QString& folder)
{
    const QString path = folder + u"/Large.velmora"_s;
    VLDocument document;
    addLargeProjectContent(*document.project());
    return document.saveAs(path, nullptr) ? path : QString();
}

struct ReadingCase
{
    const char* name;
    Importer::Kind kind;
    QString (*write)(const QString& folder);
};

void PrintTo(const ReadingCase& reading, std::ostream* out)
{
    *out << reading.name;
}

class QuitDuringReading : public ::testing::TestWithParam<ReadingCase>
{};

} // namespace

TEST_P(QuitDuringReading, EndsTheApplicationWithNoReadingLeftRunning)
{
    const QTemporaryDir folder;
    const QString source = GetParam().write(folder.path());
    ASSERT_FALSE(source.isEmpty()) << "the source was not written";
    QProcess child;
    child.start(QStringLiteral(VELMORA_QUIT_DURING_READING),
                {QString::number(GetParam().kind), source});
    // Started, read from and ended under the sanitizers on a busy machine.
    ASSERT_TRUE(child.waitForFinished(300'000));
    const std::string errors = child.readAllStandardError().toStdString();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_NE(child.exitCode(), 4)
        << "the reading ended before the quit: a larger source is needed";
    EXPECT_EQ(child.exitCode(), 0) << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, QuitDuringReading,
    ::testing::Values(ReadingCase{"ContactsFolder", Importer::Contacts, writeContactsFolder},
                      ReadingCase{"PlanningFile", Importer::PlanningFile, writePlanningFile},
                      ReadingCase{"ProjectFile", Importer::ProjectFile, writeProjectFile}),
    [](const auto& info) { return std::string(info.param.name); });
