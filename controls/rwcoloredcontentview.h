#pragma once

#include "controls/delegatepointer.h"

#include <QColor>
#include <QWidget>

// Optional requests of a coloured content view to its delegate; false means not handled.
class RWColoredContentViewDelegate
{
public:
    virtual ~RWColoredContentViewDelegate() = default;
    virtual bool insertAfter(QObject* sender)
    {
        Q_UNUSED(sender);
        return false;
    }
};

// A view filled with one colour that turns Return and Enter into the delegate's insertAfter.
class RWColoredContentView : public QWidget
{
    Q_OBJECT

public:
    explicit RWColoredContentView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    bool shouldAllowVibrancy() const { return m_shouldAllowVibrancy; }
    void setShouldAllowVibrancy(bool allow) { m_shouldAllowVibrancy = allow; }
    RWColoredContentViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(RWColoredContentViewDelegate* delegate) { m_delegate = delegate; }

    bool isOpaque() const { return m_backgroundColor.alpha() == 255; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor m_backgroundColor;
    bool m_shouldAllowVibrancy = false;
    DelegatePointer<RWColoredContentViewDelegate> m_delegate;
};
