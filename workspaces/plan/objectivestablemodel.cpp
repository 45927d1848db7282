#include "workspaces/plan/objectivestablemodel.h"

#include "controls/vlpopupbuttontablecellview.h"
#include "kit/strings.h"
#include "model/vlmeetingobjective.h"
#include "workspaces/plan/planrowdrag.h"

using namespace Qt::Literals::StringLiterals;

const QString ObjectivesTableModel::objectiveMimeType = u"velmora.objectivesPBoardType"_s;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLMeetingObjectsViewStrings"_s, key);
}

} // namespace

ObjectivesTableModel::ObjectivesTableModel(EditHandler editHandler, QObject* parent)
    : QAbstractTableModel(parent)
    , m_editHandler(std::move(editHandler))
{}

void ObjectivesTableModel::setObjectives(QList<std::shared_ptr<VLMeetingObjective>> objectives)
{
    beginResetModel();
    m_objectives = std::move(objectives);
    endResetModel();
}

void ObjectivesTableModel::rowDidChange(int row)
{
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int ObjectivesTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_objectives.size());
}

int ObjectivesTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ObjectivesTableModel::data(const QModelIndex& index, int role) const
{
    const auto objective = m_objectives.value(index.row());
    if (!objective)
        return {};
    switch (index.column()) {
    case Number:
        return role == Qt::DisplayRole ? QVariant(QString::number(index.row() + 1)) : QVariant();
    case Type:
        switch (role) {
        case Qt::DisplayRole:
            return objective->localizedTypeString();
        case Qt::EditRole:
            return objective->type();
        case Qt::DecorationRole:
            return objective->typeImage();
        case VLPopUpButtonTableCellView::TitlesRole:
            return QStringList{text(u"Objective"_s), text(u"NonObjective"_s)};
        default:
            return {};
        }
    case Title:
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(objective->title())
                                                               : QVariant();
    default:
        return {};
    }
}

bool ObjectivesTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    // The document's notification redraws the row once the handler changed the objective.
    m_editHandler(index.row(), index.column(), value);
    return false;
}

QVariant ObjectivesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList keys = {u"ColumnNumber"_s, u"ColumnType"_s, u"ColumnTitle"_s};
    return text(keys.value(section));
}

Qt::ItemFlags ObjectivesTableModel::flags(const QModelIndex& index) const
{
    // Items take no drops: a drop lands between rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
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
    return PlanRowDrag::mimeDataForRows(indexes, objectiveMimeType);
}

Qt::DropActions ObjectivesTableModel::supportedDragActions() const
{
    return Qt::MoveAction;
}
