#pragma once

#include <QIcon>
#include <QToolButton>
#include <QVariantAnimation>

// The toolbar button of the activity list: its icon turns while background tasks run and
// shows the caution icon after a failure.
class VLActivityButton : public QToolButton
{
    Q_OBJECT

public:
    explicit VLActivityButton(const QIcon& image, QWidget* parent = nullptr);

    bool isAnimating() const { return m_animating; }
    void setAnimating(bool animating);
    void startAnimation();
    void stopAnimation();
    // Ignored while the icon turns.
    void setShowWarningIcon(bool show);
    QIcon savedImage() const { return m_savedImage; }
    void setSavedImage(const QIcon& image) { m_savedImage = image; }
    // The turn of the icon in degrees, one round in 2 seconds.
    double rotation() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_savedImage;
    QVariantAnimation m_spin;
    bool m_animating = false;
};
