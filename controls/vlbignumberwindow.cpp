/*
 * A mouse press closes the window, and closeEvent emits closed() whoever asked for the close, so
 * listeners need just one signal for cleaning up.
 */
#include "controls/vlbignumberwindow.h"

#include <QCloseEvent>

VLBigNumberWindow::VLBigNumberWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(600, 285);
}

void VLBigNumberWindow::mousePressEvent(QMouseEvent*)
{
    close();
}

void VLBigNumberWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    Q_EMIT closed();
}
