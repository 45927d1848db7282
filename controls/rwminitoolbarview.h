#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QMenu;
class RWMiniToolbarButton;

// A 30-pt bar of small image buttons and separators placed left to right, with optional
// border lines. Items that do not fit are taken out until the bar is wide enough again; while
// a text is edited in the bar's window, its buttons are disabled.
class RWMiniToolbarView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int toolbarHeight = 30;

    explicit RWMiniToolbarView(QWidget* parent = nullptr);
    ~RWMiniToolbarView() override;

    // The caller connects the button's clicked signal itself.
    RWMiniToolbarButton* addButtonWithImageToolTipMenu(const QIcon& image, const QString& toolTip,
                                                       QMenu* menu = nullptr);
    void addTBSeparator();
    QList<QWidget*> items() const;

    bool buttonsVisible() const { return m_buttonsVisible; }
    void setButtonsVisible(bool visible);
    void updateVisibleItems();

    bool drawTopBorder() const { return m_drawTopBorder; }
    void setDrawTopBorder(bool draws);
    bool drawBottomBorder() const { return m_drawBottomBorder; }
    void setDrawBottomBorder(bool draws);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    bool isOpaque() const { return m_backgroundColor.alpha() == 255; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Items are placed bottom-up, as the bar's geometry is given.
    struct Item
    {
        QWidget* view;
        double bottomY;
    };

    void addItem(QWidget* view, double leftMargin, double bottomY);
    int attachedWidth() const;
    QRect frameFor(const Item& item, int x) const;
    void textDidBeginEditing();
    void textDidEndEditing();

    QList<Item> m_items;
    bool m_hadBegin = false;
    bool m_buttonsVisible = true;
    bool m_drawTopBorder = true;
    bool m_drawBottomBorder = true;
    QColor m_backgroundColor;
};
