/*
 * Hosts the editor in a scene the size of the cell, where a scaled proxy converts between cell
 * pixels and the editor's own points.
 */
#include "reports/preview/scaledcelleditor.h"

#include "reports/kxprinttokentextview.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>

#include <cmath>

ScaledCellEditor::ScaledCellEditor(KXPrintTokenTextView* editor, const QRect& cell, qreal scale,
                                   const QColor& background, QWidget* parent)
    : QGraphicsView(parent)
    , m_editor(editor)
{
    const qreal shownScale = isUnscaled(scale) ? 1 : scale;
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(background);
    auto* scene = new QGraphicsScene(this);
    scene->setSceneRect(0, 0, cell.width(), cell.height());
    setScene(scene);
    // A cell of 300 x 40 at 1.5 gives an editor of 200 x 27; the scale must not be 0.
    editor->resize(QSizeF(cell.width() / shownScale, cell.height() / shownScale).toSize());
    // The proxy takes ownership, so the editor must come without a parent.
    m_proxy = scene->addWidget(editor);
    m_proxy->setScale(shownScale);
    scene->setFocusItem(m_proxy);
    setGeometry(cell);
}

qreal ScaledCellEditor::editorScale() const
{
    return m_proxy->scale();
}

QPointF ScaledCellEditor::mapToEditor(const QPointF& pointInCell) const
{
    // At 1.5, cell point (30, 15) becomes (20, 10).
    return m_proxy->mapFromScene(mapToScene(pointInCell.toPoint()));
}

bool ScaledCellEditor::isUnscaled(qreal scale)
{
    // 1.004 counts as unscaled, 1.006 does not.
    return std::round(scale * 100) == 100;
}
