#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

class FrameFade;

// The paper of the preview page: white, with a thin frame around the margins that fades in
// while the pointer is over the paper. When the report cannot be laid out it shows, in place
// of the page, a faint error picture and the reason.
class KXPrintPreviewPageBackgroundView : public QWidget
{
    Q_OBJECT

public:
    explicit KXPrintPreviewPageBackgroundView(QWidget* parent = nullptr);

    bool mouseOverPage() const;
    void setMouseOverPage(bool over);
    FrameFade& frameFade() { return *m_frameFade; }

    // The margin frame: the page's frame grown by a point on every side.
    QRect contentRect() const { return m_contentRect; }
    void setContentRect(const QRect& rect) { m_contentRect = rect; }
    bool showError() const { return m_showError; }
    void setShowError(bool show) { m_showError = show; }
    const QString& errorMsg() const { return m_errorMsg; }
    void setErrorMsg(const QString& message) { m_errorMsg = message; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRegion frameEdges() const;
    void drawError(QPainter& painter);

    FrameFade* m_frameFade = nullptr;
    QRect m_contentRect;
    bool m_showError = false;
    QString m_errorMsg;
    QColor m_backgroundColor = Qt::white;
};
