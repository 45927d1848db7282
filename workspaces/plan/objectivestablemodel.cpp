/*
 * Serves a meeting's objectives to a table view: the value of a cell by column and role, which
 * cells can be edited or dragged, and the packing of dragged rows. The records sit in the base
 * class, where setObjectives() puts them; data() fetches one per call through recordAt(). Texts
 * come from one strings table, which also names the column headings.
 */
#include "workspaces/plan/objectivestablemodel.h"

#include "controls/vlpopupbuttontablecellview.h"
#include "kit/strings.h"
#include "model/vlmeetingobjective.h"
#include "workspaces/common/tablerowdrag.h"

using namespace Qt::Literals::StringLiterals;

const QString ObjectivesTableModel::objectiveMimeType = u"velmora.objectivesPBoardType"_s;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLMeetingObjectsViewStrings"_s, key);
}

} // namespace

ObjectivesTableModel::ObjectivesTableModel(EditHandler editHandler, QObject* parent)
    : RecordTableModel(u"VLMeetingObjectsViewStrings"_s,
                       {u"ColumnNumber"_s, u"ColumnType"_s, u"ColumnTitle"_s},
                       std::move(editHandler), parent)
{}

QVariant ObjectivesTableModel::data(const QModelIndex& index, int role) const
{
    // A row without a record gives an empty value in whichever column and role is asked for.
    const auto objective = recordAt(index.row());
    if (!objective)
        return {};
    switch (index.column()) {
    case Number:
        return numberData(index.row(), role);
    case Type:
        switch (role) {
        case Qt::DisplayRole:
            return objective->localizedTypeString();
        case Qt::EditRole:
            // Display gives the localized word for the reader, editing the stored type itself.
            return objective->type();
        case Qt::DecorationRole:
            return objective->typeImage();
        case VLPopUpButtonTableCellView::TitlesRole:
            // The pop-up's choices travel with the cell's data, so the cell view needs no
            // knowledge of objectives.
            return QStringList{text(u"Objective"_s), text(u"NonObjective"_s)};
        default:
            return {};
        }
    case Title:
        return textData(objective->title(), role);
    default:
        return {};
    }
}

Qt::ItemFlags ObjectivesTableModel::flags(const QModelIndex& index) const
{
    // Items take no drops: a drop lands between rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Dragging works from each column, the number included; the number follows from the row's
    // position, so it alone is not editable.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() != Number)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QStringList ObjectivesTableModel::mimeTypes() const
{
    return {objectiveMimeType};
}

QMimeData* ObjectivesTableModel::mimeData(const QModelIndexList& indexes) const
{
    return TableRowDrag::mimeDataForRows(indexes, objectiveMimeType);
}

Qt::DropActions ObjectivesTableModel::supportedDragActions() const
{
    return Qt::MoveAction;
}
