/*
 * Puts a title, an all-tasks button and the list view into a popover and keeps them in step with
 * the task list. Model signals lead to checkHeight() or checkButtonTitle(), which read the counts
 * afresh from the tasks. A static pointer holds the shared instance; closing the popover clears it
 * and schedules the controller's deletion, so the next request makes a new one. Alt reaches
 * eventFilter() through the popover's window and can switch the all-tasks button and the rows'
 * buttons between restart and cancel.
 */
#include "app/activity/vlactivitylistpopovercontroller.h"

#include "app/activity/vlactivitylistmodel.h"
#include "app/activity/vlactivitylistview.h"
#include "app/activity/vlactivitytablecelldelegate.h"
#include "app/tasks/vltasklist.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/kxpopoverwindow.h"
#include "controls/vlexpansiontooltipcontroller.h"
#include "controls/vlpopover.h"
#include "kit/strings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int contentWidth = 340;

QPointer<VLActivityListPopoverController>& sharedInstance()
{
    // The controller is a child of the task list, and QPointer turns null when that takes it
    // along, so no dangling instance is handed out.
    static QPointer<VLActivityListPopoverController> controller;
    return controller;
}

QString popoverText(const QString& key)
{
    return Strings::text(u"VLActivityListPopoverStrings"_s, key);
}

// Tells the controller that its popover closed.
class ClosingObserver : public KXPopoverDelegate
{
public:
    explicit ClosingObserver(std::function<void()> didClose)
        : m_didClose(std::move(didClose))
    {}
    void popoverDidClose(KXPopover*) override { m_didClose(); }

private:
    std::function<void()> m_didClose;
};

} // namespace

VLActivityListPopoverController*
VLActivityListPopoverController::sharedActivityListController(VLTaskList& tasks)
{
    QPointer<VLActivityListPopoverController>& controller = sharedInstance();
    // The task list matters only when a controller is made; a living one keeps the list it began
    // with.
    if (!controller)
        controller = new VLActivityListPopoverController(tasks);
    return controller;
}

VLActivityListPopoverController* VLActivityListPopoverController::existingController()
{
    return sharedInstance();
}

// An open list goes at the latest with the tasks it shows.
VLActivityListPopoverController::VLActivityListPopoverController(VLTaskList& tasks)
    : QObject(&tasks)
    , m_tasks(tasks)
    , m_content(new QWidget)
    , m_titleLabel(new QLabel)
    , m_button(new QPushButton(popoverText(u"CancelAll"_s)))
    , m_tableView(new VLActivityListView)
    , m_model(new VLActivityListModel(tasks, this))
    , m_cellDelegate(new VLActivityTableCellDelegate(this))
    , m_popoverDelegate(std::make_unique<ClosingObserver>([this] { popoverDidClose(); }))
    , m_popover(new VLPopover(m_content, this))
{
    // The header keeps its height when the button hides.
    QSizePolicy buttonPolicy = m_button->sizePolicy();
    buttonPolicy.setRetainSizeWhenHidden(true);
    m_button->setSizePolicy(buttonPolicy);
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    // Parented first, the list comes before the all-tasks button above it in the keyboard's
    // order, and takes the keyboard when the popover opens; Tab goes round between them.
    m_tableView->setParent(m_content);
    auto* header = new QHBoxLayout;
    header->addWidget(m_titleLabel);
    header->addStretch();
    header->addWidget(m_button);

    m_tableView->setModel(m_model);
    m_tableView->setItemDelegate(m_cellDelegate);
    m_tableView->setUniformItemSizes(true);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(12, 10, 12, 12);
    column->addLayout(header);
    column->addWidget(m_tableView);

    m_popover->setBehavior(KXPopover::Transient);
    m_popover->setCanBecomeKey(true);
    // The popover gets a bare pointer: the destructor deletes the popover in its body, before
    // m_popoverDelegate is destroyed as a member.
    m_popover->setDelegate(m_popoverDelegate.get());

    connect(m_button, &QPushButton::clicked, this,
            &VLActivityListPopoverController::onButtonClicked);
    // Listening to the model, not the task list, means the model already has its new rows when the
    // height is set.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            &VLActivityListPopoverController::checkHeight);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            &VLActivityListPopoverController::checkHeight);
    // A task that fails or starts changes what the all-tasks button does.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            &VLActivityListPopoverController::checkButtonTitle);
    connect(m_cellDelegate, &VLActivityTableCellDelegate::warningClicked, this,
            &VLActivityListPopoverController::showLastError);
    checkHeight();
}

VLActivityListPopoverController::~VLActivityListPopoverController()
{
    // The table goes with the popover's content, before its model and delegate.
    delete m_popover;
}

KXPopover* VLActivityListPopoverController::popover() const
{
    return m_popover;
}

void VLActivityListPopoverController::showForButton(QWidget* button)
{
    if (!button)
        return;
    m_anchor = button;
    checkHeight();
    // The kit's edges count upwards: the list hangs below the button.
    m_popover->showRelativeToRectOfViewPreferredEdge({}, button, KXPopoverBackgroundView::MinYEdge);
    // The window is looked up after showing. Installing the same filter again on a window moves it
    // and doesn't double it.
    if (KXPopoverWindow* window = m_popover->popoverWindow()) {
        window->installEventFilter(this);
        // The list keeps the keyboard until Escape or a click elsewhere closes it.
        window->setTabLeaves(false);
    }
}

void VLActivityListPopoverController::hidePopover()
{
    // Clearing the slot first lets a new list be made while this one closes. An open popover ends
    // in popoverDidClose(), which schedules deletion; one that isn't shown has no closing to wait
    // for, so deletion is scheduled here.
    if (sharedInstance() == this)
        sharedInstance() = nullptr;
    if (popoverVisible())
        m_popover->close();
    else
        deleteLater();
}

bool VLActivityListPopoverController::popoverVisible() const
{
    return m_popover->isShown();
}

void VLActivityListPopoverController::popoverDidClose()
{
    // Another controller may have taken the slot since hidePopover() cleared it, so only its own
    // entry is cleared. Deletion waits for the event loop because the popover is still telling its
    // delegate and the destructor deletes it.
    if (sharedInstance() == this)
        sharedInstance() = nullptr;
    deleteLater();
}

void VLActivityListPopoverController::checkHeight()
{
    const int count = static_cast<int>(m_tasks.tasks().size());
    m_titleLabel->setText(popoverText(count > 0 ? u"Activities"_s : u"NoActivities"_s));
    m_content->setWindowTitle(m_titleLabel->text());
    m_tableView->setAccessibleName(m_titleLabel->text());
    m_button->setHidden(count == 0);
    checkButtonTitle();
    // Up to four rows set the height: 3 rows give 3 x 62 = 186. Five would give 310, which is
    // maximumTableHeight, so from there on the height stays and further rows are scrolled to.
    m_tableView->setFixedHeight(count > 4 ? maximumTableHeight : rowHeight * count);

    // The fixed height has just changed, so the cached layout is dropped before its size hint is
    // read; showing again then lets an open popover follow the new size.
    m_content->layout()->invalidate();
    m_content->resize(contentWidth, m_content->layout()->sizeHint().height());
    if (popoverVisible() && m_anchor)
        m_popover->showRelativeToRectOfViewPreferredEdge({}, m_anchor,
                                                         KXPopoverBackgroundView::MinYEdge);
}

// The title names what a click does; with only running tasks it stays as it was.
void VLActivityListPopoverController::checkButtonTitle()
{
    // Waiting tasks come before failed ones: with 1 waiting and 2 failed the button cancels all,
    // whether or not Alt is held. onButtonClicked() tests in the same order and must change
    // together with this.
    if (m_tasks.numberOfTasksWaiting() > 0)
        m_button->setText(popoverText(u"CancelAll"_s));
    else if (m_tasks.numberOfTasksWithError() > 0)
        m_button->setText(popoverText(m_alternateState ? u"CancelAll"_s : u"RestartAll"_s));
}

void VLActivityListPopoverController::onButtonClicked()
{
    if (m_tasks.numberOfTasksWaiting() > 0 ||
        (m_tasks.numberOfTasksWithError() > 0 && m_alternateState))
        m_tasks.abortAllTasks();
    else if (m_tasks.numberOfTasksWithError() > 0)
        m_tasks.restartAllTasks();
}

void VLActivityListPopoverController::flagsChanged(bool alternate)
{
    // A held key can repeat its press; only the first one gets past here.
    if (alternate == m_alternateState)
        return;
    m_alternateState = alternate;
    checkButtonTitle();
    if (m_tasks.numberOfTasksWaiting() == 0 && m_tasks.numberOfTasksWithError() > 0)
        m_model->setAlternateState(alternate);
}

bool VLActivityListPopoverController::eventFilter(QObject* watched, QEvent* event)
{
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (keyEvent && watched == m_popover->popoverWindow() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
        // Press turns the alternate state on and release turns it off; returning true keeps Alt
        // from going further.
        flagsChanged(event->type() == QEvent::KeyPress);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void VLActivityListPopoverController::showLastError(const QModelIndex& index, const QRect& rect)
{
    VLExpansionTooltipController::showForRectOfView(
        rect, m_tableView->viewport(), index.data(VLActivityListModel::LastErrorRole).toString());
}
