/*
 * Shows a longer text in a frameless window over a button and takes it away on Escape or a press
 * elsewhere. The static functions create a controller, set its text, tie its deletion to closed()
 * and show it; showing measures the text, places the window and installs a filter on the whole
 * application. That filter is what leads to close(), which removes it again and emits closed().
 * The text has to be set before showing, as the window is sized just then.
 */
#include "controls/vlexpansiontooltipcontroller.h"

#include "controls/kitgeometry.h"
#include "kit/textmeasuring.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

VLExpansionTooltipController::VLExpansionTooltipController()
    : m_window(new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint))
    , m_textView(new QPlainTextEdit(m_window))
{
    m_textView->setReadOnly(true);
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView);
}

VLExpansionTooltipController::~VLExpansionTooltipController()
{
    // The window has no parent widget to delete it; the text view goes with it as its child.
    delete m_window;
}

VLExpansionTooltipController* VLExpansionTooltipController::showForButton(QWidget* button,
                                                                          const QString& text)
{
    return showForRectOfView(button ? button->rect() : QRect(), button, text);
}

VLExpansionTooltipController* VLExpansionTooltipController::showForRectOfView(const QRect& rect,
                                                                              QWidget* view,
                                                                              const QString& text)
{
    auto* controller = new VLExpansionTooltipController;
    controller->setText(text);
    // close() may run inside this controller's own event filter, so deletion waits for the event
    // loop. Callers must not keep the returned pointer beyond closed().
    connect(controller, &VLExpansionTooltipController::closed, controller, &QObject::deleteLater);
    controller->showForRectOfView(rect, view);
    return controller;
}

void VLExpansionTooltipController::setText(const QString& text)
{
    m_textView->setPlainText(text);
}

// With y growing upwards, the button's y is its bottom edge. On a 1440 by 900 screen at the
// origin, a button at (200, 500) sized 80 by 20 and a text of 300 by 60 give x = 240 - 150 = 90
// and y = 500 - 30 = 470. The height limit matches the lowest y of 100: a text cut to 800 still
// ends at 900.
QRectF VLExpansionTooltipController::frameForButton(const QRectF& buttonRect,
                                                    const QRectF& screenRect,
                                                    const QSizeF& textSize)
{
    const qreal width = textSize.width();
    const qreal height = qMin(textSize.height(), screenRect.height() - 100);
    qreal x = buttonRect.center().x() - width / 2;
    qreal y = buttonRect.y() - height / 2;
    if (x < 0)
        x = 0;
    if (x + width > screenRect.right())
        x = screenRect.right() - width;
    if (y < 100)
        y = 100;
    if (y + height > screenRect.bottom()) // the top edge, y growing upwards
        y = screenRect.bottom() - height;
    return {x, y, width, height};
}

void VLExpansionTooltipController::showForRectOfView(const QRect& rect, QWidget* view)
{
    if (!view)
        return;
    QScreen* screen = view->screen();
    const QRectF screenTopDown = screen ? QRectF(screen->geometry()) : QRectF();
    // The same height has to serve both ways: the frame is worked out with y growing upwards, then
    // turned back for setGeometry().
    const qreal flipHeight = screenTopDown.bottom() + 1;
    const QSizeF textSize = kx::sizeForWidthHeightFont(m_textView->toPlainText(), 600,
                                                       kx::unboundedLength, m_textView->font()) +
                            QSizeF(12, 12); // the text view's margins
    const QRectF buttonTopDown(view->mapToGlobal(rect.topLeft()), rect.size());
    const QRectF frame = frameForButton(kx::flippedRect(buttonTopDown, flipHeight),
                                        kx::flippedRect(screenTopDown, flipHeight), textSize);
    m_window->setGeometry(kx::flippedRect(frame, flipHeight).toRect());
    m_window->show();
    qApp->installEventFilter(this);
}

void VLExpansionTooltipController::close()
{
    qApp->removeEventFilter(this);
    if (m_window)
        m_window->hide();
    emit closed();
}

bool VLExpansionTooltipController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // Qt also hands presses to window objects that are not widgets; those pass through here,
        // and the press is judged when it reaches a widget.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() != m_window) {
            close();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
