#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class DocumentSession;
class AlertTitles;
class KeyboardConventions;
class MainMenu;
class SmtpPasswordStore;
class VLFeedbackMenu;
class VLDocument;
class VLDocumentWindowController;
class WindowRestoration;
class VLTaskList;
class VLTaskQuitRule;
class WebServices;

// The application's start-up work beyond the process globals (kx::initProcessGlobals), its
// main menu and the commands behind it, the one way of quitting, and its watch on the per-user
// defaults. One exists while the application runs, reached through sharedAppDelegate().
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    // Migrates the older mail preference and moves an old SMTP password into the password
    // store, notes the participant sort order, starts watching
    // the defaults, completes the main menu and gives every project document a window.
    AppDelegate();
    ~AppDelegate() override;

    // Reopens the work a cut-short run left, then opens the files, or without files the
    // windows of the last run; a new project when no window is open after that.
    void start(const QStringList& files);
    // Opens the files in windows of their own; a new project when there are none.
    void openFiles(const QStringList& files);

    // The participant sort order last seen in "KXDefaultParticipantsSortOrder".
    qint64 sortOrder() const { return m_sortOrder; }
    MainMenu& mainMenu() const { return *m_mainMenu; }
    DocumentSession& session() const { return *m_session; }
    WindowRestoration& restoration() const { return *m_restoration; }
    WebServices& webServices() const { return *m_webServices; }
    SmtpPasswordStore& smtpPasswordStore() const { return *m_smtpPasswordStore; }
    // The controller of the active window, or of the window an active dialog belongs to; null
    // when no document window is active.
    VLDocumentWindowController* activeWindowController() const;
    VLDocument* currentDocument() const;
    // The background tasks of the application, and the rule that asks about them on quitting.
    VLTaskList& taskList() const { return *m_taskList; }
    VLTaskQuitRule& taskQuitRule() const { return *m_taskQuitRule; }

    // Decides, before the documents are reviewed, whether quitting may go on; the background
    // tasks install theirs. Without one, quitting goes on.
    void setQuitRule(std::function<bool()> rule) { m_quitRule = std::move(rule); }
    // Quit, closing the last window and the end of the desktop session all come here: the
    // quit rule, the review of unsaved documents, then the application quits. False when the
    // application keeps running.
    bool requestQuit();

    // Called by the preferences after the news or update checkbox changed.
    void userDefaultsDidChange();

Q_SIGNALS:
    // The news feed and the update checker follow their settings again.
    void webServiceDefaultsDidChange();

private:
    void migrateMailDeliveryDefault();
    void defaultsDidChange();
    void connectMainMenu();
    void connectDocumentCommands();
    void connectWorkspaceCommands();
    // Copy, paste, assign, reset, save and load of the report settings a print preview shows.
    void connectReportSettingsCommands();
    void runOpenPanel();
    void showHelpPage(const QString& path);
    void closeWindowOf(VLDocument* document);
    // The activity button of the window turns while tasks run and warns once some failed.
    void showActivitiesIn(VLDocumentWindowController& controller) const;

    std::unique_ptr<KeyboardConventions> m_keyboardConventions;
    std::unique_ptr<AlertTitles> m_alertTitles;
    std::unique_ptr<DocumentSession> m_session;
    // Destroyed before the documents, so that what it has pending sees their windows.
    std::unique_ptr<WindowRestoration> m_restoration;
    std::unique_ptr<SmtpPasswordStore> m_smtpPasswordStore;
    // Destroyed before the documents, whose windows show it, so that no menu check reaches a
    // document on its way out.
    std::unique_ptr<MainMenu> m_mainMenu;
    std::unique_ptr<WebServices> m_webServices;
    std::function<bool()> m_quitRule;
    // Gone before the rest: its running works stop and are waited for.
    std::unique_ptr<VLTaskList> m_taskList;
    std::unique_ptr<VLTaskQuitRule> m_taskQuitRule;
    // The feedback button's menu; its popovers send to the task list.
    std::unique_ptr<VLFeedbackMenu> m_feedbackMenu;
    qint64 m_sortOrder = 0;
    bool m_reviewing = false;
};

// The application delegate while one exists, else null.
AppDelegate* sharedAppDelegate();
