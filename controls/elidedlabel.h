#pragma once

#include <QLabel>

// A one-line plain-text label that its layout may make narrower than its text: what does not
// fit ends in "…". text() and screen readers keep the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as it shows at the label's present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;
};
