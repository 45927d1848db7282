// The print preview hosted in the document window, and the main menu's report-settings
// commands that act on the settings it shows.

#include "app/documentwindowtouchbar.h"
#include "app/shellmessages.h"
#include "app/vldocumentwindowcontroller.h"
#include "app/vlviewcontroller.h"
#include "controls/kxmenu.h"
#include "controls/vltoolbar.h"
#include "controls/vltoolbaritem.h"
#include "controls/vlwindow.h"
#include "document/documentreviewer.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxbeep.h"
#include "kit/kxerror.h"
#include "kit/notificationcenter.h"
#include "kit/strings.h"
#include "reports/layout/kxprintview.h"
#include "reports/preview/kxprintpreviewviewcontroller.h"
#include "reportsettings/kxprintinfo.h"
#include "undo/dvundomanager.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace {

// In the order of the assign-to submenu's report items, which are tagged 1 to 3 and stand at
// positions 2 to 4.
const QStringList reportNames = {VLReportInvitation, VLReportMeetingMinutes,
                                 VLReportMeetingEntries};
// This index counts from zero over the submenu's actions, separators included, so it differs from
// the tag: the report at index 1 of the list has tag 2 and stands at position 3.
constexpr int firstReportItemPosition = 2;

QString undoPrintInfoChangeName()
{
    return Strings::text(u"VLMeetingDocsStrings"_s, u"UndoPrintInfoChange"_s);
}

// What a Touch Bar button does that stands for the button.
std::function<void()> clickOn(QPushButton* button)
{
    // The guarded pointer turns a late press into a no-op if the preview, and its button with it,
    // is already gone.
    return [button = QPointer<QPushButton>(button)] {
        if (button)
            button->click();
    };
}

// The report kinds an assign-to item gives the previewed settings to.
QStringList assignmentTargets(int tag, const QString& previewedReport)
{
    // Tags count from 1 and the list from 0, so tag 2 yields the entry at index 1,
    // VLReportMeetingMinutes.
    if (tag >= 1 && tag <= reportNames.size())
        return {reportNames.at(tag - 1)};
    // Tag 0 and tags above 3 name no report; the empty list makes assignPrintInfoTo() return
    // before it opens an undo step.
    if (tag >= 0)
        return {};
    // A negative tag means the other reports: with the minutes previewed, the invitation and the
    // meeting entries remain. A previewed report outside the list removes nothing, so all three
    // remain.
    QStringList others = reportNames;
    others.removeAll(previewedReport);
    return others;
}

} // namespace

void VLDocumentWindowController::editPrintInfoForReport(const QString& reportName)
{
    if (!reportNames.contains(reportName))
        return;
    VLProject& project = *m_document.project();
    if (auto view = project.printViewForReportAndMeeting(reportName, project.demoMeeting()))
        showPrintPreviewForView(std::move(view));
}

// Collects what has to be restored first, then builds the preview, then swaps content and toolbar,
// and only at the end marks the preview as active. A null view, or one without settings, leaves
// the window untouched.
void VLDocumentWindowController::showPrintPreviewForView(std::shared_ptr<KXPrintView> printView)
{
    if (isPrintPreviewActive() || !printView || !printView->config())
        return;
    auto saved = std::make_unique<SavedWindow>();
    // The states are held with guarded pointers, since an item may be deleted before
    // removePrintPreview() restores them.
    const QList<VLToolbarItem*> items = toolbar().items();
    for (VLToolbarItem* item : items)
        saved->itemStates.emplace_back(item, item->isEnabled());
    // This has to run before printView is moved into the preview below, after which the local
    // pointer is empty.
    setupPrintInfoMenu(*printView->config());
    VLViewController& shown = currentWorkspace();
    shown.setLastViewState(shown.viewState());
    // The focus is read while the content is still in place; taking the central widget out of the
    // window would lose it.
    saved->lastFirstResponder = m_window->firstResponder();

    auto preview =
        std::make_unique<KXPrintPreviewViewController>(m_window->centralWidget()->size());
    connect(preview->buttonDone(), &QPushButton::clicked, this,
            &VLDocumentWindowController::printPreviewOnBtnDoneClicked);
    preview->setDocument(&m_document);
    preview->setPrintView(std::move(printView));

    // Taking the widget out hands its ownership to the saved state. Setting the preview's view
    // directly would make QMainWindow delete the old central widget and the workspaces in it.
    saved->contentView.reset(m_window->takeCentralWidget());
    toolbar().hide();
    m_window->addToolBar(preview->toolbar());
    preview->toolbar()->show();
    m_window->setCentralWidget(preview->view());
    preview->view()->show();

    m_touchBar->setPrintPreviewButtons({
        {preview->buttonDone()->text(), clickOn(preview->buttonDone())},
        {preview->buttonPrint()->text(), clickOn(preview->buttonPrint())},
        {u"PDF"_s,
         [shownPreview = QPointer<KXPrintPreviewViewController>(preview.get())] {
             if (shownPreview)
                 shownPreview->saveAsPDF();
         }},
    });
    // isPrintPreviewActive() turns true with this assignment, so both members are set before the
    // signal and its receivers find the preview complete.
    m_savedWindow = std::move(saved);
    m_printPreviewViewController = std::move(preview);
    Q_EMIT printPreviewActiveChanged(true);
}

void VLDocumentWindowController::printPreviewOnBtnDoneClicked()
{
    if (!isPrintPreviewActive())
        return;
    // The focused field has to store its text first, because the next call looks at the preview's
    // undo stack to decide whether there is anything to keep.
    endEditing();
    applyPrintPreviewEdits();
    hidePrintPreview();
}

void VLDocumentWindowController::applyPrintPreviewEdits()
{
    const DVUndoManager* edits = m_printPreviewViewController->undoManager();
    const KXPrintInfo* settings = previewedPrintInfo();
    // An undoable step is the sign of an edit. If nothing was changed, or each change was undone
    // again, the project is not touched and gets no empty undo step.
    if (!settings || !edits || !edits->canUndo())
        return;
    // The batch lasts until the function returns, so the change below falls inside it and carries
    // its title.
    const VLChangeBatch step(m_document, undoPrintInfoChangeName());
    m_document.changeProjectPrintInfo(*settings);
}

void VLDocumentWindowController::commitPendingEdits()
{
    // This comes before the preview check because a field of the ordinary window content may hold
    // unfinished typing too.
    endEditing();
    if (!isPrintPreviewActive())
        return;
    applyPrintPreviewEdits();
    // The project holds these edits now; Done stores only what is edited from here on.
    if (DVUndoManager* edits = m_printPreviewViewController->undoManager())
        edits->removeAllActions();
}

void VLDocumentWindowController::hidePrintPreview()
{
    if (!isPrintPreviewActive())
        return;
    // Copied out because removePrintPreview() consumes the saved state.
    const QPointer<QWidget> responder = m_savedWindow->lastFirstResponder;
    removePrintPreview();
    // The preview's own button may be what asked for this.
    m_printPreviewViewController.release()->deleteLater();
    // The check comes after the content is back, since only then can the old widget belong to this
    // window again. If it was deleted, is itself a window, sits elsewhere or refuses the focus, no
    // widget keeps it.
    if (!responder || responder->isWindow() || responder->window() != m_window ||
        !m_window->makeFirstResponder(responder))
        m_window->makeFirstResponder(nullptr);
    Q_EMIT printPreviewActiveChanged(false);
}

// Puts the window's own content and toolbar back and detaches the preview, which stays
// for the caller to delete.
void VLDocumentWindowController::removePrintPreview()
{
    // Moving the state out makes isPrintPreviewActive() false from here on, while the controller
    // pointer stays set for the caller. If the window is already gone, the saved content is
    // deleted when this function returns.
    const std::unique_ptr<SavedWindow> saved = std::move(m_savedWindow);
    KXPrintPreviewViewController& preview = *m_printPreviewViewController;
    if (m_window) {
        m_window->removeToolBar(preview.toolbar());
        // The preview deletes its toolbar and view itself.
        preview.toolbar()->setParent(nullptr);
        // Without taking the preview's view out first, setCentralWidget() would delete a widget
        // that the preview deletes itself.
        m_window->takeCentralWidget();
        m_window->setCentralWidget(saved->contentView.release());
        m_window->centralWidget()->show();
        toolbar().show();
    }
    // The caller deletes the preview later, from the event loop, so it lets go of the report and
    // the document now.
    preview.setPrintView(nullptr);
    preview.setDocument(nullptr);
    if (m_printInfoAssignToEntry)
        m_printInfoAssignToEntry->setEnabled(false);
    for (const auto& [item, enabled] : saved->itemStates) {
        if (item)
            item->setEnabled(enabled);
    }
    m_touchBar->setPrintPreviewButtons({});
}

bool VLDocumentWindowController::isPrintPreviewActive() const
{
    return m_savedWindow != nullptr;
}

KXPrintPreviewViewController* VLDocumentWindowController::printPreviewViewController() const
{
    return m_printPreviewViewController.get();
}

KXPrintInfo* VLDocumentWindowController::previewedPrintInfo() const
{
    // Null without a preview or a print view; the menu commands below rely on this to do nothing.
    // The pointer leads to the settings on show, so a change through it acts on the preview.
    const KXPrintView* view =
        m_printPreviewViewController ? m_printPreviewViewController->printView() : nullptr;
    return view ? view->config() : nullptr;
}

void VLDocumentWindowController::setPrintInfoAssignToEntry(QAction* entry)
{
    m_printInfoAssignToEntry = entry;
}

void VLDocumentWindowController::setupPrintInfoMenu(const KXPrintInfo& settings)
{
    if (!m_printInfoAssignToEntry)
        return;
    m_printInfoAssignToEntry->setEnabled(true);
    // With the minutes previewed the index is 1, so the item at position 3 is hidden and those at
    // 2 and 4 are shown. A report outside the list leaves the items as they were.
    const int previewed = reportNames.indexOf(settings.reportName());
    const QMenu* submenu = m_printInfoAssignToEntry->menu();
    if (previewed < 0 || !submenu)
        return;
    const QList<QAction*> items = submenu->actions();
    for (int report = 0; report < reportNames.size(); ++report) {
        // QList::value() gives null past the end, so a shorter submenu is harmless.
        if (QAction* item = items.value(firstReportItemPosition + report))
            item->setVisible(report != previewed);
    }
}

void VLDocumentWindowController::copyPrintInfo()
{
    if (const KXPrintInfo* settings = previewedPrintInfo())
        settings->copyToPasteboard();
}

bool VLDocumentWindowController::canPastePrintInfo() const
{
    // The clipboard may have no data object at all, hence the null test before the format is asked
    // for.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return isPrintPreviewActive() && data && data->hasFormat(KXPrintInfoPasteboardType);
}

void VLDocumentWindowController::pastePrintInfo()
{
    // Data of another program under the type pastes nothing.
    if (canPastePrintInfo() && !previewedPrintInfo()->pasteFromPasteboard())
        kx::beep();
}

void VLDocumentWindowController::resetPrintinfo()
{
    if (KXPrintInfo* settings = previewedPrintInfo())
        settings->reset();
}

void VLDocumentWindowController::savePrintInfo()
{
    runPrintInfoFileDialog(QFileDialog::AcceptSave,
                           [](KXPrintInfo& settings, const QString& path, KXError* error) {
                               return settings.saveToFile(path, error);
                           });
}

void VLDocumentWindowController::loadPrintInfo()
{
    runPrintInfoFileDialog(QFileDialog::AcceptOpen,
                           [](KXPrintInfo& settings, const QString& path, KXError* error) {
                               return settings.loadFromFile(path, error);
                           });
}

// Asks for a report settings file in a dialog on this window and acts on the previewed
// settings with the chosen path, as long as the same preview is still shown; a failure is
// shown in an alert.
void VLDocumentWindowController::runPrintInfoFileDialog(
    int acceptMode, std::function<bool(KXPrintInfo&, const QString&, KXError*)> act)
{
    if (!isPrintPreviewActive())
        return;
    auto* dialog = new QFileDialog(m_window);
    // The dialog frees itself on closing, so the runner gets it by reference and nothing here
    // keeps a pointer to it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const auto mode = QFileDialog::AcceptMode(acceptMode);
    dialog->setAcceptMode(mode);
    if (mode == QFileDialog::AcceptSave)
        dialog->setDefaultSuffix(u"xml"_s);
    else
        dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({shell::text(u"ReportSettingsFilterName"_s) + u" (*.xml)"_s,
                            shell::text(u"AllFilesFilterName"_s) + u" (*)"_s});
    // The answer can arrive after the window or preview has gone. A hidden preview may also linger
    // until its deferred deletion, so the callback compares it with the current one as well as
    // testing for null.
    const QPointer<VLDocumentWindowController> self(this);
    const QPointer<KXPrintPreviewViewController> preview = m_printPreviewViewController.get();
    m_fileDialogRunner(*dialog, [self, preview, act = std::move(act)](const QString& path) {
        if (!self || !preview || self->printPreviewViewController() != preview || path.isEmpty())
            return;
        KXPrintInfo* settings = self->previewedPrintInfo();
        KXError error;
        if (settings && !act(*settings, path, &error))
            self->m_dialogs.presentError(self->m_document, error);
    });
}

void VLDocumentWindowController::setFileDialogRunner(FileDialogRunner runner)
{
    // An empty runner brings back the window-modal default, so m_fileDialogRunner can be called
    // without a check.
    m_fileDialogRunner = runner ? std::move(runner) : FileDialogRunner(openFileDialogWindowModal);
}

void VLDocumentWindowController::assignPrintInfoTo(const QAction& item)
{
    const KXPrintInfo* settings = previewedPrintInfo();
    if (!settings)
        return;
    std::vector<std::shared_ptr<KXPrintInfo>> targets;
    for (const QString& reportName :
         assignmentTargets(kx::menuItemTag(item), settings->reportName())) {
        // A report for which the project returns no settings is skipped, and the others still
        // receive the layout.
        if (auto target = m_document.project()->printInfoForReport(reportName))
            targets.push_back(std::move(target));
    }
    if (targets.empty())
        return;
    {
        // The inner scope closes the undo step before the notifications below go out, so whatever
        // observers do in response is not part of it.
        const VLChangeBatch step(m_document, undoPrintInfoChangeName());
        // Every target holds the new layout before any of them is announced.
        for (const auto& target : targets)
            target->setNotify(false);
        for (const auto& target : targets)
            target->loadValuesFrom(*settings);
    }
    // By now each target has its values, so an observer of the first notification that reads
    // another target already sees the new layout. The post stands in for the announcements held
    // back during loading.
    for (const auto& target : targets) {
        target->setNotify(true);
        NotificationCenter::defaultCenter().post(KXPrintInfoDidChangeNotification, target.get());
    }
}
