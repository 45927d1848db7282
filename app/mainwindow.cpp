/*
 * Sets up a 1024 by 700 window whose File menu has one item, which quits by closing all windows.
 */
#include "app/mainwindow.h"

#include <QApplication>
#include <QMenuBar>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Velmora"));
    resize(1024, 700);
    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    QAction* quit = fileMenu->addAction(tr("&Quit Velmora"), qApp, &QApplication::closeAllWindows);
    quit->setShortcut(QKeySequence::Quit);
}
