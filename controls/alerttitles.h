#pragma once

#include <QObject>

class QCoreApplication;
class QWidget;

// Every alert and progress window of the application shows its whole title. Qt makes such a
// window as wide as its texts and its title's letters need, but the window manager's title bar
// also holds the window's icon and buttons, and cuts a title that does not fit ("No pe…
// found", "Import…ipants"). As each shows, an alert's text, where it is narrower, is given a
// least width that leaves the title bar room for the title, and a progress window that least
// width itself. The application's delegate holds one.
class AlertTitles : public QObject
{
    Q_OBJECT

public:
    // Filters the application's events while it lives.
    explicit AlertTitles(QCoreApplication& application);

    // The width the window's title bar needs for its whole title, up to half the screen's.
    static int titleBarWidth(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
