#pragma once

#include <QMainWindow>

// The application's window until documents open in their own windows.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
};
