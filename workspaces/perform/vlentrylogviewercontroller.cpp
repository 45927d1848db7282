/*
 * Shows one entry's change log in a window of its own, where it can be filtered, saved and
 * cleared. A registry keyed by the entry object leads showLogForEntry to a window already open;
 * closing and destroying both take the window out of it. The window holds its entry weakly, so its
 * actions lock the entry first and do nothing once it is gone. Saving and clearing go on in dialog
 * callbacks, which check that the window still exists. Notifications of the document's undo
 * manager make it check whether the entry is still in the project.
 */
#include "workspaces/perform/vlentrylogviewercontroller.h"

#include "controls/accessiblerole.h"
#include "controls/plaintext.h"
#include "controls/rwfilterfield.h"
#include "controls/rwfooterview.h"
#include "controls/windowplacement.h"
#include "document/vldocument.h"
#include "kit/errorpresenter.h"
#include "kit/kxclock.h"
#include "kit/kxerror.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentrychangelogentry.h"
#include "model/vlpredicate.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/footerbutton.h"
#include "workspaces/perform/vlentrychangelog.h"
#include "workspaces/perform/vlentrylogtablemodel.h"

#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The table's fixed row height, also used by updateFooter to reckon the height of all rows; the
// two must agree.
constexpr int rowHeight = 19;

QString text(const QString& key)
{
    return Strings::text(u"VLPerformViewStrings"_s, key);
}

// A footer button's tooltip: the title of its menu item, without the ellipsis.
QString menuTitleTooltip(const QString& key)
{
    return text(key).remove(u"..."_s);
}

// Keyed by the entry object, never by its uid alone.
QHash<const VLMeetingEntry*, QPointer<VLEntryLogViewerController>>& openWindows()
{
    // The QPointer values turn null when a window is destroyed, so a leftover item never leads to
    // a deleted window.
    static QHash<const VLMeetingEntry*, QPointer<VLEntryLogViewerController>> windows;
    return windows;
}

using plaintext::plainLabel;

} // namespace

VLEntryLogViewerController* VLEntryLogViewerController::showLogForEntry(
    VLDocument& document, const std::shared_ptr<VLMeetingEntry>& entry, const QWidget* over)
{
    if (!entry)
        return nullptr;
    VLEntryLogViewerController* window = windowForEntry(entry.get());
    if (!window) {
        window = new VLEntryLogViewerController(document, entry);
        // This also replaces the item of an older window whose entry is gone and whose address
        // this entry took. When that older window closes, forget erases by window and leaves the
        // new item in place.
        openWindows().insert(entry.get(), window);
        // Only a new window is placed; one already open stays where the user moved it.
        windowplacement::placeOverParent(*window, over);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

VLEntryLogViewerController* VLEntryLogViewerController::windowForEntry(const VLMeetingEntry* entry)
{
    VLEntryLogViewerController* window = openWindows().value(entry);
    // A window whose entry went, and whose address a new entry took, is not that entry's.
    return window && window->entry().get() == entry ? window : nullptr;
}

// The member keeps only a weak reference, while the parameter holds the entry alive until the
// constructor ends, so the entry can be used here without a check.
VLEntryLogViewerController::VLEntryLogViewerController(VLDocument& document,
                                                       std::shared_ptr<VLMeetingEntry> entry)
    : m_document(&document)
    , m_entry(entry)
    , m_model(new VLEntryLogTableModel(this))
    , m_lblEntryLabel(plainLabel(u"lblEntryLabel"_s))
    , m_lblEntryNumber(plainLabel(u"lblEntryNumber"_s))
    , m_lblEntryData(plainLabel(u"lblEntryData"_s))
    , m_filterField(new RWFilterField)
    , m_tableView(new QTableView)
    , m_footerView(new RWFooterView)
    , m_btnSavelog(makeFooterButton(u"btnSavelog"_s, u"document-save-symbolic"_s, u"\u2193"_s,
                                    menuTitleTooltip(u"LVSaveLog"_s)))
    , m_btnClearLog(makeFooterButton(u"btnClearLog"_s, u"edit-clear-symbolic"_s, u"\u2715"_s,
                                     menuTitleTooltip(u"LVClearLog"_s)))
{
    setWindowFlag(Qt::Window);
    kx::setAccessibleRole(*this, QAccessible::Window);
    // The window has no parent to delete it, so closing it does. Code that outlives a call must
    // hold it by QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text(u"LVWindowTitlePrefix"_s));
    resize(760, 400);

    m_lblEntryLabel->setText(text(u"LVTitlePrefix"_s));
    // Uids count from 0 and are shown from 1: uid 0 reads as 1.
    m_lblEntryNumber->setText(QString::number(entry->uid() + 1));
    m_lblEntryData->setText(entry->title());
    setAccessibleName(u"%1 \u2013 %2 %3: %4"_s.arg(windowTitle(), m_lblEntryLabel->text(),
                                                   m_lblEntryNumber->text(), entry->title()));
    // The title asks for no width of its own, so a long one cannot widen the window; the stretch
    // factor in the header layout gives it the room left over.
    m_lblEntryData->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = m_lblEntryData->font();
    bold.setBold(true);
    m_lblEntryData->setFont(bold);
    m_filterField->setObjectName(u"FilterField"_s);
    m_filterField->setFixedWidth(200);
    auto* headerView = new QWidget;
    headerView->setObjectName(u"headerView"_s);
    auto* header = new QHBoxLayout(headerView);
    header->setContentsMargins(12, 10, 12, 6);
    header->addWidget(m_lblEntryLabel);
    header->addWidget(m_lblEntryNumber);
    header->addWidget(m_lblEntryData, 1);
    header->addWidget(m_filterField);

    m_tableView->setObjectName(u"tableView"_s);
    m_tableView->setModel(m_model);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control, as from any list.
    m_tableView->setTabKeyNavigation(false);
    m_tableView->setShowGrid(false);
    m_tableView->setWordWrap(false);
    m_tableView->verticalHeader()->hide();
    m_tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_tableView->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setColumnWidth(VLEntryLogTableModel::Changed, 170);
    m_tableView->setColumnWidth(VLEntryLogTableModel::Action, 190);
    m_tableView->setColumnWidth(VLEntryLogTableModel::OldValue, 160);
    m_tableView->setSortingEnabled(true);
    // This must follow setSortingEnabled, which itself sorts at once by whatever column the
    // header's indicator names.
    m_tableView->sortByColumn(VLEntryLogTableModel::Changed, Qt::DescendingOrder);
    m_tableView->setFrameShape(QFrame::NoFrame);

    m_footerView->setObjectName(u"footerView"_s);
    auto* footer = new QHBoxLayout(m_footerView);
    footer->setContentsMargins(4, 2, 4, 2);
    footer->addWidget(m_btnSavelog);
    footer->addWidget(m_btnClearLog);
    footer->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headerView);
    column->addWidget(m_tableView, 1);
    column->addWidget(m_footerView);

    // The sort column is already set, so the records are put in order once, newest first.
    m_model->setRecords(entry->changeLog());
    connect(m_filterField, &RWFilterField::filterAction, this,
            &VLEntryLogViewerController::onFilterChanged);
    connect(m_btnSavelog, &QAbstractButton::clicked, this, &VLEntryLogViewerController::saveLog);
    connect(m_btnClearLog, &QAbstractButton::clicked, this, &VLEntryLogViewerController::clearLog);
    connect(&document, &QObject::destroyed, this, &QWidget::close);
    connect(&document, &VLDocument::projectWillBeReplaced, this,
            &VLEntryLogViewerController::closeForGoneEntry);
    // An entry can leave the project when an undo group closes, on undo and on redo, so all three
    // are watched, for this document's undo manager alone.
    for (const QString& step :
         {NSUndoManagerDidCloseUndoGroupNotification, NSUndoManagerDidUndoChangeNotification,
          NSUndoManagerDidRedoChangeNotification}) {
        m_undoObservers.push_back(NotificationCenter::defaultCenter().addObserver(
            step, &document.undoManager(), [this](const Notification&) {
                if (!entryIsInProject())
                    closeForGoneEntry();
            }));
    }
}

VLEntryLogViewerController::~VLEntryLogViewerController()
{
    forget();
}

void VLEntryLogViewerController::forget()
{
    // The search goes by window, not by key, because the entry may already be gone. Null items are
    // swept out on the way. A second call, from the destructor after closeEvent, finds nothing of
    // this window and does no harm.
    for (auto it = openWindows().begin(); it != openWindows().end();) {
        if (!it.value() || it.value() == this)
            it = openWindows().erase(it);
        else
            ++it;
    }
}

bool VLEntryLogViewerController::entryIsInProject() const
{
    const auto shown = entry();
    if (!shown || !m_document)
        return false;
    const auto& entries = m_document->project()->entries();
    const auto listed = entries.find(shown->uid());
    // The uid alone does not settle it: another entry object may stand under the same uid, so the
    // pointers are compared too.
    return listed != entries.end() && listed->second == shown;
}

void VLEntryLogViewerController::closeForGoneEntry()
{
    // The window is deleted only later, from the event loop, so the observers and records are let
    // go here rather than left to the destructor.
    m_undoObservers.clear();
    m_model->setRecords({});
    close();
}

void VLEntryLogViewerController::keyPressEvent(QKeyEvent* event)
{
    // Only Escape without modifiers closes; other keys go to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VLEntryLogViewerController::closeEvent(QCloseEvent* event)
{
    // Deletion comes after the close, so the registry is cleared now; otherwise a show in between
    // would bring back the closing window.
    forget();
    QWidget::closeEvent(event);
}

void VLEntryLogViewerController::setFileDialogRunner(FileDialogRunner runner)
{
    // An empty runner brings back the default file dialog.
    m_fileDialogRunner = runner ? std::move(runner) : FileDialogRunner(openFileDialogWindowModal);
}

void VLEntryLogViewerController::onFilterChanged()
{
    const auto shown = entry();
    if (!shown)
        return;
    const QString filter = m_filterField->text();
    if (kx::isNullOrEmpty(filter)) {
        m_model->setRecords(shown->changeLog());
    } else {
        const int options = VLPredicate::DiacriticInsensitive;
        // Filter and search text are folded with the same options, the filter once before the
        // loop. Letter case is left to contains, so "max" finds "Max".
        const QString folded = VLPredicate::foldedText(filter, options);
        QList<VLEntryLogTableModel::Record> matching;
        for (const auto& record : shown->changeLog()) {
            if (VLPredicate::foldedText(record->searchString(), options)
                    .contains(folded, Qt::CaseInsensitive))
                matching.append(record);
        }
        m_model->setRecords(std::move(matching));
    }
    updateFooter();
}

void VLEntryLogViewerController::saveLog()
{
    // A plain save has nothing to do afterwards; clearLog passes the clearing instead.
    runSave([] {});
}

void VLEntryLogViewerController::runSave(std::function<void()> saved)
{
    const QPointer<VLEntryLogViewerController> self(this);
    vlentrychangelog::runCsvSaveDialog(*this, m_fileDialogRunner, text(u"LVDefaultFileName"_s),
                                       [self, saved = std::move(saved)](const QString& path) {
                                           // The window or its entry may have gone while the
                                           // dialog was open, and an empty path means no file to
                                           // write.
                                           const auto entry = self ? self->entry() : nullptr;
                                           if (!entry || path.isEmpty())
                                               return;
                                           KXError error;
                                           // The entry writes its own log and is given only the
                                           // path, so the filter does not narrow the file. On
                                           // failure neither the save time is set nor `saved` run,
                                           // so a log that could not be written is not cleared.
                                           if (!entry->saveChangeLog(path, &error)) {
                                               kx::presentError(error);
                                               return;
                                           }
                                           self->m_lastSaveDate = kx::Clock::now();
                                           saved();
                                       });
}

void VLEntryLogViewerController::clearLog()
{
    if (!entry())
        return;
    // The limit itself still counts: 10,000 ms after a save the log is cleared at once, at 10,001
    // ms the question comes.
    if (m_lastSaveDate && m_lastSaveDate->msecsTo(kx::Clock::now()) <= clearWithoutAskingMs) {
        clearNow();
        return;
    }
    const QPointer<VLEntryLogViewerController> self(this);
    // The first callback saves and clears only after a successful write, so a cancelled dialog
    // leaves the log as it is. The second clears without saving.
    vlentrychangelog::askBeforeClearing(
        *this,
        [self] {
            if (self)
                self->runSave([self] {
                    if (self)
                        self->clearNow();
                });
        },
        [self] {
            if (self)
                self->clearNow();
        });
}

void VLEntryLogViewerController::clearNow()
{
    // Checked anew because time may have passed in the dialogs since clearLog looked.
    const auto shown = entry();
    if (!shown || !m_document)
        return;
    vlentrychangelog::clearChangeLog(*m_document, shown);
    m_model->setRecords({});
    updateFooter();
}

void VLEntryLogViewerController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new height can make the rows fit or stop fitting, so the footer is settled again.
    updateFooter();
}

void VLEntryLogViewerController::updateFooter()
{
    // Example: 20 rows need 20 * 19 = 380, and with a header 24 high 404. A table 390 high is too
    // short and the footer draws; at exactly 404 it does not.
    const int needed =
        m_model->rowCount() * rowHeight + m_tableView->horizontalHeader()->sizeHint().height();
    m_footerView->setDrawsFooter(needed > m_tableView->height());
}
