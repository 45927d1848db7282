/*
 * Tests editing a report's print settings in a preview that takes the place of the window's
 * content and toolbar. The preview works on settings of its own with their own undo, and Done or a
 * request to close stores them in the project as one undo step; most tests compare the two sides
 * through previewed() and stored(). The first fixture answers reviews and file dialogs from values
 * set by the test, so nothing waits for a user. The second runs the application delegate to check
 * which menu commands are enabled, visible and effective while a preview is open.
 */
#include "app/appdelegate.h"
#include "app/documentsession.h"
#include "app/documenttoolbaritems.h"
#include "app/documentwindowtouchbar.h"
#include "app/mainmenu.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/kxmenu.h"
#include "controls/touchbar.h"
#include "controls/vltoolbar.h"
#include "controls/vltoolbaritem.h"
#include "controls/vlwindow.h"
#include "document/documentcontroller.h"
#include "document/documentreviewer.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "fakeworkspaces.h"
#include "kit/kxerror.h"
#include "kit/notificationcenter.h"
#include "kit/strings.h"
#include "reports/layout/kxprintview.h"
#include "reports/layout/meetingreportdocuments.h"
#include "reports/preview/kxprintpreviewviewcontroller.h"
#include "reports/reporttiles.h"
#include "reportsettings/kxprintinfo.h"
#include "tests/support/testfiles.h"
#include "undo/dvundomanager.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Item = MainMenu::Item;
using ::testing::UnorderedElementsAreArray;

namespace {

QString undoPrintInfoChangeName()
{
    return Strings::text(u"VLMeetingDocsStrings"_s, u"UndoPrintInfoChange"_s);
}

// Answers the review of unsaved changes as told and keeps the errors it is shown.
struct ScriptedReviewer : DocumentReviewer
{
    // Counts the calls, so a test can tell a close that asked from one that went through unasked.
    Answer reviewUnsavedDocument(DocumentBase&) override
    {
        ++reviews;
        return answer;
    }
    QString savePathForDocument(DocumentBase&) override { return savePath; }
    void presentError(DocumentBase&, const KXError& error) override { errors << error; }
    // Runs the event loop until the save has ended and gives false if it takes longer than the
    // wait allows.
    bool waitWhileSaving(DocumentBase& document) override
    {
        return QTest::qWaitFor([&document] { return !document.isSaving(); });
    }

    // Cancel by default, so a test that expects a review to let the document go has to say so.
    Answer answer = Answer::Cancel;
    QString savePath;
    int reviews = 0;
    QList<KXError> errors;
};

// A project window with the fake workspaces, its document owned by a document controller
// that asks the scripted reviewer; file dialogs answer with dialogAnswer at once.
class PrintPreviewWindow : public ::testing::Test
{
protected:
    PrintPreviewWindow()
    {
        // The report types have to be known before a preview can be opened for one of them.
        installMeetingReports();
        WorkspaceFactory::install(makeFakeWorkspace);
        VLDocument::setWindowControllerFactory([this](VLDocument& project) {
            auto controller = std::make_unique<VLDocumentWindowController>(project, reviewer);
            controller->setFileDialogRunner([this](QFileDialog& dialog, auto done) {
                // Notes whether the dialog was to save or to open, then answers at once without
                // showing it. An empty answer stands for a cancelled dialog.
                dialogModes << dialog.acceptMode();
                done(dialogAnswer);
            });
            return controller;
        });
        // The controller can make a new document only once the types are registered, and the
        // reviewer is set before anything can ask for a review.
        VLDocument::registerTypes(documents);
        documents.setReviewer(&reviewer);
        // The document controller owns the document, so this pointer is no longer valid once a
        // test has closed it.
        document = static_cast<VLDocument*>(documents.newDocument());
        document->makeWindowControllers();
        controller().window()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller().window()));
    }
    ~PrintPreviewWindow() override
    {
        // The window factory refers to this fixture, so it mustn't stay installed after it.
        VLDocument::setWindowControllerFactory({});
        WorkspaceFactory::install({});
    }

    VLDocumentWindowController& controller()
    {
        return static_cast<VLDocumentWindowController&>(*document->controller());
    }
    FakeWorkspace& workspace(int index)
    {
        return static_cast<FakeWorkspace&>(controller().workspace(index));
    }
    // Dereferences without a check, so it may be called only while a preview is open.
    KXPrintPreviewViewController& preview() { return *controller().printPreviewViewController(); }
    // The settings the preview edits.
    KXPrintInfo& previewed() { return *preview().printView()->config(); }
    // The project's own settings, which stay as they were while the preview is edited.
    KXPrintInfo& stored(const QString& reportName)
    {
        return *document->project()->printInfoForReport(reportName);
    }
    void clickDone() { QTest::mouseClick(preview().buttonDone(), Qt::LeftButton); }
    // A layout edit as the inspector makes it, closed as one step of the preview's own undo.
    void editMarginTop(double margin)
    {
        // Closing the group here keeps two edits in a row apart, so that one undo takes back 70
        // and leaves 40.
        previewed().setMarginTop(margin);
        previewed().undoManager().endUndoGrouping();
    }

    // Declared before documents, so it is destroyed after them: they keep a pointer to it.
    ScriptedReviewer reviewer;
    DocumentController documents;
    VLDocument* document = nullptr;
    QString dialogAnswer;
    QList<QFileDialog::AcceptMode> dialogModes;
};

TEST_F(PrintPreviewWindow, DoneGivesBackContentToolbarFocusAndItemStates)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller().window()));
    controller().showTabWithIndex(2);
    workspace(2).shownState = {{u"entry"_s, 3}};
    controller().setEnablePrintMeetingMinutes(true);
    // Content, number of toolbars, focus and the enabled item are noted or set up here, because
    // Done has to bring back each of them.
    QWidget* content = controller().window()->centralWidget();
    const qsizetype toolbars = controller().window()->findChildren<QToolBar*>().size();
    QWidget* search = controller().toolbarItemWithidentifier(u"VLSearchEntry"_s)->view();
    ASSERT_TRUE(controller().window()->makeFirstResponder(search));

    controller().editPrintInfoForReport(VLReportMeetingMinutes);
    ASSERT_TRUE(controller().isPrintPreviewActive());
    EXPECT_EQ(controller().window()->centralWidget(), preview().view());
    EXPECT_FALSE(controller().toolbar().isVisible());
    EXPECT_TRUE(preview().toolbar()->isVisible());
    EXPECT_EQ(previewed().reportName(), VLReportMeetingMinutes);
    // Opening the preview stores the workspace's state, as leaving its tab would.
    EXPECT_EQ(workspace(2).lastViewState(), workspace(2).shownState);

    // The Touch Bar offers the preview's buttons.
    TouchBar& bar = controller().touchBar();
    EXPECT_EQ(bar.defaultItemIdentifiers().front(),
              DocumentWindowTouchBar::printViewCommandsIdentifier);
    auto* group = static_cast<TouchBarGroupItem*>(
        bar.itemForIdentifier(DocumentWindowTouchBar::printViewCommandsIdentifier));
    ASSERT_NE(group, nullptr);
    // The three buttons are Done, Print and PDF, in that order; later tests take the first for
    // Done.
    ASSERT_EQ(group->items().size(), 3u);
    QStringList titles;
    for (const auto& button : group->items())
        titles << static_cast<TouchBarButtonItem&>(*button).title();
    EXPECT_EQ(titles, (QStringList{preview().buttonDone()->text(), preview().buttonPrint()->text(),
                                   u"PDF"_s}));

    clickDone();
    EXPECT_FALSE(controller().isPrintPreviewActive());
    EXPECT_EQ(controller().window()->centralWidget(), content);
    EXPECT_TRUE(content->isVisible());
    EXPECT_TRUE(controller().toolbar().isVisible());
    // Counting all toolbars of the window finds one that was hidden but not removed.
    EXPECT_EQ(controller().window()->findChildren<QToolBar*>().size(), toolbars)
        << "the preview's toolbar went";
    EXPECT_EQ(controller().window()->firstResponder(), search);
    EXPECT_TRUE(search->hasFocus());
    // The item was enabled before the preview opened, so it has to be enabled again and not merely
    // be back.
    EXPECT_TRUE(controller().enablePrintMeetingMinutes());
    EXPECT_FALSE(controller().enableSendMeetingMinutes()) << "what was disabled stays so";
    EXPECT_EQ(controller().touchBar().defaultItemIdentifiers().front(),
              DocumentWindowTouchBar::viewPopoverIdentifier);
}

TEST_F(PrintPreviewWindow, AReportTileOpensItsLayoutAndAnUnknownReportNothing)
{
    // A name that belongs to no installed report leaves the window as it is.
    controller().editPrintInfoForReport(u"VLReportAgenda"_s);
    EXPECT_FALSE(controller().isPrintPreviewActive());

    ReportTiles tiles(document);
    const auto items = tiles.makeItems();
    ASSERT_EQ(items.size(), 3);
    // The third tile is the list of entries, and its double click has to reach the same preview as
    // a direct call.
    EXPECT_TRUE(tiles.doubleAction(*items.at(2)));
    ASSERT_TRUE(controller().isPrintPreviewActive());
    EXPECT_EQ(previewed().reportName(), VLReportMeetingEntries);
}

TEST_F(PrintPreviewWindow, DoneWithoutEditsRegistersNoUndoStep)
{
    controller().editPrintInfoForReport(VLReportInvitation);
    auto* commands = static_cast<TouchBarGroupItem*>(controller().touchBar().itemForIdentifier(
        DocumentWindowTouchBar::printViewCommandsIdentifier));
    ASSERT_NE(commands, nullptr);
    static_cast<TouchBarButtonItem&>(*commands->items().front()).tap();
    EXPECT_FALSE(controller().isPrintPreviewActive()) << "the Touch Bar's Done is Done";
    // Done stores only what was changed. Without an edit, the document gets no undo step and
    // doesn't count as edited.
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(PrintPreviewWindow, EditsUndoInThePreviewAloneAndDoneStoresThemAsOneStep)
{
    const double before = stored(VLReportInvitation).marginTop();
    controller().editPrintInfoForReport(VLReportInvitation);
    editMarginTop(40);
    editMarginTop(70);
    // While the preview is open the window hands out the preview's undo manager, so undo can't
    // reach the project's steps.
    EXPECT_EQ(&controller().windowWillReturnUndoManager(), &previewed().undoManager());

    controller().undo(VLDocumentWindowController::UndoDirection::Undo);
    // The undo takes back only the second edit, from 70 to 40, and the project still holds its old
    // margin.
    EXPECT_EQ(previewed().marginTop(), 40);
    EXPECT_EQ(stored(VLReportInvitation).marginTop(), before);
    EXPECT_FALSE(document->undoManager().canUndo()) << "the project is untouched";

    clickDone();
    EXPECT_EQ(stored(VLReportInvitation).marginTop(), 40);
    EXPECT_EQ(&controller().windowWillReturnUndoManager(), &document->undoManager());
    EXPECT_EQ(document->undoManager().undoActionName(), undoPrintInfoChangeName());
    // With the preview gone the same command acts on the project. One step leads from 40 back to
    // the old value, although the preview saw two edits and an undo.
    controller().undo(VLDocumentWindowController::UndoDirection::Undo);
    EXPECT_EQ(stored(VLReportInvitation).marginTop(), before);
    EXPECT_FALSE(document->undoManager().canUndo()) << "one step";
}

TEST_F(PrintPreviewWindow, ClosingWithPreviewEditsAndSavingInTheReviewKeepsThem)
{
    QTemporaryDir folder;
    reviewer.answer = DocumentReviewer::Answer::Save;
    reviewer.savePath = folder.filePath(u"Layout.velmora"_s);
    // The window only asks to be closed; the document controller does the closing, with its
    // review, so the two are joined here.
    QObject::connect(&controller(), &VLDocumentWindowController::closeRequested,
                     [this](VLDocument* closing) { documents.closeDocument(closing); });
    controller().editPrintInfoForReport(VLReportMeetingMinutes);
    editMarginTop(70);

    controller().window()->close();
    // The edits were still in the preview alone. That a review was asked for means they reached
    // the project before the document was checked for changes.
    EXPECT_EQ(reviewer.reviews, 1) << "the edits made the document edited";
    ASSERT_TRUE(documents.documents().isEmpty());

    // Closing destroyed the document, so the result is read from the saved file into a new one.
    VLDocument saved;
    KXError error;
    ASSERT_TRUE(saved.readFromPath(reviewer.savePath, VLProject::packageType, &error))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(saved.project()->printInfoForReport(VLReportMeetingMinutes)->marginTop(), 70);
}

TEST_F(PrintPreviewWindow, RevertClosesThePreviewBeforeTheProjectItReadsGoes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(document->saveAs(folder.filePath(u"Reverted.velmora"_s), nullptr));
    controller().editPrintInfoForReport(VLReportInvitation);
    editMarginTop(70);

    ASSERT_TRUE(document->revert(nullptr));
    const KXPrintPreviewViewController* shown = controller().printPreviewViewController();
    // A preview that outlives the revert is allowed only if it already reads the new project.
    EXPECT_TRUE(!shown || shown->printView()->project() == document->project())
        << "the report reads the project the revert replaced";
    EXPECT_FALSE(controller().isPrintPreviewActive());
}

TEST_F(PrintPreviewWindow, CommittedEditsAreNotStoredTwiceByDone)
{
    controller().editPrintInfoForReport(VLReportMeetingMinutes);
    editMarginTop(70);
    reviewer.answer = DocumentReviewer::Answer::Cancel;
    // Asking to close stores the preview's edits first. The cancelled review then keeps the
    // document and the preview, with 70 already in the project.
    EXPECT_FALSE(documents.closeDocument(document));
    ASSERT_TRUE(controller().isPrintPreviewActive()) << "the preview stays";
    EXPECT_EQ(stored(VLReportMeetingMinutes).marginTop(), 70);

    clickDone();
    // One undo has to empty the stack; a second step would mean Done had stored the same edit
    // again.
    document->undoManager().undo();
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(PrintPreviewWindow, SettingsSavedToAFileLoadBackAndADamagedFileChangesNothing)
{
    QTemporaryDir folder;
    controller().editPrintInfoForReport(VLReportInvitation);
    editMarginTop(55);
    // The whole settings file serves as the measure, so a change to any setting it holds would
    // show, not only one to the margin.
    const QByteArray edited = previewed().settingsFileData();
    dialogAnswer = folder.filePath(u"layout.xml"_s);
    controller().savePrintInfo();
    // Moves the margin from 55 to 30 after saving, so that loading has something to bring back.
    editMarginTop(30);

    controller().loadPrintInfo();
    EXPECT_EQ(dialogModes, (QList{QFileDialog::AcceptSave, QFileDialog::AcceptOpen}));
    EXPECT_EQ(previewed().settingsFileData(), edited);
    EXPECT_TRUE(reviewer.errors.isEmpty());

    dialogAnswer = folder.filePath(u"damaged.xml"_s);
    // Half of the file is cut off. The load has to report an error and leave the settings as they
    // were, not take over the part it could read.
    ASSERT_TRUE(writeFile(dialogAnswer, edited.left(edited.size() / 2)));
    controller().loadPrintInfo();
    EXPECT_EQ(reviewer.errors.size(), 1);
    EXPECT_EQ(previewed().settingsFileData(), edited);

    // The folder doesn't exist, so writing fails. That gives the second error and no file.
    dialogAnswer = folder.filePath(u"missing/layout.xml"_s);
    controller().savePrintInfo();
    EXPECT_EQ(reviewer.errors.size(), 2);
    EXPECT_FALSE(QFile::exists(dialogAnswer));

    dialogAnswer.clear();
    controller().loadPrintInfo();
    EXPECT_EQ(reviewer.errors.size(), 2) << "a cancelled dialog does nothing";
    EXPECT_EQ(previewed().settingsFileData(), edited);
}

// The report in the preview, the tag of the chosen menu item, and the reports whose stored
// settings should change.
struct AssignCase
{
    const char* name;
    QString previewed;
    int tag;
    QStringList changed;
};

void PrintTo(const AssignCase& assign, std::ostream* out)
{
    *out << assign.name;
}

class Assigning : public PrintPreviewWindow, public ::testing::WithParamInterface<AssignCase>
{};

TEST_P(Assigning, LoadsTheTargetsBeforeAnnouncingEachOnceAndUndoesAsOneStep)
{
    const AssignCase& assign = GetParam();
    const QStringList reports{VLReportInvitation, VLReportMeetingMinutes, VLReportMeetingEntries};
    std::map<QString, double> before;
    for (const QString& report : reports)
        before[report] = stored(report).marginTop();
    controller().editPrintInfoForReport(assign.previewed);
    editMarginTop(70);
    // True once each target holds the new margin. It is asked within every notification, so a
    // target announced before the others were loaded is marked as too early.
    const auto holdTheLayout = [&] {
        for (const QString& report : assign.changed) {
            if (stored(report).marginTop() != 70)
                return false;
        }
        return true;
    };
    QStringList announced;
    std::vector<ObserverToken> observers;
    // All three reports are observed, not just the targets, so an announcement for one that
    // shouldn't change is caught too.
    for (const QString& report : reports) {
        observers.push_back(NotificationCenter::defaultCenter().addObserver(
            KXPrintInfoDidChangeNotification, &stored(report), [&, report](const Notification&) {
                announced << report + (holdTheLayout() ? u""_s : u" too early"_s);
            }));
    }

    QMenu menu;
    // The command reads its target from the item's tag, so an item in a throwaway menu will do.
    controller().assignPrintInfoTo(*kx::appendMenuItem(menu, u"To"_s, {}, assign.tag, {}, {}));
    // The order is free but the count isn't: a report announced twice or marked too early fails
    // the comparison.
    EXPECT_THAT(announced, UnorderedElementsAreArray(assign.changed));
    // The previewed report is no target. Its stored margin stays as it was, although the preview
    // itself holds 70.
    for (const QString& report : reports)
        EXPECT_EQ(stored(report).marginTop(), assign.changed.contains(report) ? 70 : before[report])
            << report.toStdString();
    // An unknown tag changes nothing, so it mustn't leave an empty undo step either.
    if (assign.changed.isEmpty()) {
        EXPECT_FALSE(document->undoManager().canUndo());
        return;
    }
    EXPECT_EQ(document->undoManager().undoActionName(), undoPrintInfoChangeName());
    document->undoManager().undo();
    for (const QString& report : reports)
        EXPECT_EQ(stored(report).marginTop(), before[report]) << report.toStdString();
    EXPECT_FALSE(document->undoManager().canUndo());
}

// Tag -1 stands for all reports but the previewed one, hence two different pairs. Tag 2 names the
// minutes alone, and 4 matches no report.
INSTANTIATE_TEST_SUITE_P(
    Tags, Assigning,
    ::testing::Values(AssignCase{"AllOthersOfTheEntryList",
                                 VLReportMeetingEntries,
                                 -1,
                                 {VLReportInvitation, VLReportMeetingMinutes}},
                      AssignCase{"AllOthersOfTheMinutes",
                                 VLReportMeetingMinutes,
                                 -1,
                                 {VLReportInvitation, VLReportMeetingEntries}},
                      AssignCase{"TheMinutes", VLReportMeetingEntries, 2, {VLReportMeetingMinutes}},
                      AssignCase{"AnUnknownTag", VLReportInvitation, 4, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The application with its main menu and one project window in front.
class PrintPreviewMenu : public ::testing::Test
{
protected:
    PrintPreviewMenu()
    {
        installMeetingReports();
        // The clipboard is shared beyond this test, and leftover settings would enable the paste
        // command.
        QGuiApplication::clipboard()->clear();
        delegate.session().newDocument();
        auto* project = static_cast<VLDocument*>(delegate.session().documents().documents().back());
        window = static_cast<VLDocumentWindowController*>(project->controller());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window->window()));
    }

    QAction* item(Item which) { return delegate.mainMenu().item(which); }
    // Validates the items first, as before a menu is shown. Reading item() alone shows the state
    // without that step.
    bool enabled(Item which)
    {
        delegate.mainMenu().validateItems();
        return item(which)->isEnabled();
    }

    AppDelegate delegate;
    VLDocumentWindowController* window = nullptr;
};

TEST_F(PrintPreviewMenu, PreviewingTheMinutesOffersTheOtherReportsAndASecondShowIsIgnored)
{
    const Item commands[] = {Item::PrintInfoAssignTo, Item::AssignToOtherReports,
                             Item::CopyPrintInfo,     Item::ResetPrintInfo,
                             Item::SavePrintInfo,     Item::LoadPrintInfo};
    for (Item command : commands)
        EXPECT_FALSE(enabled(command));
    EXPECT_TRUE(enabled(Item::ShowArchive));

    window->editPrintInfoForReport(VLReportMeetingMinutes);
    ASSERT_TRUE(window->isPrintPreviewActive());
    KXPrintPreviewViewController* preview = window->printPreviewViewController();
    // Read without validating: a shortcut can arrive before a menu was ever opened, so opening the
    // preview has to enable the command itself.
    EXPECT_TRUE(item(Item::PrintInfoAssignTo)->isEnabled()) << "without waiting for a menu";
    for (Item command : commands)
        EXPECT_TRUE(enabled(command));
    EXPECT_TRUE(item(Item::AssignToInvitation)->isVisible());
    // The report being edited isn't offered as a target for its own settings.
    EXPECT_FALSE(item(Item::AssignToMeetingMinutes)->isVisible());
    EXPECT_TRUE(item(Item::AssignToMeetingEntries)->isVisible());
    EXPECT_FALSE(enabled(Item::ShowArchive)) << "the workspaces rest";

    window->editPrintInfoForReport(VLReportInvitation);
    // The same preview stays, and the hidden item below still belongs to the minutes, so the
    // second request changed neither the view nor the menu.
    EXPECT_EQ(window->printPreviewViewController(), preview);
    EXPECT_FALSE(item(Item::AssignToMeetingMinutes)->isVisible());

    QTest::mouseClick(preview->buttonDone(), Qt::LeftButton);
    EXPECT_FALSE(item(Item::PrintInfoAssignTo)->isEnabled());
    for (Item command : commands)
        EXPECT_FALSE(enabled(command));
}

TEST_F(PrintPreviewMenu, PasteNeedsReportSettingsOnTheClipboardEvenFromAShortcut)
{
    window->editPrintInfoForReport(VLReportInvitation);
    KXPrintInfo& settings = *window->printPreviewViewController()->printView()->config();
    QAction* paste = item(Item::PastePrintInfo);
    // Given to the clipboard below, which takes ownership, so the test doesn't delete it.
    auto* foreign = new QMimeData;
    foreign->setText(u"Margins: 70"_s);
    QGuiApplication::clipboard()->setMimeData(foreign);
    EXPECT_FALSE(enabled(Item::PastePrintInfo));
    // Enabling the action by hand imitates a shortcut that comes before validation. The command
    // has to look at the clipboard itself and refuse plain text.
    paste->setEnabled(true);
    paste->trigger();
    EXPECT_FALSE(settings.undoManager().canUndo()) << "nothing was pasted";

    // 70 is copied and then changed to 20, so a margin of 70 at the end can only come from the
    // paste.
    settings.setMarginTop(70);
    item(Item::CopyPrintInfo)->trigger();
    settings.setMarginTop(20);
    EXPECT_TRUE(enabled(Item::PastePrintInfo));
    paste->trigger();
    EXPECT_EQ(settings.marginTop(), 70);
}

} // namespace
