#pragma once

#include <QGraphicsView>

class KXPrintTokenTextView;
class QGraphicsProxyWidget;

// Lays a cell's text editor over the cell at the preview's zoom: the editor works in points
// on paper (its width the cell's divided by the zoom) and is shown scaled through a graphics
// proxy, unless the zoom is 1 at two decimals.
class ScaledCellEditor : public QGraphicsView
{
    Q_OBJECT

public:
    // Takes the editor; the host is placed over the cell in the parent.
    ScaledCellEditor(KXPrintTokenTextView* editor, const QRect& cell, qreal scale,
                     const QColor& background, QWidget* parent);

    KXPrintTokenTextView* editor() const { return m_editor; }
    // The scale the editor is shown at.
    qreal editorScale() const;
    // A point of the cell in the editor's own coordinates.
    QPointF mapToEditor(const QPointF& pointInCell) const;

    static bool isUnscaled(qreal scale);

private:
    KXPrintTokenTextView* m_editor = nullptr;
    QGraphicsProxyWidget* m_proxy = nullptr;
};
