#include "controls/vlwindow.h"

#include "controls/editingveto.h"
#include "kit/defaults.h"
#include "kit/notificationcenter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

bool isTabStop(const QWidget& widget)
{
    return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget.focusProxy() &&
           widget.isEnabled();
}

// a's box stands before b's as a person reads: above it (a pixel or two of overlap aside), else
// beside it on the left.
bool readsBefore(const QRect& a, const QRect& b)
{
    constexpr int overlap = 2;
    if (a.top() < b.top() && a.bottom() <= b.top() + overlap)
        return true;
    if (b.top() < a.top() && b.bottom() <= a.top() + overlap)
        return false;
    return a.left() != b.left() ? a.left() < b.left() : a.top() < b.top();
}

// The shown children of the widget in reading order: each time the one that no other left
// before it, the top-left one should the boxes read in a circle.
QList<QWidget*> childrenInReadingOrder(const QWidget& widget)
{
    QList<QWidget*> left;
    for (QObject* child : widget.children()) {
        auto* shown = qobject_cast<QWidget*>(child);
        if (shown && !shown->isWindow() && !shown->isHidden() && !shown->geometry().isEmpty())
            left << shown;
    }
    QList<QWidget*> ordered;
    while (!left.isEmpty()) {
        const auto first = std::find_if(left.cbegin(), left.cend(), [&left](const QWidget* c) {
            return std::none_of(left.cbegin(), left.cend(), [c](const QWidget* other) {
                return other != c && readsBefore(other->geometry(), c->geometry());
            });
        });
        const auto chosen =
            first != left.cend()
                ? first
                : std::min_element(left.cbegin(), left.cend(),
                                   [](const QWidget* a, const QWidget* b) {
                                       return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
                                   });
        ordered << *chosen;
        left.erase(chosen);
    }
    return ordered;
}

void collectTabStops(QWidget& widget, QWidget* extra, QList<QWidget*>& stops)
{
    const QList<QWidget*> children = childrenInReadingOrder(widget);
    for (QWidget* child : children) {
        if (child == extra || isTabStop(*child))
            stops << child;
        collectTabStops(*child, extra, stops);
    }
}

// The widgets of the window that Tab stops on, with extra among them where it shows, in reading
// order.
QList<QWidget*> readingOrderTabStops(QWidget& window, QWidget* extra)
{
    QList<QWidget*> stops;
    collectTabStops(window, extra, stops);
    return stops;
}

} // namespace

const QString VLWindow::firstResponderDidChange = u"VLFirstResponderDidChange"_s;
const QString VLWindow::oldResponderKey = u"OldResponder"_s;
const QString VLWindow::newResponderKey = u"NewResponder"_s;

VLWindow::VLWindow(QWidget* parent)
    : QMainWindow(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &VLWindow::focusChanged);
}

VLWindow::~VLWindow()
{
    // The base class hides the window as it is destroyed, which moves the focus: no slot of
    // this class may run then.
    disconnect(qApp, &QApplication::focusChanged, this, &VLWindow::focusChanged);
}

bool VLWindow::makeFirstResponder(QWidget* responder)
{
    if (responder && (responder->window() != this || responder->focusPolicy() == Qt::NoFocus ||
                      !responder->isEnabled())) {
        return false;
    }
    QWidget* old = m_firstResponder;
    if (old && old != responder && !kx::canEndEditing(old))
        return false;
    m_changingResponder = true;
    if (responder)
        responder->setFocus(Qt::OtherFocusReason);
    else if (old)
        old->clearFocus();
    m_changingResponder = false;
    m_firstResponder = responder;
    post(old, responder);
    return true;
}

SpellingSettings VLWindow::fieldEditorSpellingSettings()
{
    const Defaults& defaults = Defaults::shared();
    return {defaults.boolValue(u"CheckSpellingWhileTyping"_s),
            defaults.boolValue(u"CheckGrammarWithSpelling"_s),
            defaults.boolValue(u"CorrectSpellingAutomatically"_s)};
}

// Focus moved by the user (click, Tab) within this window. A window losing the focus to
// another keeps its own first responder.
void VLWindow::focusChanged(QWidget*, QWidget* now)
{
    if (m_changingResponder || !now || now->window() != this || now == m_firstResponder)
        return;
    QWidget* old = m_firstResponder;
    m_firstResponder = now;
    post(old, now);
}

bool VLWindow::focusNextPrevChild(bool next)
{
    // A focused widget being hidden hands the focus on along the chain, to a neighbour.
    QWidget* current = focusWidget();
    if (!current || !current->isVisibleTo(this))
        return QMainWindow::focusNextPrevChild(next);
    const QList<QWidget*> stops = readingOrderTabStops(*this, current);
    const qsizetype count = stops.size();
    const qsizetype index = stops.indexOf(current);
    if (count < 2 || index < 0)
        return QMainWindow::focusNextPrevChild(next);
    QWidget* target = stops[(index + (next ? 1 : count - 1)) % count];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Scrolled into sight, as a scroll area does for the Tab that leaves one of its controls.
    for (QWidget* holder = target->parentWidget(); holder; holder = holder->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(holder))
            area->ensureWidgetVisible(target);
    }
    return true;
}

void VLWindow::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab moves on from a control that takes Tab itself.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        focusNextPrevChild(event->key() == Qt::Key_Tab &&
                           !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void VLWindow::post(QWidget* oldResponder, QWidget* newResponder)
{
    QVariantMap userInfo;
    if (oldResponder)
        userInfo.insert(oldResponderKey, QVariant::fromValue<QObject*>(oldResponder));
    if (newResponder)
        userInfo.insert(newResponderKey, QVariant::fromValue<QObject*>(newResponder));
    NotificationCenter::defaultCenter().post(firstResponderDidChange, this, userInfo);
}

namespace kx {

bool endEditing(QWidget* window)
{
    if (auto* documentWindow = qobject_cast<VLWindow*>(window))
        return documentWindow->makeFirstResponder(nullptr);
    QWidget* focused = window ? window->focusWidget() : nullptr;
    if (!focused)
        return true;
    if (!canEndEditing(focused))
        return false;
    focused->clearFocus();
    return true;
}

bool focusLeftView(const QVariantMap& userInfo, const QWidget& view)
{
    QObject* responder = userInfo.value(VLWindow::newResponderKey).value<QObject*>();
    if (!responder)
        return false;
    if (auto* widget = qobject_cast<QWidget*>(responder)) {
        return !widget->isWindow() && widget->window() == view.window() && widget != &view &&
               !view.isAncestorOf(widget);
    }
    return true;
}

} // namespace kx
