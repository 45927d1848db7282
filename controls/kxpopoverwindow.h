#pragma once

#include <QWidget>

// The window of a shown popover: frameless, and outside the focus unless it can be key.
class KXPopoverWindow : public QWidget
{
    Q_OBJECT

public:
    explicit KXPopoverWindow(bool canBeKey);
    bool canBeKey() const { return m_canBeKey; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_canBeKey;
};
