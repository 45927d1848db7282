#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

class QPlainTextEdit;
class QRect;
class QWidget;

// A window under a button that shows a longer text, up to 600 points wide, until Escape or a
// press into another window closes it (that press is swallowed). It does not block its caller.
class VLExpansionTooltipController : public QObject
{
    Q_OBJECT

public:
    VLExpansionTooltipController();
    ~VLExpansionTooltipController() override;

    // Shows a new tooltip for the button, or for a rectangle of a view that draws one; it
    // deletes itself when closed.
    static VLExpansionTooltipController* showForButton(QWidget* button, const QString& text);
    static VLExpansionTooltipController* showForRectOfView(const QRect& rect, QWidget* view,
                                                           const QString& text);

    void setText(const QString& text);
    // rect in the view's coordinates.
    void showForRectOfView(const QRect& rect, QWidget* view);
    void close();
    QWidget* window() const { return m_window; }

    // The tooltip's frame for a text of that size, all rectangles in screen coordinates with y
    // growing upwards: centred on the button's bottom edge and kept on the screen.
    static QRectF frameForButton(const QRectF& buttonRect, const QRectF& screenRect,
                                 const QSizeF& textSize);

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    QPlainTextEdit* m_textView;
};
