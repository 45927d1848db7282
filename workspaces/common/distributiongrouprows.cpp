/*
 * Builds the rows of a distribution group list and puts them into a table. rows() puts two fixed
 * rows before the sorted groups, so a group's row number is its sorted position plus two. Only
 * rows made by groupRow() carry a representedObject, which tells a group from the fixed rows.
 * setRows() hands a row list to the model and then sizes the view from it.
 */
#include "workspaces/common/distributiongrouprows.h"

#include "document/vlproject.h"
#include "model/vldistributiongroup.h"
#include "workspaces/common/tabledataitemlistmodel.h"

#include <QCollator>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

QList<VLTableDataItem> DistributionGroupRows::rows(VLProject* project, const QString& allTitle)
{
    QList<std::shared_ptr<VLDistributionGroup>> groups;
    if (project) {
        for (const auto& [uid, group] : project->distributionGroups())
            groups << group;
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, because names that differ only in case compare equal here: "Board" and "board" keep
    // the order in which the project listed them.
    std::stable_sort(groups.begin(), groups.end(), [&collator](const auto& a, const auto& b) {
        return collator.compare(a->name(), b->name()) < 0;
    });
    QList<VLTableDataItem> rows;
    VLTableDataItem all;
    all.title = allTitle;
    all.rowHeight = groupRowHeight;
    rows << all;
    VLTableDataItem separator;
    separator.isSeparator = true;
    separator.rowHeight = separatorRowHeight;
    rows << separator;
    for (const auto& group : std::as_const(groups))
        rows << groupRow(group);
    return rows;
}

VLTableDataItem DistributionGroupRows::groupRow(const std::shared_ptr<VLDistributionGroup>& group)
{
    VLTableDataItem row;
    row.title = group->name();
    row.representedObject = group;
    row.rowHeight = groupRowHeight;
    return row;
}

void DistributionGroupRows::setRows(TableDataItemListModel& model, QTableView& list,
                                    QList<VLTableDataItem> rows)
{
    model.setRows(std::move(rows));
    // The header has sections only for rows the view already knows, so the heights follow the
    // model's new rows, and the list must be showing this model.
    for (int row = 0; row < model.rowCount(); ++row)
        list.verticalHeader()->resizeSection(row, int(model.rows().at(row).rowHeight));
}
