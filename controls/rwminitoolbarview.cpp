/*
 * Lays out buttons and separators from left to right and takes out those the bar is too narrow
 * for. Being a child of the bar marks an item as placed: the relayout, setButtonsVisible,
 * attachedWidth and the destructor all go by parentWidget(), while m_items keeps the order of
 * placed and removed items alike. Each resize runs the relayout. The notices of the shared
 * TextEditingMonitor store and restore the buttons' enabled state, with m_hadBegin tying an end to
 * its begin.
 */
#include "controls/rwminitoolbarview.h"

#include "controls/kitcolors.h"
#include "controls/kitgeometry.h"
#include "controls/rwminitoolbarbutton.h"
#include "controls/rwminitoolbarseparator.h"
#include "controls/texteditingmonitor.h"

#include <QPainter>
#include <QPaintEvent>

#include <cmath>

namespace {

constexpr int separatorWidth = 4;
constexpr int separatorHeight = 13;
constexpr int leftMargin = 2;

// Centred in the bar, one point below the middle, counted from the bottom.
double bottomYFor(int itemHeight)
{
    // A button 22 high gets ceil(4) - 1 = 3, a separator 13 high gets ceil(8.5) - 1 = 8.
    return std::ceil((RWMiniToolbarView::toolbarHeight - itemHeight) / 2.0) - 1;
}

} // namespace

RWMiniToolbarView::RWMiniToolbarView(QWidget* parent)
    : QWidget(parent)
    , m_backgroundColor(KitColors::controlBackground())
{
    m_items.reserve(10);
    setFixedHeight(toolbarHeight);
    connect(&TextEditingMonitor::shared(), &TextEditingMonitor::didBeginEditing, this,
            &RWMiniToolbarView::textDidBeginEditing);
    connect(&TextEditingMonitor::shared(), &TextEditingMonitor::didEndEditing, this,
            &RWMiniToolbarView::textDidEndEditing);
}

// Items taken out by the relayout have no parent; they belong to the bar all the same.
RWMiniToolbarView::~RWMiniToolbarView()
{
    // Items that are still children are left to QWidget's destructor; deleting them by the same
    // rule here would be needless.
    for (const Item& item : std::as_const(m_items)) {
        if (item.view->parentWidget() != this)
            delete item.view;
    }
}

RWMiniToolbarButton* RWMiniToolbarView::addButtonWithImageToolTipMenu(const QIcon& image,
                                                                      const QString& toolTip,
                                                                      QMenu* menu)
{
    auto* button = new RWMiniToolbarButton;
    button->setIcon(image);
    button->setToolTip(toolTip);
    button->setToolbarView(this);
    button->setPopupMenu(menu);
    addItem(button, leftMargin, bottomYFor(RWMiniToolbarButton::buttonHeight));
    return button;
}

void RWMiniToolbarView::addTBSeparator()
{
    auto* separator = new RWMiniToolbarSeparator;
    separator->resize(separatorWidth, separatorHeight);
    addItem(separator, 4, bottomYFor(separatorHeight));
}

QList<QWidget*> RWMiniToolbarView::items() const
{
    QList<QWidget*> views;
    for (const Item& item : m_items)
        views << item.view;
    return views;
}

void RWMiniToolbarView::setButtonsVisible(bool visible)
{
    m_buttonsVisible = visible;
    for (const Item& item : std::as_const(m_items)) {
        // An item without a parent would appear as a window of its own if shown. It takes over
        // m_buttonsVisible when updateVisibleItems puts it back.
        if (item.view->parentWidget() == this)
            item.view->setVisible(visible);
    }
    update();
}

void RWMiniToolbarView::updateVisibleItems()
{
    // x grows by the width of removed items too, so each item is tested at its own place and the
    // order holds. The third of three buttons 28 wide starts at 2 + 56 = 58 and needs a bar at
    // least 86 wide.
    int x = 0;
    for (const Item& item : std::as_const(m_items)) {
        const QRect frame = frameFor(item, leftMargin + x);
        item.view->setGeometry(frame);
        if (!rect().contains(frame)) {
            // Losing its parent also hides the item; from here on m_items alone keeps hold of it.
            item.view->setParent(nullptr);
        } else if (item.view->parentWidget() != this) {
            item.view->setParent(this);
            // setParent moves the widget to (0, 0) and hides it, so its geometry and visibility
            // have to be set again.
            item.view->setGeometry(frame);
            item.view->setVisible(m_buttonsVisible);
        }
        x += item.view->width();
    }
}

void RWMiniToolbarView::setDrawTopBorder(bool draws)
{
    m_drawTopBorder = draws;
    update();
}

void RWMiniToolbarView::setDrawBottomBorder(bool draws)
{
    m_drawBottomBorder = draws;
    update();
}

void RWMiniToolbarView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void RWMiniToolbarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateVisibleItems();
}

void RWMiniToolbarView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Fill and lines span just the exposed part; a border row outside it is clipped away.
    const QRect dirty = event->rect();
    painter.fillRect(dirty, m_backgroundColor);
    painter.setPen(KitColors::grid());
    if (m_drawTopBorder)
        painter.drawLine(dirty.left(), 0, dirty.right(), 0);
    if (m_drawBottomBorder)
        painter.drawLine(dirty.left(), height() - 1, dirty.right(), height() - 1);
}

void RWMiniToolbarView::addItem(QWidget* view, double margin, double bottomY)
{
    const Item item{view, bottomY};
    // Measured before the item joins the bar, or its own width would count as taken. After two
    // placed buttons, a margin of 2 gives x = 58.
    const int x = int(margin) + attachedWidth();
    m_items << item;
    view->setParent(this);
    view->setGeometry(frameFor(item, x));
    view->setVisible(m_buttonsVisible);
}

int RWMiniToolbarView::attachedWidth() const
{
    int width = 0;
    for (const Item& item : m_items) {
        if (item.view->parentWidget() == this)
            width += item.view->width();
    }
    return width;
}

QRect RWMiniToolbarView::frameFor(const Item& item, int x) const
{
    // The item's present size is used, so a view needs its size before addItem is called.
    const QSize size = item.view->size();
    return kx::flippedRect(QRectF(x, item.bottomY, size.width(), size.height()), height()).toRect();
}

void RWMiniToolbarView::textDidBeginEditing()
{
    // The monitor serves more than this bar, so an edit begun while another window is active
    // changes nothing here.
    if (!window()->isActiveWindow())
        return;
    m_hadBegin = true;
    for (const Item& item : std::as_const(m_items)) {
        if (auto* button = qobject_cast<RWMiniToolbarButton*>(item.view)) {
            // Stored before the button is disabled; a button that was disabled already then stays
            // so after the edit.
            button->setWasEnabled(button->isEnabled());
            button->setEnabled(false);
        }
    }
}

void RWMiniToolbarView::textDidEndEditing()
{
    // Without a begin handled here, the stored states would be out of date and could enable or
    // disable the wrong buttons.
    if (!window()->isActiveWindow() || !m_hadBegin)
        return;
    m_hadBegin = false;
    for (const Item& item : std::as_const(m_items)) {
        if (auto* button = qobject_cast<RWMiniToolbarButton*>(item.view))
            button->setEnabled(button->wasEnabled());
    }
}
