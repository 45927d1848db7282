#pragma once

#include "controls/delegatepointer.h"
#include "controls/rwtablekeydelegate.h"

#include <QTreeView>

// An outline that turns Alt-Return, Return and the delete keys into its key delegate's actions,
// and can hide its disclosure triangles (`hideOutlineCell`), which then neither show nor react.
// A drag of its rows shows what their cells give as dragging images.
class RWDeleteKeyEnabledOutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit RWDeleteKeyEnabledOutlineView(QWidget* parent = nullptr);

    void setKeyDelegate(RWTableKeyDelegate* delegate) { m_keyDelegate = delegate; }
    RWTableKeyDelegate* keyDelegate() const { return m_keyDelegate.get(); }

    bool hideOutlineCell() const { return m_hideOutlineCell; }
    void setHideOutlineCell(bool hide);

    // The picture of a drag of these indexes, as they lie in the viewport: the dragging image of
    // each cell drawn by a VLTableCellView, the painted cell for others. bounds receives the
    // rectangle the picture covers in viewport coordinates.
    QImage dragImageForIndexes(const QModelIndexList& indexes, QRect* bounds) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Rows dropped with a move are left to the owner, which changes its records itself.
    void startDrag(Qt::DropActions supportedActions) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    DelegatePointer<RWTableKeyDelegate> m_keyDelegate;
    bool m_hideOutlineCell = false;
};
