#pragma once

#include "controls/kxcoloredbackgroundview.h"

#include <QPointer>

#include <array>

class BandResizeStrip;
class KXPrintPreviewPageController;

// The page within the margins: it holds the header editor, the content and its placeholder
// and the footer editor, and above them a three-point strip on the inner edge of each band
// shown, by which the band's height is dragged.
class KXPrintPreviewPageView : public KXColoredBackgroundView
{
    Q_OBJECT

public:
    explicit KXPrintPreviewPageView(QWidget* parent = nullptr);
    ~KXPrintPreviewPageView() override;

    KXPrintPreviewPageController* controller() const { return m_controller; }
    void setController(KXPrintPreviewPageController* controller) { m_controller = controller; }
    QWidget* headerView() const { return m_headerView; }
    void setHeaderView(QWidget* view) { m_headerView = view; }
    QWidget* footerView() const { return m_footerView; }
    void setFooterView(QWidget* view) { m_footerView = view; }
    QWidget* contentView() const { return m_contentView; }
    void setContentView(QWidget* view) { m_contentView = view; }

    // Puts a strip on the inner edge of each band shown; none for a hidden band.
    void updateTrackingAreas();
    // The strips shown, header first.
    QList<QWidget*> dragStrips() const;
    // The band whose strip is under the pointer; none otherwise.
    QWidget* currentViewToResize() const { return m_currentViewToResize; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class BandResizeStrip;

    QPointer<KXPrintPreviewPageController> m_controller;
    QPointer<QWidget> m_headerView;
    QPointer<QWidget> m_footerView;
    QPointer<QWidget> m_contentView;
    QPointer<QWidget> m_currentViewToResize;
    // Kept while hidden, so that a drag goes on while the page is placed again under it.
    std::array<BandResizeStrip*, 2> m_strips{};
};
