#pragma once

#include <QObject>

class QCoreApplication;
class QMessageBox;

// Every alert of the application shows its whole title. Qt makes an alert as wide as its texts
// and its title's letters need, but the window manager's title bar also holds the window's icon
// and buttons, and cuts a title that does not fit ("No pe… found"). As each alert shows, its
// text, where it is narrower, is given a least width that leaves the title bar room for the
// title. The application's delegate holds one.
class AlertTitles : public QObject
{
    Q_OBJECT

public:
    // Filters the application's events while it lives.
    explicit AlertTitles(QCoreApplication& application);

    // The width the alert's title bar needs for its whole title, up to half the screen's.
    static int titleBarWidth(const QMessageBox& alert);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
