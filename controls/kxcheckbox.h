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
// is enabled.
class VLPopUpButton : public QComboBox
{
    Q_OBJECT

public:
    explicit VLPopUpButton(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
};
