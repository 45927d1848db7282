/*
 * Drives the save dialog through real Qt windows, first on its own and then through
 * savePathForDocument(). The first suite types a name, calls accept() and compares the chosen
 * path, the question asked and whether the dialog stayed open. The second looks at the folder Save
 * As proposes, which depends on a folder remembered in the shared Defaults, so its fixture clears
 * that key before and after a test. Both calls block in a nested event loop, so timers started
 * beforehand give the answers from inside it.
 */
#include "app/documentreviewdialogs.h"
#include "app/savedocumentdialog.h"
#include "document/documentcontroller.h"
#include "document/vldocument.h"
#include "kit/defaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

struct SaveCase
{
    const char* name;
    QString typed;
    // The answer to the question whether to replace; NoButton when none may be asked.
    QMessageBox::StandardButton answer;
    // Empty when the dialog stays open.
    QString chosen;
};

// gtest finds this function by argument-dependent lookup and uses it where it prints the
// parameter; without it a failure would show the struct as raw bytes.
void PrintTo(const SaveCase& saveCase, std::ostream* out)
{
    *out << saveCase.name;
}

class SaveDocumentDialogTest : public ::testing::TestWithParam<SaveCase>
{
protected:
    SaveDocumentDialogTest()
    {
        QDir root(folder.path());
        // A package is a directory, so mkpath() makes one together with its pictures subfolder. It
        // is the existing package that the two "Weekly" cases run into; the other names are free.
        root.mkpath(u"Weekly.velmora/pictures"_s);
    }

    QTemporaryDir folder;
};

TEST_P(SaveDocumentDialogTest, SavesPackagesAndAsksBeforeReplacingOne)
{
    const SaveCase& saveCase = GetParam();
    // The folder comes from this path; the proposed name is overwritten by the typed one below.
    SaveDocumentDialog dialog(nullptr, QDir(folder.path()).filePath(u"Untitled.velmora"_s));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(saveCase.typed);

    // Answers the question once the dialog's accept() shows it.
    QMessageBox::StandardButton asked = QMessageBox::NoButton;
    // A zero timer fires as soon as an event loop runs. When accept() asks, that is the question's
    // own loop, with the box as the active modal widget; when it asks nothing, no box is found and
    // `asked` keeps NoButton.
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = saveCase.answer;
            box->button(saveCase.answer)->click();
        }
    });
    answer.start(0);
    dialog.accept();

    // Checks both directions: a question that fails to come leaves NoButton where Yes or No is
    // expected, and the cases with NoButton expect none.
    EXPECT_EQ(asked, saveCase.answer);
    // Answering No takes back the acceptance: the dialog is still on screen and has no path to
    // offer.
    if (saveCase.chosen.isEmpty()) {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.chosenPath().isEmpty());
    } else {
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.chosenPath().toStdString(),
                  QDir(folder.path()).filePath(saveCase.chosen).toStdString());
    }
}

// The lambda turns the case's name into the test's name, which gtest requires to be unique and
// free of spaces. In "Plan.2024" the part after the dot is kept and the package extension added,
// while "Weekly.velmora" does not get a second one.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveDocumentDialogTest,
    ::testing::Values(
        SaveCase{"NewName", u"Planning"_s, QMessageBox::NoButton, u"Planning.velmora"_s},
        SaveCase{"OtherExtension", u"Plan.2024"_s, QMessageBox::NoButton, u"Plan.2024.velmora"_s},
        SaveCase{"ExistingPackageReplaced", u"Weekly"_s, QMessageBox::Yes, u"Weekly.velmora"_s},
        SaveCase{"ExistingPackageKept", u"Weekly.velmora"_s, QMessageBox::No, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Where Save As starts: in the folder projects were last saved in while it exists, else in
// Documents; a saved project's own folder does not count.
struct StartFolderCase
{
    const char* name;
    // Whether the project has been saved before and so has a folder of its own.
    bool titled;
    // RecentFolderGone keeps the remembered path but deletes the folder it names.
    enum { NoRecentFolder, RecentFolder, RecentFolderGone } recent;
    // Used as an index into the test's `expected` array, so the order here and there has to agree:
    // Documents is 0, Recent is 1.
    enum { Documents, Recent } proposed;
};

void PrintTo(const StartFolderCase& startCase, std::ostream* out)
{
    *out << startCase.name;
}

class SaveAsStartFolder : public ::testing::TestWithParam<StartFolderCase>
{
protected:
    SaveAsStartFolder()
    {
        // Makes Documents exist and forgets a folder left by an earlier run, so that a case starts
        // from a known state.
        QDir().mkpath(documentsFolder());
        Defaults::shared().removeValue(recentKey);
    }
    ~SaveAsStartFolder() override { Defaults::shared().removeValue(recentKey); }

    static QString documentsFolder()
    {
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }

    // Runs Save As of the document; `answer` is handed the dialog once it shows and closes it.
    QString saveAs(DocumentBase& document, const std::function<void(SaveDocumentDialog&)>& answer)
    {
        // savePathForDocument() returns once its dialog is closed, so the dialog has to be found
        // from within its event loop. The timer looks for it every 10 ms until it is visible.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<SaveDocumentDialog*>(window);
                if (dialog && dialog->isVisible()) {
                    // Stopped before the answer runs: accepting may open a question with a loop of
                    // its own, in which a further tick would hand over the same dialog again.
                    poll.stop();
                    answer(*dialog);
                }
            }
        });
        poll.start(10);
        return dialogs.savePathForDocument(document);
    }

    // The folder of the path the dialog proposes, which it cancels.
    QString proposedFolder(DocumentBase& document)
    {
        QString proposed;
        saveAs(document, [&proposed](SaveDocumentDialog& dialog) {
            // value(0) gives an empty string instead of failing when nothing is selected.
            proposed = dialog.selectedFiles().value(0);
            dialog.reject();
        });
        return QFileInfo(proposed).absolutePath();
    }

    const QString recentKey = u"VLRecentFolderProjects"_s;
    DocumentController documents;
    // Built from `documents`, so it has to stay declared after it.
    DocumentReviewDialogs dialogs{documents};
    QTemporaryDir folder;
};

TEST_P(SaveAsStartFolder, ProposesTheFolderOfItsKindOfProject)
{
    const StartFolderCase& startCase = GetParam();
    const QString recent = folder.filePath(u"Projects"_s);
    // A third folder, different from both possible answers, so that a proposal taken from the
    // project's own folder fails the comparison.
    const QString own = folder.filePath(u"Own"_s);
    ASSERT_TRUE(QDir().mkpath(recent));
    ASSERT_TRUE(QDir().mkpath(own));
    if (startCase.recent != StartFolderCase::NoRecentFolder)
        Defaults::shared().setValue(recentKey, recent);
    // Removed after the key was set, which leaves the Defaults pointing at a folder that no longer
    // exists.
    if (startCase.recent == StartFolderCase::RecentFolderGone) {
        ASSERT_TRUE(QDir(recent).removeRecursively());
    }
    VLDocument project;
    if (startCase.titled) {
        ASSERT_TRUE(project.saveAs(QDir(own).filePath(u"Weekly.velmora"_s), nullptr));
    }

    const QString expected[] = {documentsFolder(), recent};
    EXPECT_EQ(proposedFolder(project).toStdString(), expected[startCase.proposed].toStdString());
    // The key is empty after the cancel just where it was never set. With RecentFolderGone the old
    // path is still stored although Documents was proposed.
    EXPECT_EQ(Defaults::shared().stringValue(recentKey).isEmpty(),
              startCase.recent == StartFolderCase::NoRecentFolder)
        << "a cancelled dialog remembers nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAsStartFolder,
    ::testing::Values(StartFolderCase{"NewProject", false, StartFolderCase::NoRecentFolder,
                                      StartFolderCase::Documents},
                      StartFolderCase{"NewProjectAfterASave", false, StartFolderCase::RecentFolder,
                                      StartFolderCase::Recent},
                      StartFolderCase{"RecentFolderGone", false, StartFolderCase::RecentFolderGone,
                                      StartFolderCase::Documents},
                      StartFolderCase{"SavedProject", true, StartFolderCase::RecentFolder,
                                      StartFolderCase::Recent}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveAsStartFolder, TheNextNewProjectStartsInTheFolderOfTheLastSave)
{
    const QString chosenFolder = folder.filePath(u"Chosen"_s);
    // A package there, replaced: its folder is remembered, not the package.
    ASSERT_TRUE(QDir().mkpath(QDir(chosenFolder).filePath(u"Weekly.velmora/pictures"_s)));
    VLDocument first;
    const QString saved = saveAs(first, [&](SaveDocumentDialog& dialog) {
        // A full path typed as the name leads the dialog out of the folder it started in.
        dialog.findChild<QLineEdit*>(u"fileNameEdit"_s)
            ->setText(QDir(chosenFolder).filePath(u"Weekly"_s));
        // Queued before accept(), which blocks while it asks whether to replace the package.
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        dialog.accept();
    });
    ASSERT_EQ(saved.toStdString(), QDir(chosenFolder).filePath(u"Weekly.velmora"_s).toStdString());

    // A second, untitled project shows that the folder is remembered outside the document that was
    // saved.
    VLDocument next;
    EXPECT_EQ(proposedFolder(next).toStdString(), chosenFolder.toStdString());
}

} // namespace
