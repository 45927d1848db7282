#include "controls/vlwindow.h"

#include "controls/editingveto.h"
#include "kit/defaults.h"
#include "kit/notificationcenter.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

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
