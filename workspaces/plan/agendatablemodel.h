#pragma once

#include <QAbstractTableModel>
#include <QImage>
#include <QList>

#include <memory>
#include <optional>

class QMimeData;
class VLMeetingAgendaItem;

// The rows of a meeting's agenda, one per item, in six columns: number, title, start, finish,
// duration and responsible person. Rows are dragged as their numbers under agendaItemMimeType.
class AgendaTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number, Title, Start, Finish, Duration, Responsible, ColumnCount };
    static const QString agendaItemMimeType;

    explicit AgendaTableModel(QObject* parent = nullptr);

    void setItems(QList<std::shared_ptr<VLMeetingAgendaItem>> items);
    const QList<std::shared_ptr<VLMeetingAgendaItem>>& items() const { return m_items; }
    std::shared_ptr<VLMeetingAgendaItem> itemAt(int row) const { return m_items.value(row); }
    // Every cell of the rows drawn again, as after a change of times.
    void rowsDidChange(int first, int last);

    // "HH:mm" of a length in seconds; a day or more counts on in hours ("25:30").
    static QString durationText(double seconds);
    // The rows named by dragged data, ascending and each once; none when any line is no row
    // number. Rows at or beyond count are left out.
    static QList<int> rowsFromMimeData(const QMimeData& data, int count);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    QList<std::shared_ptr<VLMeetingAgendaItem>> m_items;
    QImage m_personImage;
};
