#pragma once

#include "controls/delegatepointer.h"
#include "controls/kxpopoverwindow.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

class KXPopover;
class KXPopoverBackgroundView;

// Told of a popover's showing and closing; every method is optional.
class KXPopoverDelegate
{
public:
    virtual ~KXPopoverDelegate() = default;
    virtual void popoverWillShow(KXPopover*) {}
    virtual void popoverDidShow(KXPopover*) {}
    // False keeps the popover open.
    virtual bool popoverShouldClose(KXPopover*) { return true; }
    virtual void popoverWillClose(KXPopover*) {}
    virtual void popoverDidClose(KXPopover*) {}
};

// The kit's popover: a frameless window beside an anchor view holding a content view on a
// rounded background whose arrow points at the anchor, kept inside the visible screen and
// faded in and out. Where the screen cannot show translucent windows (kx::screenComposites())
// it is an opaque frame without the arrow. A popover that cannot become key stays out of the focus,
// so the field being edited keeps it. One that can takes the keyboard when it shows, closes on
// Escape (and a transient one when Tab leaves its controls), and gives the keyboard back to the
// widget that had it, unless a click elsewhere closed it. The window carries the content view's
// window title. The popover closes when its anchor is destroyed.
class KXPopover : public QObject
{
    Q_OBJECT

public:
    enum Behavior : unsigned { ApplicationDefined = 0, Transient = 1, SemiTransient = 2 };

    // Takes ownership of the content view.
    explicit KXPopover(QWidget* contentView, QObject* parent = nullptr);
    ~KXPopover() override;

    // rect in view's coordinates; an empty rect means the view's bounds. Moves the popover
    // when it is shown already.
    void showRelativeToRectOfViewPreferredEdge(const QRect& rect, QWidget* view,
                                               unsigned preferredEdge);
    void close();
    virtual void performClose();
    bool isShown() const;

    QWidget* contentView() const { return m_contentView; }
    KXPopoverWindow* popoverWindow() const { return m_popoverWindow; }
    KXPopoverBackgroundView* backgroundView() const;
    bool animates() const { return m_animates; }
    void setAnimates(bool animates) { m_animates = animates; }
    bool canBecomeKey() const { return m_canBecomeKey; }
    void setCanBecomeKey(bool canBecomeKey) { m_canBecomeKey = canBecomeKey; }
    unsigned behavior() const { return m_behavior; }
    void setBehavior(unsigned behavior) { m_behavior = behavior; }
    unsigned popoverAppearance() const { return m_popoverAppearance; }
    void setPopoverAppearance(unsigned appearance) { m_popoverAppearance = appearance; }
    double fadeDuration() const { return m_fadeDuration; }
    void setFadeDuration(double seconds) { m_fadeDuration = seconds; }
    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF& size) { m_contentSize = size; }
    KXPopoverDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(KXPopoverDelegate* delegate) { m_delegate = delegate; }

    // Placement, bottom-up in screen coordinates, within the visible screen rectangle.
    static unsigned nextEdgeForEdgePreferredEdge(unsigned edge, unsigned preferredEdge);
    static QRectF popoverRectForEdgeScreenPositioningRectProposedRect(unsigned edge,
                                                                      const QRectF& anchor,
                                                                      const QRectF& proposed,
                                                                      const QRectF& screen);
    static QRectF fitRectToScreenRect(const QRectF& rect, const QRectF& screen);
    // Whether the popover has room on that side: placed there and fitted into the screen, it
    // neither passes the screen nor covers the anchor it points at.
    static bool checkPopoverSizeForScreenWithPopoverEdge(const QSizeF& contentSize,
                                                         const QRectF& anchor, unsigned edge,
                                                         const QRectF& screen);
    // The window frame; edge receives the side taken.
    static QRectF popoverRectForContentSizeScreenPositioningRectPreferredEdgePopoverEdge(
        const QSizeF& contentSize, const QRectF& anchor, unsigned preferredEdge, unsigned* edge,
        const QRectF& screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The placed frame, without the arrow's strip for an opaque frame.
    static QRectF windowFrame(const QRectF& frame, unsigned edge, bool opaqueFrame);
    void installEventMonitor();
    void removeEventMonitor();
    void checkOutsideClick(const QPointF& globalPosition);
    void closeReturningFocus(bool giveFocusBack);
    void takeFocus(KXPopoverWindow& window);
    void returnFocus();
    void beginClose(bool animated);
    void finishClose();
    void watchAnchor(QWidget* view);

    QRectF m_screenVisibleRect;
    bool m_animates = true;
    bool m_canBecomeKey = false;
    bool m_parentWindowResignedKey = false;
    QWidget* m_contentView = nullptr;
    unsigned m_behavior = ApplicationDefined;
    unsigned m_popoverAppearance = 0;
    double m_fadeDuration = 0.3;
    DelegatePointer<KXPopoverDelegate> m_delegate;
    QPointer<KXPopoverWindow> m_popoverWindow;
    QPointer<KXPopoverBackgroundView> m_backgroundView;
    QSizeF m_contentSize;
    QSize m_originalViewSize;
    QPointer<QWidget> m_anchorView;
    // Had the keyboard before the popover took it.
    QPointer<QWidget> m_focusToReturn;
    QMetaObject::Connection m_anchorConnection;
    QList<QMetaObject::Connection> m_monitorConnections;
    bool m_monitoring = false;
    bool m_closing = false;
    int m_closeGeneration = 0;
};
