/*
 * Builds the application's long-lived parts, joins them by callbacks and signals, and sends menu
 * commands on to the active document window. The constructor does the wiring: the quit rule, the
 * carried-over settings, the menu commands and the factory that fits out a new document's window.
 * start() then recovers autosaved work and opens the first windows. A menu command is a check, an
 * action and a title; actions use the active window without testing for null, so they depend on
 * their check having passed just before. Quit, the last window's close, the task list and a
 * session end that allows dialogs all go through requestQuit(), which refuses to nest.
 */
#include "app/appdelegate.h"

#include "app/activity/activetasksalert.h"
#include "app/activity/activitybutton.h"
#include "app/documentsession.h"
#include "app/documenttoolbaritems.h"
#include "app/feedbackui/vlfeedbackmenu.h"
#include "app/mail/emaildelivery.h"
#include "app/mail/smtppasswordstore.h"
#include "app/mainmenu.h"
#include "app/opendocumentdialog.h"
#include "app/preferences/smtppasswordprompt.h"
#include "app/preferences/vlaboutpanelcontroller.h"
#include "app/preferences/vlpreferenceswindowcontroller.h"
#include "app/shellmessages.h"
#include "app/tasks/vltasklist.h"
#include "app/tasks/vltaskquitrule.h"
#include "app/vldocumentwindowcontroller.h"
#include "app/vlviewcontroller.h"
#include "app/web/updatechecker.h"
#include "app/web/webservice.h"
#include "app/webui/kxnewswindowcontroller.h"
#include "app/webui/webservices.h"
#include "app/windowrestoration.h"
#include "controls/alerttitles.h"
#include "controls/keyboardconventions.h"
#include "controls/kithooks.h"
#include "controls/vlwindow.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "model/vlparticipant.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QSessionManager>

using namespace Qt::Literals::StringLiterals;

namespace {

// Set by the constructor and cleared by the destructor, so it is null outside the delegate's life.
// It does not own the delegate.
AppDelegate* sharedDelegate = nullptr;

// The older yes/no setting, read once by migrateMailDeliveryDefault() and then removed.
const QString useMailAppKey = u"KXDefaultUseMailApp"_s;

using WindowCommand = void (VLDocumentWindowController::*)();
using WindowValidation = bool (VLDocumentWindowController::*)() const;

// Passes while a document window is active and, given a check, the check passes on it.
std::function<bool()> windowCheck(const AppDelegate& delegate, WindowValidation isEnabled = nullptr)
{
    // The window is looked up at each call, so the answer follows the active window. The delegate
    // is held by reference and must outlive the check; it does, as the menu holding these checks
    // belongs to it. A null isEnabled lets any active document window pass.
    return [&delegate, isEnabled] {
        const VLDocumentWindowController* controller = delegate.activeWindowController();
        return controller && (!isEnabled || (controller->*isEnabled)());
    };
}

// A command of the active document window; it runs only while its check passes, once the
// window's edit in progress has ended.
MainMenu::Command windowCommand(const AppDelegate& delegate, WindowCommand perform,
                                WindowValidation isEnabled = nullptr)
{
    return {windowCheck(delegate, isEnabled),
            [&delegate, perform] {
                // Not tested for null: the check beside it has just found this window.
                VLDocumentWindowController* controller = delegate.activeWindowController();
                // When the edit cannot be ended the command is dropped, so a save or a close does
                // not run past an entry still open in a field.
                if (controller->endEditing())
                    (controller->*perform)();
            },
            {}};
}

} // namespace

// Null before the delegate is built and after it is destroyed.
AppDelegate* sharedAppDelegate()
{
    return sharedDelegate;
}

// Needs a running QApplication, as the first members take *qApp. Members are built in the order
// the class declares them, not the order written here: the quit rule and the feedback menu both
// take *m_taskList, so the task list must be declared before them.
AppDelegate::AppDelegate()
    : m_keyboardConventions(std::make_unique<KeyboardConventions>(*qApp))
    , m_alertTitles(std::make_unique<AlertTitles>(*qApp))
    , m_session(std::make_unique<DocumentSession>())
    , m_restoration(std::make_unique<WindowRestoration>(
          WindowStateStore(WindowStateStore::defaultFilePath())))
    , m_smtpPasswordStore(std::make_unique<SmtpPasswordStore>())
    , m_mainMenu(std::make_unique<MainMenu>())
    , m_taskList(std::make_unique<VLTaskList>())
    , m_taskQuitRule(std::make_unique<VLTaskQuitRule>(*m_taskList, runActiveTasksAlert))
    , m_feedbackMenu(std::make_unique<VLFeedbackMenu>(*m_taskList))
{
    sharedDelegate = this;
    // requestQuit() asks this rule before it reviews any document; a false answer ends the request
    // there.
    setQuitRule([this] { return m_taskQuitRule->allowsQuit(); });
    // Asked for once no task waits or runs after the quit alert's Wait.
    connect(m_taskList.get(), &VLTaskList::terminationRequested, this, &AppDelegate::requestQuit,
            Qt::QueuedConnection);
    migrateMailDeliveryDefault();
    // The prompt is in place before the migration below is handed the same store.
    m_smtpPasswordStore->setPasswordPrompt(&SmtpPasswordPrompt::ask);
    migrateLegacySmtpPassword(*m_smtpPasswordStore, [](const QString& notice) {
        // An empty notice means there is nothing to tell the user.
        if (!notice.isEmpty())
            shell::presentMessage(shell::SmtpPasswordDropped, notice);
    });
    // Read before the connection below is made, so the first change signal is compared with the
    // real value, not with an unset one.
    m_sortOrder = Defaults::shared().integerValue(VLParticipant::sortOrderDefaultsKey);
    connect(&Defaults::shared(), &Defaults::valueChanged, this, &AppDelegate::defaultsDidChange);

    // The toolbar keeps this command outside the delegate although it captures it; the destructor
    // takes it back.
    documenttoolbar::setApplicationCommand(
        documenttoolbar::feedback,
        [this](QAbstractButton& button) { m_feedbackMenu->runFeedbackPanel(&button); });
    connectMainMenu();
    connectDocumentCommands();
    connectWorkspaceCommands();
    connectReportSettingsCommands();
    // Comes after the four steps above have given the entries their commands; a new command
    // belongs before this line.
    m_mainMenu->complete();
    // The news and update commands were connected earlier but reach for m_webServices only when
    // chosen, so it may be built after them.
    m_webServices = std::make_unique<WebServices>();
    connect(this, &AppDelegate::webServiceDefaultsDidChange, m_webServices.get(),
            &WebServices::userDefaultsDidChange);

    // Runs for a document that needs its window and hands the finished controller over to the
    // caller. The factory is held by the class VLDocument, not by a document, and captures this
    // delegate, so the destructor has to replace it.
    VLDocument::setWindowControllerFactory([this](VLDocument& document) {
        auto controller =
            std::make_unique<VLDocumentWindowController>(document, m_session->dialogs());
        // All windows are served by this one MainMenu, which is why commands look up the active
        // window when they run instead of being tied to a window.
        m_mainMenu->installIn(*controller->window()->menuBar());
        controller->setAddNewItemEntry(m_mainMenu->item(MainMenu::Item::AddNewItem));
        controller->setPrintInfoAssignToEntry(m_mainMenu->item(MainMenu::Item::PrintInfoAssignTo));
        // File > Add holds the shown workspace's items menu, whose shortcuts work only while
        // the entry is enabled.
        connect(controller.get(), &VLDocumentWindowController::printPreviewActiveChanged,
                m_mainMenu.get(), &MainMenu::validateItems);
        connect(controller.get(), &VLDocumentWindowController::shownWorkspaceChanged,
                m_mainMenu.get(), &MainMenu::validateItems);
        // The window does not close itself: closeWindowOf() decides whether this closes one
        // document or quits.
        connect(controller.get(), &VLDocumentWindowController::closeRequested, this,
                &AppDelegate::closeWindowOf);
        m_restoration->addWindow(*controller);
        // The signal below reports later changes only. A window opened while a task is already
        // running gets its state from this first call.
        showActivitiesIn(*controller);
        // With the controller as the connection's context, the connection ends when the window is
        // destroyed, so the plain pointer in the lambda is not used after that.
        connect(m_taskList.get(), &VLTaskList::activitiesChanged, controller.get(),
                [this, window = controller.get()] { showActivitiesIn(*window); });
        return controller;
    });
    documenttoolbar::setApplicationCommand(
        documenttoolbar::activity,
        [this](QAbstractButton& button) { runActivityPanel(*m_taskList, &button); });
    m_session->setWindowPreparation(
        [this](VLDocumentWindowController& window) { m_restoration->restoreClosedWindow(window); });

    // Quitting is this delegate's: the last window's close asks for it like Quit does.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The desktop session wants to end. Without permission to show dialogs the work is autosaved
    // and nothing is asked; otherwise this is an ordinary quit request whose refusal stops the
    // session's end.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!manager.allowsInteraction()) {
            // No review is possible: the autosaves keep the work for the next start.
            for (DocumentBase* document : m_session->documents().documents()) {
                // Must come before the autosave, or text still being typed in a field would be
                // missing from it.
                document->commitPendingEdits();
                document->autosave(nullptr);
            }
            // The process may be ended soon after this handler returns, without passing through
            // requestQuit(), so the window state is written now.
            m_restoration->saveNow();
            return;
        }
        // False when tasks hold the quit back, when the review is not completed, or when an
        // earlier request is still in its review; each of these cancels the session's end below.
        const bool quitting = requestQuit();
        // Gives back the right to interact once the dialogs are over, so that other applications
        // can have their turn.
        manager.release();
        if (!quitting)
            manager.cancel();
    });
}

AppDelegate::~AppDelegate()
{
    // These two commands and the window factory capture this delegate but live outside it. Left in
    // place, they would call into a destroyed object.
    documenttoolbar::setApplicationCommand(documenttoolbar::activity, {});
    documenttoolbar::setApplicationCommand(documenttoolbar::feedback, {});
    VLDocument::setWindowControllerFactory({});
    sharedDelegate = nullptr;
}

// Copies both flags of the task list to one window. Used when the window is made and again
// whenever the activities change.
void AppDelegate::showActivitiesIn(VLDocumentWindowController& controller) const
{
    controller.setActivitiesActive(m_taskList->activitiesActive());
    controller.setActivitiesHadErrors(m_taskList->activitiesHadErrors());
}

void AppDelegate::migrateMailDeliveryDefault()
{
    Defaults& defaults = Defaults::shared();
    // Since the old key is removed below, later starts return here, and a delivery method chosen
    // afterwards is not overwritten.
    if (!defaults.hasStoredValue(useMailAppKey))
        return;
    // A stored true becomes ComposeService, a stored false Smtp.
    defaults.setValue(emaildelivery::settingKey, defaults.boolValue(useMailAppKey)
                                                     ? emaildelivery::ComposeService
                                                     : emaildelivery::Smtp);
    // Written together with the new value, which comes first.
    defaults.removeValue(useMailAppKey);
    defaults.sync();
}

// Called for a change of any default, so it first filters out those that leave the participants'
// sort order as it was: a changed mail setting, for example, ends at the comparison.
void AppDelegate::defaultsDidChange()
{
    const qint64 sortOrder = Defaults::shared().integerValue(VLParticipant::sortOrderDefaultsKey);
    if (sortOrder == m_sortOrder)
        return;
    // Stored before the documents are told, so a further change signal arriving during the loop is
    // compared with the new order.
    m_sortOrder = sortOrder;
    for (DocumentBase* document : m_session->documents().documents()) {
        // The session lists documents by their base class; those that are not a VLDocument have no
        // participants to sort and are passed over.
        if (auto* project = qobject_cast<VLDocument*>(document))
            project->project()->participantsSortOrderDidChange();
    }
}

// Sends the news on as a signal, which the constructor has connected to the web services.
void AppDelegate::userDefaultsDidChange()
{
    Q_EMIT webServiceDefaultsDidChange();
}

void AppDelegate::start(const QStringList& files)
{
    // Recovery comes first, so recovered documents already count when the check below looks for an
    // open one. The windows of the last run are reopened only when no files were named.
    m_session->recoverAutosavedDocuments();
    if (files.isEmpty())
        m_restoration->reopenWindows(*m_session);
    else
        m_session->openFiles(files);
    // Reached with no document when, say, nothing was recovered and there were no windows to
    // reopen; the application then starts with a new one.
    if (m_session->documents().documents().isEmpty())
        m_session->newDocument();
    m_webServices->applicationDidFinishLaunching();
}

// For requests after the start: unlike start(), it neither recovers nor reopens anything, and an
// empty list asks for a new document.
void AppDelegate::openFiles(const QStringList& files)
{
    if (files.isEmpty())
        m_session->newDocument();
    else
        m_session->openFiles(files);
}

// Climbs from the active window to the window holding its parent until one belongs to a document.
// From a dialog opened over another dialog it takes two steps to reach the document window. Null
// when no window on the way has a controller, or when the application has no active window.
VLDocumentWindowController* AppDelegate::activeWindowController() const
{
    // A dialog over a document window acts for that window.
    for (QWidget* window = QApplication::activeWindow(); window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (VLDocumentWindowController* controller = VLDocumentWindowController::ofWindow(window))
            return controller;
    }
    return nullptr;
}

// Null without an active document window, so callers need a check first.
VLDocument* AppDelegate::currentDocument() const
{
    const VLDocumentWindowController* controller = activeWindowController();
    return controller ? &controller->document() : nullptr;
}

// True once the application is set to quit, false when it stays open. The order is fixed: the quit
// rule, then the review of unsaved documents, then the quit itself.
bool AppDelegate::requestQuit()
{
    // The session may end while the user answers the review of an earlier request.
    if (m_reviewing || (m_quitRule && !m_quitRule()))
        return false;
    // Falls back to its former value on either return below, so a cancelled review does not block
    // the next request.
    const QScopedValueRollback reviewing(m_reviewing, true);
    // Paired with endQuit(), which runs for both outcomes and is told whether the documents were
    // closed.
    m_restoration->beginQuit();
    const bool closed = m_session->documents().reviewUnsavedDocumentsAndQuit();
    m_restoration->endQuit(closed);
    if (!closed)
        return false;
    QCoreApplication::quit();
    return true;
}

// With two documents open, this closes the given one. With one left it becomes a quit request, so
// the quit rule applies and a refusal leaves the window open.
void AppDelegate::closeWindowOf(VLDocument* document)
{
    if (m_session->documents().documents().size() > 1)
        m_session->documents().closeDocument(document);
    else
        requestQuit();
}

void AppDelegate::connectMainMenu()
{
    using Item = MainMenu::Item;
    MainMenu& menu = *m_mainMenu;
    menu.setCommand(Item::New, {{}, [this] { m_session->newDocument(); }, {}});
    menu.setCommand(Item::Open, {{}, [this] { runOpenPanel(); }, {}});
    menu.setCommand(Item::Quit, {{}, [this] { requestQuit(); }, {}});

    const auto hasDocument = [this] {
        return currentDocument() != nullptr;
    };
    // The action uses currentDocument() without a test, relying on hasDocument; so does the next
    // command.
    menu.setCommand(Item::SaveWorkspace,
                    {hasDocument, [this] { currentDocument()->saveWorkspace(); }, {}});
    menu.setCommand(Item::ResetWorkspace,
                    {hasDocument, [this] { currentDocument()->resetWorkspace(); }, {}});

    const std::pair<Item, QString> helpPages[] = {{Item::Help, u"/help/"_s},
                                                  {Item::Shortcuts, u"/shortcuts.aspx"_s},
                                                  {Item::Faq, u"/faq.aspx"_s},
                                                  {Item::ServiceAndSupport, u"/support.aspx"_s}};
    // The path is copied into the command, as the table it comes from is gone when this method
    // returns.
    for (const auto& [item, path] : helpPages)
        menu.setCommand(item, {{}, [this, path] { showHelpPage(path); }, {}});
    menu.setCommand(Item::ShowNews, {{}, [this] { m_webServices->news().showWindow(); }, {}});
    menu.setCommand(Item::CheckForUpdates,
                    {{}, [this] { m_webServices->updates().checkForUpdates(); }, {}});
    menu.setCommand(
        Item::Preferences,
        {{}, [] { VLPreferencesWindowController::sharedController()->showWindow(); }, {}});
    menu.setCommand(Item::About,
                    {{}, [] { VLAboutPanelController::sharedController()->showWindow(); }, {}});
}

void AppDelegate::connectDocumentCommands()
{
    using Item = MainMenu::Item;
    using Controller = VLDocumentWindowController;
    MainMenu& menu = *m_mainMenu;
    menu.setCommand(Item::Close, windowCommand(*this, &Controller::closeWindow));
    menu.setCommand(Item::Save, windowCommand(*this, &Controller::saveDocument));
    menu.setCommand(Item::SaveAs, windowCommand(*this, &Controller::saveDocumentAs));
    menu.setCommand(Item::SaveCopy, windowCommand(*this, &Controller::saveDocumentCopy));
    menu.setCommand(Item::Revert, windowCommand(*this, &Controller::revertDocument,
                                                &Controller::canRevertDocument));

    using Direction = Controller::UndoDirection;
    // Not built with windowCommand(), so these do not end the edit in progress first. They also
    // pass a direction and supply a title that depends on the window's undo state.
    for (const auto& [item, direction] :
         {std::pair{Item::Undo, Direction::Undo}, std::pair{Item::Redo, Direction::Redo}}) {
        menu.setCommand(item, {[this, direction] {
                                   const Controller* controller = activeWindowController();
                                   return controller && controller->canUndo(direction);
                               },
                               [this, direction] { activeWindowController()->undo(direction); },
                               [this, direction] {
                                   // Uses the active window untested, so the title may be asked
                                   // for only while the check passes.
                                   return activeWindowController()->undoTitle(direction);
                               }});
    }
}

void AppDelegate::connectWorkspaceCommands()
{
    using Item = MainMenu::Item;
    MainMenu& menu = *m_mainMenu;
    // The workspace decides whether its window's commands are possible.
    const auto workspaceAllows = [this](Item item) {
        // Asks the active window about this very entry, so one check serves all the workspace
        // items. Without an active document window it fails.
        return [this, item] {
            const VLDocumentWindowController* controller = activeWindowController();
            return controller && controller->validateMenuItem(*m_mainMenu->item(item));
        };
    };
    for (Item item : {Item::ShowInitiate, Item::ShowPlan, Item::ShowPerform, Item::ShowArchive}) {
        menu.setCommand(
            item, {workspaceAllows(item),
                   [this, item] { activeWindowController()->showView(*m_mainMenu->item(item)); },
                   {}});
    }
    // Find and Add are possible while the shown workspace answers them: with a search of its
    // own, and with an items menu, which the entry only opens.
    const auto workspaceAnswers = [this, workspaceAllows](Item item, auto answers) {
        // allows() must stay first: it proves there is an active window, which the second half
        // then uses without a test.
        return [this, allows = workspaceAllows(item), answers] {
            return allows() && answers(activeWindowController()->currentWorkspace());
        };
    };
    const auto searches = [](const VLViewController& workspace) {
        return workspace.offersSearch();
    };
    const auto addsItems = [](const VLViewController& workspace) {
        return workspace.itemsMenu() != nullptr;
    };
    menu.setCommand(Item::Find, {workspaceAnswers(Item::Find, searches),
                                 [this] { activeWindowController()->performSearch(); },
                                 {}});
    menu.setCommand(Item::AddNewItem, {workspaceAnswers(Item::AddNewItem, addsItems), [] {}, {}});
}

void AppDelegate::connectReportSettingsCommands()
{
    using Item = MainMenu::Item;
    using Controller = VLDocumentWindowController;
    MainMenu& menu = *m_mainMenu;
    const auto previewing = &Controller::isPrintPreviewActive;
    const auto previewShown = windowCheck(*this, previewing);
    // The entry only opens its submenu.
    menu.setCommand(Item::PrintInfoAssignTo, {previewShown, [] {}, {}});
    // One action serves all four entries; the window learns the target from the entry it is
    // handed. Unlike the commands made by windowCommand(), these do not end an edit first.
    for (Item item : {Item::AssignToOtherReports, Item::AssignToInvitation,
                      Item::AssignToMeetingMinutes, Item::AssignToMeetingEntries}) {
        menu.setCommand(
            item,
            {previewShown,
             [this, item] { activeWindowController()->assignPrintInfoTo(*m_mainMenu->item(item)); },
             {}});
    }
    menu.setCommand(Item::CopyPrintInfo,
                    windowCommand(*this, &Controller::copyPrintInfo, previewing));
    // Pasting has a check of its own instead of the plain preview check used by the commands
    // around it.
    menu.setCommand(Item::PastePrintInfo, windowCommand(*this, &Controller::pastePrintInfo,
                                                        &Controller::canPastePrintInfo));
    menu.setCommand(Item::ResetPrintInfo,
                    windowCommand(*this, &Controller::resetPrintinfo, previewing));
    menu.setCommand(Item::SavePrintInfo,
                    windowCommand(*this, &Controller::savePrintInfo, previewing));
    menu.setCommand(Item::LoadPrintInfo,
                    windowCommand(*this, &Controller::loadPrintInfo, previewing));
}

void AppDelegate::runOpenPanel()
{
    const VLDocumentWindowController* controller = activeWindowController();
    // Starts where the active document lies: for /data/plans/a the dialog opens in /data/plans. An
    // untitled document has no folder, so then, as without a window, it is the home folder.
    const QString folder = controller && !controller->document().isUntitled()
                               ? QFileInfo(controller->document().filePath()).absolutePath()
                               : QDir::homePath();
    auto* dialog = new OpenDocumentDialog(controller ? controller->window() : nullptr, folder);
    // open() returns at once and the dialog outlives this method, so it has to delete itself when
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { m_session->openFiles(dialog->chosenPaths()); });
    dialog->open();
}

// Opens a page of the configured web site, or tells the user why it cannot. Only Problem::None
// leads past the switch to the opening.
void AppDelegate::showHelpPage(const QString& path)
{
    WebService::Problem problem = WebService::Problem::None;
    const QUrl page = WebService::urlForPath(path, &problem);
    switch (problem) {
    case WebService::Problem::NotConfigured:
        shell::presentMessage(shell::NoWebSite, shell::text(u"NoWebSiteConfiguredMessage"_s));
        return;
    case WebService::Problem::NotHttps:
        // The message quotes the address as it is stored in the settings, so the user can see what
        // to change.
        shell::presentMessage(shell::WebSiteNotHttps,
                              shell::text(u"WebSiteNotHttpsFormat"_s)
                                  .arg(Defaults::shared().stringValue(WebService::urlKey)));
        return;
    case WebService::Problem::None:
        break;
    }
    // The page is copied into the callback, which therefore does not depend on this method's local
    // variables.
    kx::openUrl(page, this, [page] {
        shell::presentMessage(shell::PageNotOpened,
                              shell::text(u"PageNotOpenedFormat"_s).arg(page.toDisplayString()));
    });
}
