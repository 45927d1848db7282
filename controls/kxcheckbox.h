#pragma once

#include <QCheckBox>
#include <QComboBox>

// A check box that takes the keyboard focus when clicked, and reacts to the click only
// once it has it.
class KXCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// A pop-up button that takes the keyboard focus when clicked, and can have it only while it
// is enabled. Its value changes only by an item chosen in its opened pop-up: the arrow and page
// keys, Home, End and typed letters pass it by instead of stepping to another item at once.
class VLPopUpButton : public QComboBox
{
    Q_OBJECT

public:
    explicit VLPopUpButton(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
};
