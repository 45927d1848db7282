#include "controls/alerttitles.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// A title bar holds the window's icon and up to three buttons, each about a line and a half
// wide, and a margin of about a line at each end, beside the title, which window managers often
// show in bold.
constexpr int titleBarPartsInLines = 8;

// Gives the alert's text a least width where its own letters need less than the title: Qt
// sizes an alert by its text's least width, which a least width set below the text's own
// would cut.
void widenForTitle(QLabel& text, int titleWidth)
{
    text.setMinimumWidth(0);
    const bool wrapped = text.wordWrap();
    text.setWordWrap(false);
    const int ownWidth = text.minimumSizeHint().width();
    text.setWordWrap(wrapped);
    if (ownWidth < titleWidth)
        text.setMinimumWidth(titleWidth);
}

} // namespace

AlertTitles::AlertTitles(QCoreApplication& application)
{
    application.installEventFilter(this);
}

int AlertTitles::titleBarWidth(const QWidget& window)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int needed =
        metrics.horizontalAdvance(window.windowTitle()) + titleBarPartsInLines * metrics.height();
    const QScreen* screen = window.screen();
    return screen ? std::min(needed, screen->availableGeometry().width() / 2) : needed;
}

bool AlertTitles::eventFilter(QObject* watched, QEvent* event)
{
    // Before the alert sizes itself as it shows.
    if (event->type() == QEvent::Show) {
        if (auto* alert = qobject_cast<QMessageBox*>(watched)) {
            if (auto* text = alert->findChild<QLabel*>(u"qt_msgbox_label"_s))
                widenForTitle(*text, titleBarWidth(*alert));
        } else if (auto* progress = qobject_cast<QProgressDialog*>(watched)) {
            progress->setMinimumWidth(titleBarWidth(*progress));
        }
    }
    return false;
}
