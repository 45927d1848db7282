#pragma once

#include <QWidget>

// Holds one content view. While its own width animates it pins the content, at the width it
// had, to its leading or trailing edge; otherwise the content fills it.
class RWCollapseableClipView : public QWidget
{
    Q_OBJECT

public:
    explicit RWCollapseableClipView(QWidget* parent = nullptr);

    // right: pin to the leading edge (true) or the trailing edge (false).
    void willCollapse(bool right);
    void didCollpase();
    void willExpand(bool right);
    void didExpand();
    void restoreConstraints();

    bool isAnimating() const { return m_inAnimation; }
    double minWidth() const { return m_minWidth; }
    double maxWidth() const { return m_maxWidth; }
    void setMinWidth(double width) { m_minWidth = width; }
    void setMaxWidth(double width) { m_maxWidth = width; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* contentView() const;
    void pinContent(bool right);
    void layOutContent();

    double m_minWidth = 0;
    double m_maxWidth = 0;
    int m_pinnedWidth = -1; // -1: the content fills the view
    bool m_right = false;
    bool m_inAnimation = false;
};
