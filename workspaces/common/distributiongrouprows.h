#pragma once

#include "controls/vltabledataitem.h"

#include <QList>

#include <memory>

class QTableView;
class QString;
class TableDataItemListModel;
class VLDistributionGroup;
class VLProject;

// The rows of a distribution groups list, as the participants page and the participants
// picker show it: all participants, a separator, then the project's groups by name.
class DistributionGroupRows
{
public:
    static constexpr int groupRowHeight = 30;
    static constexpr int separatorRowHeight = 21;

    // The all-participants row under its title, the separator, then a row for each group of
    // the project (none without one), sorted by name (localised, case-insensitive; equal names
    // in uid order).
    static QList<VLTableDataItem> rows(VLProject* project, const QString& allTitle);
    static VLTableDataItem groupRow(const std::shared_ptr<VLDistributionGroup>& group);
    // Puts the rows into the list's model and gives each row of the list its height.
    static void setRows(TableDataItemListModel& model, QTableView& list,
                        QList<VLTableDataItem> rows);
};
