#pragma once

#include <QPointer>
#include <QWidget>

class KXCenteringSpaceItem;

// The view of a centering space: it follows the resizing of its window.
class KXCenteringSpaceView : public QWidget
{
    Q_OBJECT

public:
    explicit KXCenteringSpaceView(KXCenteringSpaceItem* item);
    KXCenteringSpaceItem* centeringSpaceItem() const { return m_item; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<KXCenteringSpaceItem> m_item;
    QPointer<QWidget> m_window;
};
