#pragma once

#include "app/web/kxnewsfeed.h"
#include "kit/notificationcenter.h"

#include <QObject>

#include <memory>

class KXNewsItemsModel;
class KXNewsPageView;
class KXSplitView;
class QAction;
class QLabel;
class QListView;
class QMainWindow;

// The news window: the feed's items in a sidebar list, newest first, and the selected item's
// page beside it, with back and next, a sidebar toggle and refresh in its toolbar. One exists
// while the application runs (sharedController()); it owns the one news feed, and makes its
// window when the window is first needed.
class KXNewsWindowController : public QObject
{
    Q_OBJECT

public:
    // The one news window controller, or null before the application made it.
    static KXNewsWindowController* sharedController();

    explicit KXNewsWindowController(WebDownload::Limits limits = {}, QObject* parent = nullptr);
    ~KXNewsWindowController() override;

    // Shows the window, or brings it to the front, selects the newest item and fetches the
    // feed: always while periodic checks are off, else only when no download runs and there
    // are no items or the last check is more than 30 minutes old.
    void showWindow();
    bool isWindowVisible() const;
    // The periodic-checks setting changed.
    void userDefaultsDidChange();

    void onBackBtnClicked();
    void onNextBtnClicked();
    // Collapses or expands the item list, animated.
    void onToggleSidebarClicked();
    bool isSidebarCollapsed() const { return m_sidebarCollapsed; }
    void onRefreshClicked();

    KXNewsFeed& newsfeed() { return m_newsfeed; }
    // The window and its parts, made when first asked for: the feed works without them.
    QMainWindow* window() const { return loaded().m_window.get(); }
    QListView* feedTable() const { return loaded().m_feedTable; }
    KXNewsPageView* webView() const { return loaded().m_webView; }
    QLabel* subjectLabel() const { return loaded().m_lblSubject; }
    QAction* backButton() const { return loaded().m_btnBack; }
    QAction* nextButton() const { return loaded().m_btnNext; }

    static constexpr std::chrono::minutes refetchAge{30};
    // The page shown when there is no news.
    static const QUrl noNewsPage;

private:
    // This controller with its window made.
    KXNewsWindowController& loaded() const;
    void windowDidLoad();
    QWidget* makeTitleView();
    void newsfeedDownloadFinished(const Notification& notification);
    void reloadTable();
    void selectRow(int row);
    int selectedRow() const;
    void selectionDidChange();
    void showNoNewsPage();
    void updateButtons();
    bool shouldFetchOnShow() const;

    KXNewsFeed m_newsfeed;
    std::unique_ptr<QMainWindow> m_window;
    KXSplitView* m_splitView = nullptr;
    QListView* m_feedTable = nullptr;
    KXNewsItemsModel* m_model = nullptr;
    KXNewsPageView* m_webView = nullptr;
    QLabel* m_lblTitle = nullptr;
    QLabel* m_lblSubject = nullptr;
    QAction* m_btnBack = nullptr;
    QAction* m_btnNext = nullptr;
    bool m_sidebarCollapsed = false;
    int m_sidebarWidth = 0;
    ObserverToken m_downloadFinishedObserver;
};
