#pragma once

#include <QRect>
#include <QWidget>

#include <memory>

class KXPrintPreviewPageController;
class KXPrintView;

// The document view of the preview's scroll area: it places the paper of the shown page in
// its middle (or at one of the other alignments), draws the paper's shadow, and tells the
// page when the pointer is over the paper. It is never smaller than the scroll area's
// viewport and leaves at least 12 points around the paper.
class KXPrintPreviewCenterPageView : public QWidget
{
    Q_OBJECT

public:
    explicit KXPrintPreviewCenterPageView(QWidget* parent = nullptr);
    ~KXPrintPreviewCenterPageView() override;

    KXPrintPreviewPageController& previewPageController() const { return *m_pageController; }
    KXPrintView* printView() const;
    void setPrintView(KXPrintView* printView);
    QWidget* textFormatContainer() const;
    void setTextFormatContainer(QWidget* container);

    // 0 centres the paper; 1 to 8 as alignedPaperOrigin() tells.
    unsigned documentViewAlignment() const { return m_documentViewAlignment; }
    void setDocumentViewAlignment(unsigned alignment);
    // Sizes the view to its parent (the viewport) and places the paper.
    void tile();
    // The paper's frame after the last placement.
    QRect currentDocumentRect() const { return m_currentDocumentRect; }
    QSize sizeHint() const override { return size(); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void watchParent();

    std::unique_ptr<KXPrintPreviewPageController> m_pageController;
    unsigned m_documentViewAlignment = 0;
    QRect m_currentDocumentRect;
    QWidget* m_watchedParent = nullptr;
};
