#pragma once

#include "controls/vltabledataitem.h"
#include "workspaces/perform/vlmeetingsoutline.h"

#include <QAbstractItemModel>
#include <QList>

#include <memory>

class VLDocument;
class VLMeeting;

// The rows of the Perform meetings outline: the shown meetings at the top level, and under
// the current meeting, when it is shown, its detail rows. Every meeting row offers children,
// so each has a disclosure control. Rows answer their texts in the roles of VLTableCellView
// and their heights as size hints.
class VLMeetingsOutlineModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        // A meeting row's kind is vlmeetingsoutline::meetingRow, a detail row's its data type.
        KindRole = Qt::UserRole + 1,
    };

    VLMeetingsOutlineModel(VLDocument& document, QObject* parent = nullptr);

    const QList<std::shared_ptr<VLMeeting>>& meetings() const { return m_meetings; }
    const QList<VLMeetingTableDataItem>& details() const { return m_details; }
    // Resets the rows.
    void setMeetings(const QList<std::shared_ptr<VLMeeting>>& meetings);
    // The meeting whose details are its children; resets its children.
    void setCurrentMeeting(const std::shared_ptr<VLMeeting>& meeting,
                           const QList<VLMeetingTableDataItem>& details);
    // Removes the meetings at these positions (ascending).
    void removeMeetingsAtPositions(const QList<qsizetype>& positions);
    // Redraws the detail row and measures it again.
    void detailDidChange(qsizetype position);
    // Redraws every meeting row (their entry counts).
    void meetingsDidChange();
    // Redraws the meeting rows whose entry count changed since they were last redrawn.
    void entryCountsDidChange();

    // The width detail rows are measured for, how they measure texts and the spacing between
    // rows; a change measures every row again.
    void setMeasuring(double width, double spacing, const vlmeetingsoutline::TextMeasure& measure);

    QModelIndex indexOfMeeting(const VLMeeting* meeting) const;
    QModelIndex indexOfDetail(qsizetype position) const;
    // The meeting of a meeting row, or the meeting a detail row belongs to.
    std::shared_ptr<VLMeeting> meetingAt(const QModelIndex& index) const;
    // The detail row's item; null for a meeting row.
    const VLMeetingTableDataItem* detailAt(const QModelIndex& index) const;
    qint32 kindAt(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // Children carry this id; meetings carry 0.
    static constexpr quintptr detailId = 1;
    int currentMeetingRow() const;
    QVariant meetingData(const VLMeeting& meeting, int role) const;
    QVariant detailData(qsizetype position, int role) const;
    double detailHeight(qsizetype position) const;
    void keepEntryCounts();

    VLDocument& m_document;
    QList<std::shared_ptr<VLMeeting>> m_meetings;
    // The entry counts the meeting rows were last drawn with.
    QList<qsizetype> m_entryCounts;
    std::shared_ptr<VLMeeting> m_currentMeeting;
    QList<VLMeetingTableDataItem> m_details;
    double m_width = 200;
    double m_spacing = 0;
    vlmeetingsoutline::TextMeasure m_measure;
    mutable QList<double> m_heights;
};
