#pragma once

class QString;
class QStyleOptionComboBox;
class QWidget;

namespace kx {

// The value a combo box or a cell drawn as one shows within its field at the option's size:
// what does not fit ends in "…". The widget is the one the style draws on.
QString elidedComboText(const QStyleOptionComboBox& option, const QWidget* widget);

} // namespace kx
