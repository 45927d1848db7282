#pragma once

#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

class QVariantAnimation;
class QWidget;
class RWDividerView;
class RWSplitView;

// Lays out an optional left pane, a content pane and an optional right pane side by side in
// its root view, with 1-pt dividers the user drags to resize or collapse a side pane. Every
// collapse, expansion and finished drag is posted to the default notification centre with
// the controller as object.
class RWHorizontalSplitViewController : public QObject
{
    Q_OBJECT

public:
    static const QString leftPaneWillCollapse;
    static const QString leftPaneDidCollapse;
    static const QString leftPaneWillExpand;
    static const QString leftPaneDidExpand;
    static const QString rightPaneWillCollapse;
    static const QString rightPaneDidCollapse;
    static const QString rightPaneWillExpand;
    static const QString rightPaneDidExpand;
    static const QString leftPaneDidResize;
    static const QString rightPaneDidResize;

    enum class Cursor { Arrow, ResizeLeft, ResizeRight, ResizeLeftRight };

    // Makes the root view as a child of parent; the controller lives as long as its view.
    explicit RWHorizontalSplitViewController(QWidget* parent = nullptr);
    ~RWHorizontalSplitViewController() override;

    RWSplitView* view() const { return m_view; }

    // Set the panes, then call viewDidLoad() once to take them into the root view with the
    // widths they have.
    QWidget* leftPane() const { return m_leftPane; }
    QWidget* contentPane() const { return m_contentPane; }
    QWidget* rightPane() const { return m_rightPane; }
    void setLeftPane(QWidget* pane) { m_leftPane = pane; }
    void setContentPane(QWidget* pane) { m_contentPane = pane; }
    void setRightPane(QWidget* pane) { m_rightPane = pane; }
    void viewDidLoad();

    // Drag limits of the side panes; 0 means no limit.
    double leftPaneMinWidth() const { return m_leftPaneMinWidth; }
    double leftPaneMaxWidth() const { return m_leftPaneMaxWidth; }
    double rightPaneMinWidth() const { return m_rightPaneMinWidth; }
    double rightPaneMaxWidth() const { return m_rightPaneMaxWidth; }
    void setLeftPaneMinWidth(double width) { m_leftPaneMinWidth = width; }
    void setLeftPaneMaxWidth(double width) { m_leftPaneMaxWidth = width; }
    void setRightPaneMinWidth(double width) { m_rightPaneMinWidth = width; }
    void setRightPaneMaxWidth(double width) { m_rightPaneMaxWidth = width; }
    // The content pane's width in the least size; 0 leaves it to what the pane needs.
    double contentPaneLeastWidth() const { return m_contentPaneLeastWidth; }
    void setContentPaneLeastWidth(double width) { m_contentPaneLeastWidth = width; }

    // The last width of a side pane, also while it is collapsed; 0 without the pane.
    double leftPaneWidth() const;
    double rightPaneWidth() const;
    // 0 collapses the pane at once; a positive width places the divider and shows the pane.
    void setLeftPaneWidth(double width);
    void setRightPaneWidth(double width);

    // The least size of the root view: its shown panes side by side at their least widths (a
    // side pane's drag limit, the content pane's least width, or what the pane needs if more)
    // with the dividers between, as high as the highest pane needs.
    QSize leastSize() const;

    bool hasLeftPane() const { return m_leftPane != nullptr; }
    bool hasRightPane() const { return m_rightPane != nullptr; }
    bool isLeftPaneCollapsed() const;
    bool isRightPaneCollapsed() const;
    bool isViewVisible() const { return m_isViewVisible; }

    void collapsePane(QWidget* pane);
    void expandPane(QWidget* pane);
    void collapseLeftPaneAnimated(bool animated);
    void expandLeftPaneAnimated(bool animated);
    // A side bar's show or hide: the left pane expanded or collapsed, animated.
    void showLeftPaneAnimated(bool shown);
    void collapseRightPaneAnimated(bool animated);
    void expandRightPaneAnimated(bool animated);
    bool isAnimating() const;

    void tile();

    // Whether a point of the root view lies in a divider's 5-pt grab rectangle; pane, when
    // given, receives that divider's pane. The left divider is tested first.
    bool isInDividerRect(const QPointF& point, QWidget** pane = nullptr) const;
    // The resize cursor shown over a grab rectangle, pointing where the divider can still go.
    Cursor cursorForPoint(const QPointF& point) const;
    Cursor cursor() const { return m_cursor; }

    // Starts a divider drag when the point lies in a grab rectangle; false otherwise.
    bool mouseDown(const QPointF& point);
    bool isDragging() const { return m_drag.pane != nullptr; }
    void trackMouseMove(double x);
    // Ends a running drag (mouse up or deactivation of the window) and posts its DidResize.
    void endDrag();

    void viewFrameDidChange();
    void setViewVisible(bool visible) { m_isViewVisible = visible; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Geometry
    {
        double leftDividerPos = 0;
        double rightDividerPos = 0;
        double leftPanePos = 0;
        double leftPaneWidth = 0;
        double contentPanePos = 0;
        double contentPaneWidth = 0;
        double rightPanePos = 0;
        double rightPaneWidth = 0;
    };
    struct Drag
    {
        QWidget* pane = nullptr;
        double start = 0;
        double oldWidth = 0;
        double minWidth = 0;
        double maxWidth = 0;
        double threshold = 0;
        double moveLimit = 0;
    };

    double viewWidth() const;
    QRectF grabRect(bool left) const;
    void applyGeometry();
    void placeRightPaneBesideContent();
    void setWidthOfPane(double width, QWidget* pane);
    void setPaneShown(QWidget* pane, bool shown);
    void post(const QString& name);
    void startAnimation(QWidget* pane, double initialPos, double finalPos);
    void animateToProgress(double progress);
    void applyAnimationMark(double mark);
    void animationDidEnd();
    void finishRunningAnimation();
    void setCursor(Cursor cursor);
    void updateHoverCursor(const QPointF& point);
    bool handleApplicationPress(QObject* watched, QEvent* event);
    bool trackDragEvent(QEvent* event);

    RWSplitView* m_view = nullptr;
    RWDividerView* m_leftPaneDivider = nullptr;
    RWDividerView* m_rightPaneDivider = nullptr;
    QPointer<QWidget> m_leftPane;
    QPointer<QWidget> m_contentPane;
    QPointer<QWidget> m_rightPane;
    double m_leftPaneMinWidth = 0;
    double m_leftPaneMaxWidth = 0;
    double m_rightPaneMinWidth = 0;
    double m_rightPaneMaxWidth = 0;
    double m_contentPaneLeastWidth = 0;
    Geometry m_geometry;
    Drag m_drag;
    QVariantAnimation* m_animation = nullptr;
    QWidget* m_curAnimatedPane = nullptr;
    double m_initialPos = 0;
    double m_finalPos = 0;
    int m_nextMark = 0;
    Cursor m_cursor = Cursor::Arrow;
    bool m_cursorOverridden = false;
    bool m_inTile = false;
    bool m_isViewVisible = false;
    bool m_loaded = false;
};
