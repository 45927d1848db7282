/*
 * Runs the news window around the feed it owns. The feed's items are copied into the list model by
 * reloadTable(), which selects the first row; a change of the current row leads to
 * selectionDidChange(), which builds the page, and updateButtons() follows to enable back and
 * next. The window is made on first need, so the parts it contains are null until loaded() has
 * run. Showing the window reloads the list at once and may start a download, whose end reloads it
 * again.
 */
#include "app/webui/kxnewswindowcontroller.h"

#include "app/web/newshtml.h"
#include "app/webui/kxnewsitemlist.h"
#include "app/webui/kxnewspageview.h"
#include "controls/kxanimation.h"
#include "controls/kxsplitview.h"
#include "controls/kxtrackingseparatortoolbaritem.h"
#include "controls/vltoolbar.h"
#include "kit/defaults.h"
#include "kit/strings.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

KXNewsWindowController* sharedInstance = nullptr;

QString text(const QString& key)
{
    return Strings::text(u"KXNewsWindowStrings"_s, key);
}

// Both title and tooltipKey are keys of the strings table, not texts to show. The toolbar owns the
// returned action.
QAction* toolbarButton(QToolBar& toolbar, const QString& identifier, QStyle::StandardPixmap icon,
                       const QString& title, const QString& tooltipKey)
{
    QAction* action = toolbar.addAction(toolbar.style()->standardIcon(icon), text(title));
    action->setObjectName(identifier);
    action->setToolTip(text(tooltipKey));
    return action;
}

} // namespace

const QUrl KXNewsWindowController::noNewsPage(u"qrc:/pages/NoNews.html"_s);

KXNewsWindowController* KXNewsWindowController::sharedController()
{
    return sharedInstance;
}

KXNewsWindowController::KXNewsWindowController(WebDownload::Limits limits, QObject* parent)
    : QObject(parent)
    , m_newsfeed(limits)
{
    sharedInstance = this;
    m_downloadFinishedObserver = NotificationCenter::defaultCenter().addObserver(
        KXNewsFeed::downloadFinishedNotification, &m_newsfeed,
        [this](const Notification& notification) { newsfeedDownloadFinished(notification); });
}

KXNewsWindowController::~KXNewsWindowController()
{
    // A controller made later has taken over the pointer, and destroying the older one must not
    // clear it.
    if (sharedInstance == this)
        sharedInstance = nullptr;
}

KXNewsWindowController& KXNewsWindowController::loaded() const
{
    // Lets the const accessors make the window on demand. windowDidLoad() sets m_window before
    // anything else, so a nested call would not build a second window, but it could return parts
    // that are still null.
    auto& self = const_cast<KXNewsWindowController&>(*this);
    if (!self.m_window)
        self.windowDidLoad();
    return self;
}

void KXNewsWindowController::windowDidLoad()
{
    m_window = std::make_unique<QMainWindow>();
    QMainWindow& window = *m_window;
    window.setObjectName(u"KXNewsWindow"_s);
    window.setWindowTitle(text(u"WindowTitle"_s));
    window.resize(900, 600);

    // The widgets made without a parent here pass to the split view and through it to the window,
    // which deletes them.
    m_splitView = new KXSplitView(Qt::Horizontal);
    m_splitView->setHandleWidth(1);
    m_splitView->setChildrenCollapsible(false);
    m_feedTable = new QListView;
    m_feedTable->setFrameShape(QFrame::NoFrame);
    m_feedTable->setUniformItemSizes(true);
    m_feedTable->setItemDelegate(new KXNewsItemDelegate(m_feedTable));
    // The model belongs to the controller rather than the window. Members are destroyed before
    // QObject deletes its children, so the model outlives the list that displays it.
    m_model = new KXNewsItemsModel(this);
    m_feedTable->setModel(m_model);
    // Must come after setModel(), which creates the selection model connected here.
    connect(m_feedTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KXNewsWindowController::selectionDidChange);
    m_webView = new KXNewsPageView;
    m_webView->setFrameShape(QFrame::NoFrame);
    // Pages are shown black on white whatever the system's colours are.
    QPalette white = m_webView->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    m_webView->setPalette(white);
    m_splitView->addWidget(m_feedTable);
    m_splitView->addWidget(m_webView);
    // When the window is resized the page takes the extra width and the list keeps its own. The
    // starting sizes add up to the window's 900.
    m_splitView->setStretchFactor(1, 1);
    m_splitView->setSizes({260, 640});
    window.setCentralWidget(m_splitView);

    auto* toolbar = new VLToolbar(u"KXNewsToolbar"_s, &window);
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    window.addToolBar(toolbar);
    m_btnBack = toolbarButton(*toolbar, u"KXNavigationBack"_s, QStyle::SP_ArrowBack,
                              u"ToolbarButtonBack"_s, u"ToolbarButtonBackTooltip"_s);
    m_btnNext = toolbarButton(*toolbar, u"KXNavigationNext"_s, QStyle::SP_ArrowForward,
                              u"ToolbarButtonNext"_s, u"ToolbarButtonNextTooltip"_s);
    connect(m_btnBack, &QAction::triggered, this, &KXNewsWindowController::onBackBtnClicked);
    connect(m_btnNext, &QAction::triggered, this, &KXNewsWindowController::onNextBtnClicked);
    QAction* toggle =
        toolbarButton(*toolbar, u"KXToggleSidebar"_s, QStyle::SP_FileDialogListView,
                      u"ToolbarButtonToggleSidebar"_s, u"ToolbarButtonToggleSidebarTooltip"_s);
    connect(toggle, &QAction::triggered, this, &KXNewsWindowController::onToggleSidebarClicked);
    // Follows divider 0, the one between list and page, so the split view has to exist by now. The
    // refresh button and the title are added after it.
    toolbar->addAction(KXTrackingSeparatorToolbarItem::
                           trackingSeparatorToolbarItemWithIdentifierSplitViewDividerIndex(
                               u"KXToolbarSidebarTrackingItem"_s, m_splitView, 0, toolbar));
    QAction* refresh = toolbarButton(*toolbar, u"KXRefresh"_s, QStyle::SP_BrowserReload,
                                     u"ToolbarButtonRefresh"_s, u"ToolbarButtonRefreshTooltip"_s);
    connect(refresh, &QAction::triggered, this, &KXNewsWindowController::onRefreshClicked);
    toolbar->addWidget(makeTitleView());

    // Needs the model, the list and both actions; with the list still empty it disables back and
    // next.
    updateButtons();
    m_feedTable->setFocus();
}

QWidget* KXNewsWindowController::makeTitleView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(12, 0, 0, 0);
    layout->setSpacing(0);
    m_lblTitle = new QLabel(text(u"WindowTitle"_s));
    QFont bold = m_lblTitle->font();
    bold.setBold(true);
    m_lblTitle->setFont(bold);
    m_lblSubject = new QLabel;
    // The label shows titles from the feed, and markup in them should appear as typed.
    m_lblSubject->setTextFormat(Qt::PlainText);
    layout->addWidget(m_lblTitle);
    layout->addWidget(m_lblSubject);
    return view;
}

bool KXNewsWindowController::isWindowVisible() const
{
    return m_window && m_window->isVisible();
}

void KXNewsWindowController::userDefaultsDidChange()
{
    m_newsfeed.userDefaultsDidChange();
}

void KXNewsWindowController::showWindow()
{
    loaded();
    // A window already on screen is raised and its list reloaded from the feed's present items,
    // without a download.
    if (isWindowVisible()) {
        m_window->raise();
        m_window->activateWindow();
        reloadTable();
        return;
    }
    // Shown before the download starts, because newsfeedDownloadFinished() ignores a result while
    // the window is hidden. Reloading first gives the user the items at hand in the meantime.
    m_window->show();
    reloadTable();
    if (shouldFetchOnShow())
        m_newsfeed.performDownload();
}

bool KXNewsWindowController::shouldFetchOnShow() const
{
    // Asked first, so with automatic checks off the answer is true even while a download runs.
    if (!Defaults::shared().boolValue(KXNewsFeed::automaticChecksKey))
        return true;
    if (m_newsfeed.downloadActive())
        return false;
    const KXDateTime lastCheck = m_newsfeed.lastCheckTime();
    // With no check on record the age counts as 0, and then only an empty list causes a fetch. An
    // age of exactly 30 does not count as too old, 31 does.
    const KXDateTime minutesSinceCheck = lastCheck == kx::nullDate ? 0 : kx::now() - lastCheck;
    return m_newsfeed.items().isEmpty() || minutesSinceCheck > refetchAge.count();
}

void KXNewsWindowController::newsfeedDownloadFinished(const Notification&)
{
    // Also covers a window not yet made, when m_model is null. Nothing is lost, as showWindow()
    // reloads the list.
    if (!isWindowVisible())
        return;
    // A failed download leaves the feed without items, so the list follows in either case.
    reloadTable();
}

void KXNewsWindowController::reloadTable()
{
    // Replacing the items resets the model and drops the current row, so the user's place is not
    // kept and the list starts again at its first item.
    m_model->setItems(m_newsfeed.items());
    if (m_model->rowCount() > 0)
        selectRow(0);
    else
        showNoNewsPage();
    updateButtons();
}

void KXNewsWindowController::showNoNewsPage()
{
    m_webView->setSource(noNewsPage);
    m_lblSubject->clear();
}

int KXNewsWindowController::selectedRow() const
{
    const QModelIndex current = m_feedTable->selectionModel()->currentIndex();
    // Without a current row this is 0, the same as for the first row, so callers compare with the
    // row count too.
    return current.isValid() ? current.row() : 0;
}

void KXNewsWindowController::selectRow(int row)
{
    const QModelIndex index = m_model->index(row);
    QItemSelectionModel& selection = *m_feedTable->selectionModel();
    // Has to be read before the current index is set; afterwards it would be true in every case,
    // and a changed row would have its page built twice.
    const bool alreadyCurrent = selection.currentIndex() == index;
    selection.setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_feedTable->scrollTo(index);
    // Only a change of the current row shows its page by itself.
    if (alreadyCurrent)
        selectionDidChange();
}

void KXNewsWindowController::selectionDidChange()
{
    const QModelIndex current = m_feedTable->selectionModel()->currentIndex();
    if (current.isValid()) {
        const KXNewsFeedItem& item = m_model->item(current.row());
        // The three texts go into one arg() call, which replaces all places at once: a "%2" within
        // a title stays as it is, where chained calls would fill it in. Title and date are
        // escaped, while the description keeps its markup and goes through sanitized().
        QString page = u"<h2>%1</h2><p style=\"color:#808080\">%2</p><div>%3</div>"_s.arg(
            item.title().toHtmlEscaped(), m_model->dateText(item).toHtmlEscaped(),
            newshtml::sanitized(item.desc()));
        const QUrl link(item.link(), QUrl::StrictMode);
        // The same test that linkClicked() applies, so a link that a click would not open is not
        // offered. The address is encoded for use as a URL and then escaped for the attribute.
        if (KXNewsPageView::opensInBrowser(link))
            page += u"<p><a href=\"%1\">%2</a></p>"_s.arg(
                QString::fromUtf8(link.toEncoded()).toHtmlEscaped(),
                text(u"OpenInBrowserLink"_s).toHtmlEscaped());
        m_webView->setSource({});
        m_webView->setHtml(page);
        m_lblSubject->setText(item.title());
    }
    updateButtons();
}

void KXNewsWindowController::updateButtons()
{
    const int rows = m_model->rowCount();
    const int row = selectedRow();
    // With three items, row 0 enables only next, row 1 both and row 2 only back.
    m_btnBack->setEnabled(rows > 0 && row > 0);
    m_btnNext->setEnabled(rows > 0 && row < rows - 1);
}

void KXNewsWindowController::onBackBtnClicked()
{
    // Checked here as well as in updateButtons(), since this can be called without the button. The
    // window must have been made, because selectedRow() uses the list directly.
    if (selectedRow() > 0)
        selectRow(selectedRow() - 1);
}

void KXNewsWindowController::onNextBtnClicked()
{
    // For an empty list this compares 0 with -1, so nothing is selected.
    if (selectedRow() < m_model->rowCount() - 1)
        selectRow(selectedRow() + 1);
}

void KXNewsWindowController::onToggleSidebarClicked()
{
    QWidget* sidebar = m_feedTable;
    // Flipped before the animation starts, because the callbacks below compare it at their end to
    // learn whether another click has reversed the direction.
    m_sidebarCollapsed = !m_sidebarCollapsed;
    if (m_sidebarCollapsed) {
        // Remembered for expanding, since the animation shrinks the list to nothing.
        m_sidebarWidth = sidebar->width();
        kx::animate([sidebar] { kx::kxAnimator(sidebar).setProperty("maximumWidth", 0); },
                    [self = QPointer(this), sidebar] {
                        // Skipped if the list was expanded again in the meantime. Once hidden, the
                        // list needs its limit of 0 no longer.
                        if (self && self->m_sidebarCollapsed) {
                            sidebar->hide();
                            sidebar->setMaximumWidth(QWIDGETSIZE_MAX);
                        }
                    });
        return;
    }
    // The list is hidden only if the collapse ran to its end. It then gets a limit of 0 before it
    // is shown, so that it does not appear at full width for a moment; otherwise it grows from the
    // width it has.
    if (sidebar->isHidden()) {
        sidebar->setMaximumWidth(0);
        sidebar->show();
    }
    // The list grows back to its width as its limit rises, and keeps it.
    const auto restoreWidth = [this] {
        // A remembered width of 260 in a split view of 900 gives 260 and 640.
        m_splitView->setSizes({m_sidebarWidth, m_splitView->width() - m_sidebarWidth});
    };
    restoreWidth();
    // The window may be gone when the animation ends.
    kx::animate(
        [this, sidebar] { kx::kxAnimator(sidebar).setProperty("maximumWidth", m_sidebarWidth); },
        [self = QPointer(this), sidebar, restoreWidth] {
            if (!self || self->m_sidebarCollapsed)
                return;
            // Lifting the limit lets the user drag the list wider than before. The sizes are then
            // set once more, as the earlier call was made under the low limit. restoreWidth uses
            // the controller, so it may run only after the test of self above.
            sidebar->setMaximumWidth(QWIDGETSIZE_MAX);
            restoreWidth();
        });
}

void KXNewsWindowController::onRefreshClicked()
{
    // Shows the current item's page again from the items already in the list; no download is
    // started.
    if (m_model->rowCount() > 0)
        selectionDidChange();
    else
        showNoNewsPage();
}
