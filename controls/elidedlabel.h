#pragma once

#include <QLabel>

// A one-line plain-text label that its layout may make narrower than its text: what does not
// fit ends in "…", and resting the pointer on it shows the whole text, as written. text() and
// screen readers keep the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as it shows at the label's present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;
};
