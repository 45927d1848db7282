#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

class QLabel;
class QMenu;

// The phone line of the participant card: hovering the kind label ("work", "mobile") draws
// a pill behind label and number, and a press on the label opens the view's menu.
class RWPhoneLabelBgView : public QWidget
{
    Q_OBJECT

public:
    explicit RWPhoneLabelBgView(QWidget* parent = nullptr);

    // The two fields placed in this view; they leave the mouse to it.
    void setLabelField(QLabel* label);
    void setTextField(QLabel* text);
    void setMenu(QMenu* menu);
    QMenu* menu() const;

    bool isHighlighted() const { return m_down; }
    QRectF labelRect() const { return m_labelRect; }
    QRectF textRect() const { return m_textRect; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateRects();
    void setHighlighted(bool highlighted);

    QPointer<QLabel> m_label;
    QPointer<QLabel> m_text;
    QPointer<QMenu> m_menu;
    bool m_down = false;
    QRectF m_labelRect;
    QRectF m_textRect;
};
