#pragma once

#include "controls/vlentriestable.h"

// The Perform entries table: each row takes the height its entries list model measured, so
// sizing thousands of rows asks no delegate.
class VLPerformEntriesTable : public VLEntriesTable
{
    Q_OBJECT

public:
    using VLEntriesTable::VLEntriesTable;

protected:
    int sizeHintForRow(int row) const override;
};
