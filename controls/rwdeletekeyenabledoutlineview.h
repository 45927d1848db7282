#pragma once

#include "controls/delegatepointer.h"
#include "controls/rwtablekeydelegate.h"

#include <QTreeView>

// An outline that turns Alt-Return, Return and the delete keys into its key delegate's actions,
// and can hide its disclosure triangles (`hideOutlineCell`), which then neither show nor react.
class RWDeleteKeyEnabledOutlineView : public QTreeView
{
    Q_OBJECT

public:
    explicit RWDeleteKeyEnabledOutlineView(QWidget* parent = nullptr);

    void setKeyDelegate(RWTableKeyDelegate* delegate) { m_keyDelegate = delegate; }
    RWTableKeyDelegate* keyDelegate() const { return m_keyDelegate.get(); }

    bool hideOutlineCell() const { return m_hideOutlineCell; }
    void setHideOutlineCell(bool hide);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    DelegatePointer<RWTableKeyDelegate> m_keyDelegate;
    bool m_hideOutlineCell = false;
};
