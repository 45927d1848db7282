#pragma once

#include "controls/delegatepointer.h"
#include "controls/rwtablekeydelegate.h"

#include <QTableView>

// The entries list: Alt-Return and the delete keys go to its key delegate, Return on a
// selected row runs its double action, and a click on an editable cell goes straight into
// editing.
class VLEntriesTable : public QTableView
{
    Q_OBJECT

public:
    explicit VLEntriesTable(QWidget* parent = nullptr);

    void setKeyDelegate(RWTableKeyDelegate* delegate) { m_keyDelegate = delegate; }
    RWTableKeyDelegate* keyDelegate() const { return m_keyDelegate.get(); }

signals:
    // Return on a selected row and a double click on a row.
    void doubleAction(VLEntriesTable* sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    DelegatePointer<RWTableKeyDelegate> m_keyDelegate;
};
