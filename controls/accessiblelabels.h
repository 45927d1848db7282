#pragma once

#include "controls/elidedlabel.h"

#include <QPointer>

// Labels as screen readers read them with what they label.

// A plain-text label that shows a value which another label beside it names, such as "Size:"
// and "12 KB". Screen readers read the two as one: the value's name is the naming label's text
// followed by the value, and the naming label is its buddy, so that it also stands in a
// labelled-by relation to the value. The naming label must share the value's parent. A value
// wider than its room ends in "…" and shows whole as the tooltip.
class ValueLabel : public ElidedLabel
{
    Q_OBJECT

public:
    explicit ValueLabel(const QString& objectName = {}, QWidget* parent = nullptr);

    QLabel* nameLabel() const { return m_nameLabel; }
    void setNameLabel(QLabel* label);

private:
    QPointer<QLabel> m_nameLabel;
};

namespace kx {

// Makes the label the one screen readers read for the control beside it (in the same parent):
// its buddy, which puts it in a labelled-by relation to the control, the only name Qt gives a
// combo box on Linux, where it reads the box by its value; and, for an editable combo box, the
// name of the text field inside, which holds the keyboard for the box.
void labelControl(QLabel& label, QWidget& control);

} // namespace kx
