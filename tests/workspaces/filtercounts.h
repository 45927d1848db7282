#pragma once

#include "workspaces/perform/vlfilterslistmodel.h"

#include <QTest>

// Waits until every row of the filters list shows its count, as the counting worker hands the
// counts in; false when they do not come.
inline bool filterCountsShown(const VLFiltersListModel& lists)
{
    return QTest::qWaitFor(
        [&lists] {
            for (int row = 0; row < lists.rowCount(); ++row) {
                if (!lists.index(row).data(VLFiltersListModel::CountRole).isValid())
                    return false;
            }
            return true;
        },
        30000);
}
