/*
 * Checks what printing, exporting and clearing a change log leave behind: PDF text, CSV files,
 * reported errors, the log itself and the document's edited state. The fixture replaces the
 * printer and the file dialogs, so a command runs up to its sheet, the test answers that sheet,
 * and the output lands in a temporary folder. The tests steer the file dialogs through one shared
 * path, which has to be set before the sheet is answered. The command always comes before the
 * helper that answers it, as the helpers only wait for a sheet.
 */
#include "reports/layout/vlmeetingentriesprintview.h"
#include "reports/reportprinting.h"
#include "tests/reports/reportlayouttestsupport.h"
#include "tests/support/dialoganswerer.h"
#include "tests/workspaces/performtestsupport.h"
#include "workspaces/perform/vlentriesrangepanelcontroller.h"

#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

// Print and export of the listed entries and the clearing of a change log, each through its
// window-modal sheets, answered as the user does.
class EntryOutputTest : public PerformCommandsTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, as the replacements below need its workspace.
        PerformCommandsTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Each printed report goes into a PDF of its own.
        KXPrintView::setPrinter([this](KXPrintView& view, std::function<void(bool)> finished) {
            // The number is the count of reports so far, taken before the path is appended:
            // "printed 0.pdf", then "printed 1.pdf".
            const QString path = folder.filePath(u"printed %1.pdf"_s.arg(printed.size()));
            printed << path;
            finished(view.generatePdfDataAtURL(QUrl::fromLocalFile(path)));
        });
        // Answers at once in place of a shown dialog. Of the proposed path only the part after the
        // last slash is kept, so the temporary folder does not matter to the name checks.
        perform().setFileDialogRunner([this](QFileDialog& dialog, auto done) {
            proposedNames << dialog.selectedFiles().value(0).section(u'/', -1);
            done(dialogAnswer);
        });
    }
    void TearDown() override
    {
        // The replaced printer refers to this fixture and must not outlive it.
        installReportPrinting();
        PerformCommandsTest::TearDown();
    }

    // Runs the command and answers its range sheet: all entries or the selected ones.
    void answerRangeSheet(bool allEntries, const QString& button = u"OK"_s)
    {
        auto* sheet = waitForDialog<VLEntriesRangePanelController>(&window.window());
        ASSERT_TRUE(sheet);
        // The two radio buttons exclude each other, so checking one is enough whatever the sheet
        // had preselected.
        sheet->findChild<QRadioButton*>(allEntries ? u"rbAllEntries"_s : u"rbSelectedEntries"_s)
            ->setChecked(true);
        ASSERT_TRUE(clickDialogButton(*sheet, button));
        nextEvent();
    }
    void selectRows(const QList<int>& shown)
    {
        perform().entriesTable().clearSelection();
        for (const int row : shown) {
            perform().entriesTable().selectionModel()->select(
                model().index(row), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    void answerClearQuestion(const QString& button)
    {
        auto* question = waitForDialog<QMessageBox>(&window.window());
        ASSERT_TRUE(question);
        EXPECT_EQ(question->text(), performText(u"LVClearLogWarningMsg"_s));
        ASSERT_TRUE(clickDialogButton(*question, Strings::text(u"LocalizeableStrings"_s, button)));
        nextEvent();
    }
    QStringList entryTitles() const
    {
        QStringList titles;
        for (const auto& [uid, shown] : window.project().entries())
            titles << shown->title();
        return titles;
    }

    QTemporaryDir folder;
    QStringList printed;
    // The path the next file dialog answers with; empty stands for a cancelled dialog.
    QString dialogAnswer;
    QStringList proposedNames;
};

TEST_F(EntryOutputTest, SelectedWithNoneSelectedPrintsAllEntriesAndNoHeaders)
{
    perform().setEntriesGroupByDate(true);
    listAll();
    // With grouping, row 0 is a date header and the entries start at row 1. The row numbers
    // further down count on this.
    ASSERT_TRUE(model().isGroupRow(0));
    perform().entriesTable().clearSelection();

    perform().entriesPrint();
    auto* sheet = waitForDialog<VLEntriesRangePanelController>(&window.window());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->findChild<QRadioButton*>(u"rbAllEntries"_s)->isChecked());
    // Chooses "selected" although nothing is, against the sheet's own preselection; all entries
    // are still expected.
    answerRangeSheet(false);
    ASSERT_EQ(printed.size(), 1);
    // Text taken from a PDF may break inside a title. simplified() turns each run of white space
    // into one space on both sides of the comparison.
    const QString text = pdfText(printed.first()).simplified();
    for (const QString& title : entryTitles())
        EXPECT_TRUE(text.contains(title.simplified())) << title.toStdString();
    // The header's text, a group name with its count of entries, must not be printed.
    EXPECT_FALSE(text.contains(u"Today (12)"_s));
    EXPECT_TRUE(
        text.contains(u"%1, %2"_s.arg(window.project().name(), performText(u"SmartListAll"_s))));

    // Two selected rows: those two alone, the sheet choosing them.
    selectRows({1, 2});
    perform().entriesPrint();
    sheet = waitForDialog<VLEntriesRangePanelController>(&window.window());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->findChild<QRadioButton*>(u"rbSelectedEntries"_s)->isChecked());
    answerRangeSheet(false);
    ASSERT_EQ(printed.size(), 2);
    const QString two = pdfText(printed.last()).simplified();
    EXPECT_TRUE(two.contains(model().entryAt(1)->title()));
    EXPECT_TRUE(two.contains(model().entryAt(2)->title()));
    EXPECT_FALSE(two.contains(model().entryAt(3)->title()));

    // A cancelled sheet prints nothing, so the count stays at 2.
    perform().entriesPrint();
    answerRangeSheet(true, Strings::text(u"LocalizeableStrings"_s, u"Cancel"_s));
    EXPECT_EQ(printed.size(), 2);
}

TEST_F(EntryOutputTest, ExportWritesTheChosenEntriesWithoutHeadersOrShowsTheError)
{
    perform().setEntriesGroupByDate(true);
    listAll();
    dialogAnswer = folder.filePath(u"entries.csv"_s);
    perform().entriesExport();
    answerRangeSheet(true);
    EXPECT_EQ(proposedNames, QStringList{performText(u"ContentHeaderTitle"_s) + u".csv"_s});
    QFile csv(dialogAnswer);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(csv.readAll());
    // One heading and 12 entries make 13 line ends; a written group header would make it 14.
    EXPECT_EQ(written.count(u'\n'), 1 + 12) << "a heading line and one line per entry";
    EXPECT_FALSE(written.contains(u"Today"_s));
    EXPECT_TRUE(errors.errors().isEmpty());

    // A folder that cannot be written: the error is shown.
    QFile blocker(folder.filePath(u"not a folder"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialogAnswer = folder.filePath(u"not a folder/entries.csv"_s);
    perform().entriesExport();
    answerRangeSheet(true);
    EXPECT_EQ(errors.errors().size(), 1);
}

// "Yes" cleared the log even when writing it had failed, and clearing marked nothing changed,
// so the log came back after the project was opened again.
TEST_F(EntryOutputTest, ClearingKeepsTheLogUnlessItWasSavedOrNotWantedAndEditsTheDocument)
{
    const auto current = entry(u"Print the badges"_s);
    perform().entriesTable().selectRow(model().rowOfEntry(current.get()));
    ASSERT_EQ(perform().currentEntry(), current);
    ASSERT_FALSE(current->changeLog().isEmpty());
    const qsizetype records = current->changeLog().size();
    // Marks the document unedited, so that a later edited state can only come from the clearing.
    document().updateChangeCount(DocumentBase::ChangeKind::Cleared);
    // Clearing a log is no undo step: this count has to be the same after both ways of clearing.
    const qsizetype steps = undoManager().numberOfUndoActions();

    // Yes, then the save dialog cancelled.
    dialogAnswer.clear();
    perform().entryClearChangelog();
    answerClearQuestion(u"Yes"_s);
    EXPECT_EQ(current->changeLog().size(), records);

    // Yes, into a folder that cannot be written.
    QFile blocker(folder.filePath(u"not a folder"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialogAnswer = folder.filePath(u"not a folder/log.csv"_s);
    perform().entryClearChangelog();
    answerClearQuestion(u"Yes"_s);
    EXPECT_EQ(current->changeLog().size(), records);
    // One error in all: the cancelled dialog before reported none.
    EXPECT_EQ(errors.errors().size(), 1);
    EXPECT_FALSE(document().isDocumentEdited());

    // Cancel keeps it.
    perform().entryClearChangelog();
    answerClearQuestion(u"Cancel"_s);
    EXPECT_EQ(current->changeLog().size(), records);

    // Yes, written: saved, then cleared.
    dialogAnswer = folder.filePath(u"log.csv"_s);
    perform().entryClearChangelog();
    answerClearQuestion(u"Yes"_s);
    EXPECT_EQ(proposedNames.last(), performText(u"LVDefaultFileName"_s) + u".csv"_s);
    EXPECT_TRUE(QFile(dialogAnswer).size() > 0);
    EXPECT_TRUE(current->changeLog().isEmpty());
    EXPECT_TRUE(document().isDocumentEdited());
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps);

    // No: cleared without saving, the document edited.
    const auto other = entry(u"Catering by Northwind"_s);
    // A second entry is needed, since the first one's log is empty by now.
    ASSERT_NE(other, current);
    perform().entriesTable().selectRow(model().rowOfEntry(other.get()));
    ASSERT_EQ(perform().currentEntry(), other);
    ASSERT_FALSE(other->changeLog().isEmpty());
    // The clearing before left the document edited, so the mark is reset for "No" to prove itself.
    document().updateChangeCount(DocumentBase::ChangeKind::Cleared);
    perform().entryClearChangelog();
    answerClearQuestion(u"No"_s);
    EXPECT_TRUE(other->changeLog().isEmpty());
    EXPECT_TRUE(other->changed());
    EXPECT_TRUE(document().isDocumentEdited());
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps);
}

} // namespace
