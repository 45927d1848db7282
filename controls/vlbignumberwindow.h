#pragma once

#include <QWidget>

// The borderless, opaque window of the large type: above other windows, never focused; a press
// anywhere closes it.
class VLBigNumberWindow : public QWidget
{
    Q_OBJECT

public:
    VLBigNumberWindow();

Q_SIGNALS:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
