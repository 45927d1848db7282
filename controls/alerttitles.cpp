#include "controls/alerttitles.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// A title bar holds the window's icon and up to three buttons, each about a line and a half
// wide, beside the title, which window managers often show in bold.
constexpr int titleBarPartsInLines = 6;

} // namespace

AlertTitles::AlertTitles(QCoreApplication& application)
{
    application.installEventFilter(this);
}

int AlertTitles::titleBarWidth(const QMessageBox& alert)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int needed =
        metrics.horizontalAdvance(alert.windowTitle()) + titleBarPartsInLines * metrics.height();
    const QScreen* screen = alert.screen();
    return screen ? std::min(needed, screen->availableGeometry().width() / 2) : needed;
}

bool AlertTitles::eventFilter(QObject* watched, QEvent* event)
{
    // Before the alert sizes itself as it shows.
    if (event->type() == QEvent::Show) {
        if (auto* alert = qobject_cast<QMessageBox*>(watched)) {
            if (auto* text = alert->findChild<QLabel*>(u"qt_msgbox_label"_s))
                text->setMinimumWidth(titleBarWidth(*alert));
        }
    }
    return false;
}
