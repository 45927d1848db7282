#pragma once

#include <QAbstractListModel>
#include <QList>

#include <memory>

class VLDocument;
class VLMeeting;

// The rows of the Archive workspace's meetings list: each meeting's name over its start, with
// the sent-meeting image.
class VLArchiveMeetingsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit VLArchiveMeetingsModel(VLDocument& document, QObject* parent = nullptr);

    const QList<std::shared_ptr<VLMeeting>>& meetings() const { return m_meetings; }
    void setMeetings(QList<std::shared_ptr<VLMeeting>> meetings);
    // Takes the rows out, as the list removes them.
    void removeMeetingRows(const QList<qsizetype>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    VLDocument& m_document;
    QList<std::shared_ptr<VLMeeting>> m_meetings;
};
