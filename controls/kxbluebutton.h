#pragma once

#include <QPushButton>

// A button that always looks like the highlighted default button while its window is the
// active one, and that cannot be disabled.
class KXBlueButton : public QPushButton
{
    Q_OBJECT

public:
    explicit KXBlueButton(const QString& title = QString(), QWidget* parent = nullptr);

    // Drawn highlighted: the application is active and the button's window is the active one.
    bool isHighlighted() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
