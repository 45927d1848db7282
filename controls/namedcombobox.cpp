/*
 * Builds a combo box that reports its name and value separately to screen readers and shortens its
 * value when space runs out. The constructor installs the accessible interface, which reads the
 * box and its list view live and opens or closes the list on request. Painting and shownText() get
 * their text from the same elision function, so what is reported as shown matches what is drawn.
 */
#include "controls/namedcombobox.h"

#include "controls/accessiblefactory.h"
#include "controls/elidedcombotext.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

class NamedComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit NamedComboBoxAccessible(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return box().currentText();
        const QString text = QAccessibleWidget::text(kind);
        // With no accessible name set, the chosen value stands in, so name and value then read the
        // same.
        return kind == QAccessible::Name && text.isEmpty() ? box().currentText() : text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box().view()->isVisible();
        return state;
    }

    // The list it pops up.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box().view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == box().view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Both actions toggle: either one closes a list that is open.
        if (box().view()->isVisible())
            box().hidePopup();
        else
            box().showPopup();
    }

private:
    QComboBox& box() const { return *static_cast<QComboBox*>(widget()); }
};

} // namespace

NamedComboBox::NamedComboBox(const QString& accessibleName, QWidget* parent)
    : QComboBox(parent)
{
    kx::installAccessibleFactory<kx::accessibleOfClass<NamedComboBox, NamedComboBoxAccessible>>();
    setAccessibleName(accessibleName);
}

QString NamedComboBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return kx::elidedComboText(option, this);
}

QSize NamedComboBox::minimumSizeHint() const
{
    // Room for the ellipsis after a letter or two; never more than the longest item needs.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize whole = QComboBox::minimumSizeHint();
    const QSize text(fontMetrics().horizontalAdvance(u"Mm…"_s), fontMetrics().height());
    const int least = style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width();
    // If the short text needs 60 pixels and the longest item 200, the least width is 60; if the
    // items need just 45, it is 45. The height stays Qt's.
    return {std::min(least, whole.width()), whole.height()};
}

void NamedComboBox::paintEvent(QPaintEvent*)
{
    // As Qt's box paints itself, with the value cut to its room.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Just the style option gets the shortened text, after the frame is drawn; currentText() keeps
    // the whole value.
    option.currentText = kx::elidedComboText(option, this);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
