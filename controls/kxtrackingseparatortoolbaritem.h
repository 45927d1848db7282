#pragma once

#include <QPointer>
#include <QWidgetAction>

class QSplitter;

// A toolbar gap that ends exactly above the first divider of a split view (the news window's
// sidebar), following the pane as it is resized or collapsed.
class KXTrackingSeparatorToolbarItem : public QWidgetAction
{
    Q_OBJECT

public:
    static KXTrackingSeparatorToolbarItem*
    trackingSeparatorToolbarItemWithIdentifierSplitViewDividerIndex(const QString& identifier,
                                                                    QSplitter* splitView,
                                                                    int dividerIndex,
                                                                    QObject* parent = nullptr);

    explicit KXTrackingSeparatorToolbarItem(const QString& identifier, QObject* parent = nullptr);

    QSplitter* splitView() const { return m_splitView; }
    void setSplitView(QSplitter* splitView);
    int dividerIndex() const { return m_dividerIndex; }
    void setDividerIndex(int index) { m_dividerIndex = index; }
    // -1 until the pane was measured.
    double lastWidth() const { return m_lastWidth; }
    int width() const;

    void invalidateSizes();
    void splitViewDidResizeSubviews();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* trackedPane() const;
    int precedingItemRightEdge() const;

    double m_lastWidth = -1;
    QPointer<QSplitter> m_splitView;
    QPointer<QWidget> m_observedPane;
    int m_dividerIndex = 0;
};
