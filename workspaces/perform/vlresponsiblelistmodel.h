#pragma once

#include <QAbstractListModel>
#include <QList>

#include <memory>

class VLParticipant;

// The items of the inspector's responsible box: participants shown by their names with
// company, narrowed to those whose last name, first name or company holds the typed text
// (ignoring case and diacritics).
class VLResponsibleListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // The participants of the list that match the text; all of them for a blank text.
    static QList<std::shared_ptr<VLParticipant>>
    narrowed(const QList<std::shared_ptr<VLParticipant>>& participants, const QString& text);

    const QList<std::shared_ptr<VLParticipant>>& participants() const { return m_participants; }
    void setParticipants(QList<std::shared_ptr<VLParticipant>> participants);
    std::shared_ptr<VLParticipant> participantAt(int row) const { return m_participants.value(row); }
    // The first of the participants whose name compares equal to the text, ignoring case;
    // null when none does.
    static std::shared_ptr<VLParticipant>
    participantNamed(const QList<std::shared_ptr<VLParticipant>>& participants,
                     const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<std::shared_ptr<VLParticipant>> m_participants;
};
