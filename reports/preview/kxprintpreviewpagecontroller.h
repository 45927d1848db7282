#pragma once

#include "kit/notificationcenter.h"
#include "reports/preview/previewpagegeometry.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <optional>

class KXPrintInfo;
class KXPrintPreviewContentView;
class KXPrintPreviewHeaderFooterView;
class KXPrintPreviewPageBackgroundView;
class KXPrintPreviewPageView;
class KXPrintPreviewProgressView;
class KXPrintView;

// Builds the views of one preview page and keeps them placed: it follows the shown report
// (its layouts and page turns) and the zoom of its settings, puts the placeholder up while
// the report is laid out again, and runs the drags of the header and footer heights.
//
// The paper view is the page's root view; a centre view takes it as its child, and the
// controller deletes it only when nobody did.
class KXPrintPreviewPageController : public QObject
{
    Q_OBJECT

public:
    explicit KXPrintPreviewPageController(QObject* parent = nullptr);
    ~KXPrintPreviewPageController() override;

    KXPrintPreviewPageBackgroundView* paperView() const { return m_paperView; }
    KXPrintPreviewPageView* pageView() const { return m_pageView; }
    KXPrintPreviewHeaderFooterView* headerView() const { return m_headerView; }
    KXPrintPreviewHeaderFooterView* footerView() const { return m_footerView; }
    KXPrintPreviewContentView* contentView() const { return m_contentView; }
    KXPrintPreviewProgressView* progressView() const { return m_progressView; }

    // The page in the paper, and the bands and content in the page, as last placed.
    QRect pageRect() const { return m_geometry.pageRect; }
    QRect headerRect() const { return m_geometry.headerRect; }
    QRect contentRect() const { return m_geometry.contentRect; }
    QRect footerRect() const { return m_geometry.footerRect; }

    // The shown report; not owned: whoever binds it keeps it until it is unbound or gone.
    KXPrintView* printView() const;
    void setPrintView(KXPrintView* printView);
    // The inspector's text format controls, shown only while a header or footer text is
    // edited.
    QWidget* textFormatContainer() const { return m_textFormatContainer; }
    void setTextFormatContainer(QWidget* container) { m_textFormatContainer = container; }
    bool mouseOverPage() const { return m_mouseOverPage; }
    void setMouseOverPage(bool over);

    // Places the paper, the page and its views for the report's page and zoom, and renders
    // the content: at once during a zoom change or a height drag, otherwise once the
    // placeholder has been drawn (renderTimer()).
    void tile();
    // A zoom change or a height drag is in progress.
    bool isResizing() const { return m_resizing; }
    QTimer& renderTimer() { return m_renderTimer; }

    // Height drags, in points on screen: a band stays between 12 and 100 points on paper.
    qreal minHeightForView(const QWidget* view) const;
    qreal maxHeightForView(const QWidget* view) const;
    qreal heightOfView(const QWidget* view) const;
    // Writes a band's screen height to the settings, undoably.
    void updateHeightOfView(qreal height, const QWidget* view);
    // A drag of a band's inner edge, pressed and moved at vertical screen positions; the
    // whole drag is one undo step. Moving answers whether the band stopped at a limit.
    void beginHeightDrag(QWidget* view, qreal pressY);
    BandHeightDrag::Limit dragHeightTo(qreal pointerY);
    void endHeightDrag();

private:
    void printViewWillChange();
    void printViewDidChange();
    void zoomLevelDidChange();
    void contentViewDidFinishRendering();
    void observeZoomOfSettings();
    bool isBand(const QWidget* view) const;
    // The shown report's settings; null without a report.
    KXPrintInfo* shownSettings() const;
    qreal scale() const;

    KXPrintPreviewPageBackgroundView* m_paperView = nullptr;
    KXPrintPreviewPageView* m_pageView = nullptr;
    KXPrintPreviewHeaderFooterView* m_headerView = nullptr;
    KXPrintPreviewContentView* m_contentView = nullptr;
    KXPrintPreviewProgressView* m_progressView = nullptr;
    KXPrintPreviewHeaderFooterView* m_footerView = nullptr;
    PreviewPageGeometry m_geometry;

    QPointer<KXPrintView> m_printView;
    ObserverToken m_willChangeObserver;
    ObserverToken m_didChangeObserver;
    ObserverToken m_zoomObserver;
    // The settings whose zoom is observed: the report's copy, which a new copy replaces.
    const KXPrintInfo* m_observedSettings = nullptr;
    QPointer<QWidget> m_textFormatContainer;
    bool m_mouseOverPage = false;
    bool m_resizing = false;
    QTimer m_renderTimer;

    struct HeightDrag
    {
        QPointer<QWidget> view;
        // The settings whose undo manager groups the drag.
        const KXPrintInfo* settings = nullptr;
        qreal pressY = 0;
        qreal startHeight = 0;
        qreal minimum = 0;
        qreal maximum = 0;
    };
    std::optional<HeightDrag> m_drag;
};
