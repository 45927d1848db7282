#include "controls/vlbignumberviewcontroller.h"

#include "controls/vlbignumberview.h"
#include "controls/vlbignumberwindow.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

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
        connect(qApp, &QCoreApplication::aboutToQuit, controller, &QObject::deleteLater);
    }
    controller->m_numberString = number;
    controller->viewDidLoad();
    controller->m_window->setGeometry(controller->m_contentRect.toRect());
    controller->m_window->show();
    controller->m_window->raise();
}

VLBigNumberViewController* VLBigNumberViewController::sharedController()
{
    return sharedInstance();
}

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
    connect(m_window.get(), &VLBigNumberWindow::closed, this, &QObject::deleteLater);
}

VLBigNumberViewController::~VLBigNumberViewController() = default;

void VLBigNumberViewController::viewDidLoad()
{
    m_lblNumber->setText(m_numberString);
    QFont font = QApplication::font();
    const QSizeF natural = QFontMetricsF(font).size(Qt::TextSingleLine, m_numberString);
    QScreen* screen = mainWindowScreen();
    const Layout layout = layoutForScreen(
        screen ? QRectF(screen->geometry()) : QRectF(0, 0, 600, 285), natural, font.pointSizeF());
    m_contentRect = layout.contentRect;
    font.setPointSizeF(layout.pointSize);
    m_lblNumber->setFont(font);
}
