#pragma once

class QAbstractItemView;
class QKeyEvent;

#include <functional>

// The key actions the kit's tables and outlines pass to their owner. Each answers whether the
// owner implements it; the defaults answer false, and the list then handles the key itself.
class RWTableKeyDelegate
{
public:
    virtual ~RWTableKeyDelegate() = default;

    virtual bool insertAfter(QAbstractItemView* sender);
    virtual bool insertBefore(QAbstractItemView* sender);
    virtual bool performEnter(QAbstractItemView* sender);
    // The delete keys on a selection.
    virtual bool deleteSelection(QAbstractItemView* sender);
    virtual bool cancelOperation(QAbstractItemView* sender);
};

namespace kx {

// Routes Alt-Return (insert after, or before with Shift and a selected row) and the delete keys
// of a list with a selection to the delegate; Return without Alt on a selected row runs
// enterOnSelectedRow. Answers whether the key was consumed; an unconsumed key belongs to the
// list's inherited handling.
bool routeTableKey(QAbstractItemView& view, RWTableKeyDelegate* delegate, const QKeyEvent& event,
                   const std::function<bool()>& enterOnSelectedRow);

// Return on a selected row of the delete-key lists: the delegate's performEnter, or else
// editing of column 0 of the first selected row where it can be edited. False without a
// selection.
bool performEnterOrEditFirstColumn(QAbstractItemView& view, RWTableKeyDelegate* delegate);

} // namespace kx
