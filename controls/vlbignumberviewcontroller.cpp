/*
 * Keeps one controller that sizes a text to the screen width, shows it in a window of its own and
 * disposes of itself afterwards. showWithNumber creates or reuses the controller, lets viewDidLoad
 * compute font and geometry, then shows the window. Key presses, clicks and focus changes reach it
 * through an application-wide event filter and a signal, and lead to close(). The window's closed
 * signal then schedules the controller's deletion, which clears the shared pointer.
 */
#include "controls/vlbignumberviewcontroller.h"

#include "controls/vlbignumberview.h"
#include "controls/vlbignumberwindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The QPointer turns null by itself once the controller is deleted, so the next call to
// showWithNumber builds a fresh one.
QPointer<VLBigNumberViewController>& sharedInstance()
{
    static QPointer<VLBigNumberViewController> controller;
    return controller;
}

QScreen* mainWindowScreen()
{
    QWidget* mainWindow = QApplication::activeWindow();
    return mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen();
}

} // namespace

void VLBigNumberViewController::showWithNumber(const QString& number)
{
    if (number.trimmed().isEmpty())
        return;
    QPointer<VLBigNumberViewController>& controller = sharedInstance();
    if (!controller) {
        controller = new VLBigNumberViewController;
        // The controller has no parent to delete it, so quitting with the band still open has to
        // schedule its deletion.
        connect(qApp, &QCoreApplication::aboutToQuit, controller, &QObject::deleteLater);
    }
    controller->m_numberString = number;
    QWidget* behind = QApplication::activeWindow();
    controller->m_windowBehind = behind ? behind->windowHandle() : nullptr;
    // This has to precede setGeometry, because it computes m_contentRect from the new number. It
    // also runs for a band that is already open, which then changes its text and size.
    controller->viewDidLoad();
    controller->m_window->setGeometry(controller->m_contentRect.toRect());
    controller->m_window->show();
    controller->m_window->raise();
}

VLBigNumberViewController* VLBigNumberViewController::sharedController()
{
    return sharedInstance();
}

void VLBigNumberViewController::closeShared()
{
    if (VLBigNumberViewController* controller = sharedInstance())
        controller->close();
}

// Both sides of naturalSize are divisors and must not be zero. A text of 96 by 16 at 10 points on
// a 1920 by 1080 screen gets a height of 1920 * 16 / 96 = 320, a top of 540 - 160 = 380 and a font
// of 10 * 320 / 16 = 200 points.
VLBigNumberViewController::Layout
VLBigNumberViewController::layoutForScreen(const QRectF& screenFrame, const QSizeF& naturalSize,
                                           double pointSize)
{
    // Centred vertically, so the same top-down as bottom-up.
    const double width = screenFrame.width();
    const double height = width * naturalSize.height() / naturalSize.width();
    return {QRectF(screenFrame.x(), screenFrame.y() + screenFrame.height() / 2 - height / 2, width,
                   height),
            pointSize * height / naturalSize.height()};
}

VLBigNumberViewController::VLBigNumberViewController()
    : m_window(std::make_unique<VLBigNumberWindow>())
{
    auto* view = new VLBigNumberView(m_window.get());
    auto* column = new QVBoxLayout(m_window.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view);
    auto* inner = new QVBoxLayout(view);
    inner->setContentsMargins(0, 0, 0, 0);
    m_lblNumber = new QLabel(view);
    m_lblNumber->setTextFormat(Qt::PlainText);
    m_lblNumber->setAlignment(Qt::AlignCenter);
    inner->addWidget(m_lblNumber);
    // Deletion is deferred because the signal comes from inside the window's own closeEvent, and
    // the controller owns that window.
    connect(m_window.get(), &VLBigNumberWindow::closed, this, &QObject::deleteLater);
    // The band takes no keys and no clicks beyond its own: the application hands them over.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            &VLBigNumberViewController::focusWindowDidChange);
}

// Defined here because the unique_ptr needs the complete window type, which the header only
// forward-declares.
VLBigNumberViewController::~VLBigNumberViewController() = default;

void VLBigNumberViewController::close()
{
    if (m_window->isVisible())
        m_window->close();
}

bool VLBigNumberViewController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || !m_window->isVisible())
            return false;
        // Escape closes the band and nothing else: no shortcut, no dialog, no field hears it.
        event->accept();
        // Closing waits for the KeyPress. An accepted ShortcutOverride makes Qt deliver the key as
        // a press, and a band hidden by then would let that press through.
        if (event->type() == QEvent::KeyPress)
            close();
        return true;
    // Qt sends a press to the native window object before the widget. The isWidgetType test skips
    // that first delivery, so a press on the band is not taken for one elsewhere.
    case QEvent::MouseButtonPress:
        // The click goes on to what it hit; the band's own click closes it there.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() != m_window.get())
            close();
        return false;
    default:
        return false;
    }
}

// Another window, or another program, has the keyboard: the user has moved on.
void VLBigNumberViewController::focusWindowDidChange(const QWindow* focused)
{
    // The focused window is null when the application loses the keyboard. That matches neither
    // handle as long as m_windowBehind is set, so the band closes.
    if (focused != m_window->windowHandle() && focused != m_windowBehind)
        close();
}

void VLBigNumberViewController::viewDidLoad()
{
    m_lblNumber->setText(m_numberString);
    QFont font = QApplication::font();
    // The text is measured in the application font at its normal size, and layoutForScreen scales
    // that point size up.
    const QSizeF natural = QFontMetricsF(font).size(Qt::TextSingleLine, m_numberString);
    QScreen* screen = mainWindowScreen();
    const Layout layout = layoutForScreen(
        screen ? QRectF(screen->geometry()) : QRectF(0, 0, 600, 285), natural, font.pointSizeF());
    m_contentRect = layout.contentRect;
    font.setPointSizeF(layout.pointSize);
    m_lblNumber->setFont(font);
}
