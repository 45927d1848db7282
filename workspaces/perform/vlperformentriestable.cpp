#include "workspaces/perform/vlperformentriestable.h"

#include "workspaces/perform/vlentrieslistmodel.h"

int VLPerformEntriesTable::sizeHintForRow(int row) const
{
    const auto* rows = qobject_cast<const VLEntriesListModel*>(model());
    return rows ? int(rows->rowHeight(row)) : VLEntriesTable::sizeHintForRow(row);
}
