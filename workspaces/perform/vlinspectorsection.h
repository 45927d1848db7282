#pragma once

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;
class QPushButton;
class QToolButton;

// One collapsible section of the entry inspector: a header strip with a disclosure button and
// a bold title above a content area. The area is as high as the content height while the
// section is open and 0 while it is closed; toggling moves between the two with an animation,
// the setters at once.
class VLInspectorSection : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double closingHeight READ closingHeight WRITE setClosingHeight)

public:
    VLInspectorSection(const QString& title, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QToolButton* disclosureButton() const { return m_disclosureButton; }
    QPushButton* titleButton() const { return m_titleButton; }

    bool isExpanded() const { return !m_closed; }
    // Opens or closes at once, ending a running animation; the same state again does nothing.
    void setExpanded(bool expanded);
    bool isAnimating() const { return m_inAnimation; }
    // Opens or closes with an animation.
    void animateToggle();

    // The height the open section gives its content.
    double contentHeight() const { return m_contentHeight; }
    // Only stores the height.
    void setContentHeight(double height) { m_contentHeight = height; }
    // Stores the height and, while open, applies it at once.
    void applyContentHeight(double height);
    // The content area's present height (0 when closed).
    double closingHeight() const;
    void setClosingHeight(double height);

signals:
    // A click on the header's title or disclosure button asks to toggle.
    void toggleRequested();

private:
    QWidget* m_content;
    QToolButton* m_disclosureButton;
    QPushButton* m_titleButton;
    QWidget* m_area;
    QPointer<QPropertyAnimation> m_animation;
    double m_contentHeight = 0;
    int m_generation = 0;
    bool m_closed = false;
    bool m_inAnimation = false;
};
