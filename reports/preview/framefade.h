#pragma once

#include <QColor>
#include <QObject>
#include <QVariantAnimation>

// The fading light grey frame that the preview's paper and its header and footer editors
// show while the pointer is over the page: it fades in over 0.3 seconds and out over 0.7,
// in ten steps. A change of direction stops the running fade and starts the other one from
// its own start.
class FrameFade : public QObject
{
    Q_OBJECT

public:
    explicit FrameFade(QObject* parent = nullptr);

    // Whether the frame is drawn: from the pointer's entry until the fade-out has ended.
    bool isShown() const { return m_shown; }
    // Starts the fade the pointer's move asks for; false when nothing changes (the pointer
    // stays where it was, or the matching fade already runs).
    bool setMouseOverPage(bool over);
    QColor color() const;
    bool isFading() const;

    // The fades, for tests that move them on instead of waiting.
    QVariantAnimation& fadeIn() { return m_fadeIn; }
    QVariantAnimation& fadeOut() { return m_fadeOut; }

signals:
    // The colour changed by a step of a fade, or the fade-out ended.
    void stepped();

private:
    void reachProgress(const QVariant& value);

    QVariantAnimation m_fadeIn;
    QVariantAnimation m_fadeOut;
    bool m_shown = false;
    // Strength of the frame from 0 to 1, and the last tenth of a fade reached.
    qreal m_strength = 0;
    int m_lastStep = 0;
};
