#pragma once

#include "controls/kxtoolbarstatuscell.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>

class QTextDocument;
class KXProgressSpinner;

// A toolbar status field: a text, error and warning counters that can be clicked (both send
// action()), and a spinning progress indicator.
class KXToolbarStatusView : public QWidget
{
    Q_OBJECT

public:
    explicit KXToolbarStatusView(QWidget* parent = nullptr);
    ~KXToolbarStatusView() override;

    // The text takes the colour of its first character (the control text colour at 0.85
    // when it has none).
    void setStatusString(const QTextDocument* statusString);
    QString statusString() const { return m_statusString; }
    unsigned numberOfErrors() const { return m_numberOfErrors; }
    void setNumberOfErrors(unsigned count);
    unsigned numberOfWarnings() const { return m_numberOfWarnings; }
    void setNumberOfWarnings(unsigned count);
    bool showProgress() const;
    void setShowProgress(bool show);
    void setStatusStringErrorsWarningsShowProgress(const QTextDocument* statusString,
                                                   unsigned errors, unsigned warnings,
                                                   bool showProgress);
    QColor lastColor() const { return m_lastColor; }
    void setLastColor(const QColor& color);
    void stepProgress();
    void onProgressTimer();
    unsigned progressPos() const { return m_progressPos; }
    const KXToolbarStatusCell& cell() const { return m_buttonCell; }

    // Areas of the last layout, top-down; empty when the counter is not shown.
    QRectF errorRect() const { return m_errorRect; }
    QRectF warningRect() const { return m_warningRect; }
    QRectF statusTextRect() const { return m_statusTextRect; }

Q_SIGNALS:
    void action(KXToolbarStatusView* sender);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layOut();
    QRectF cutCounter(QRectF& free, unsigned count, const QImage& image) const;
    QColor textColor() const;
    void drawCounter(QPainter& painter, const QRectF& rect, unsigned count, const QImage& image);

    QString m_statusString;
    unsigned m_numberOfErrors = 0;
    unsigned m_numberOfWarnings = 0;
    QFont m_numberFont;
    QImage m_errorImage;
    QImage m_altErrorImage;
    QImage m_warningImage;
    QImage m_altWarningImage;
    KXProgressSpinner* m_progress = nullptr;
    QRectF m_statusRect;
    QRectF m_errorRect;
    QRectF m_warningRect;
    QRectF m_statusTextRect;
    unsigned m_progressMax = 100;
    unsigned m_progressPos = 0;
    bool m_errorButtonDown = false;
    bool m_warningsButtonDown = false;
    KXToolbarStatusCell m_buttonCell;
    QColor m_lastColor;
    QColor m_disabledColor;
};
