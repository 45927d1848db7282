#pragma once

#include "workspaces/perform/vlmeetingsoutlineview.h"

#include <QString>

class VLPerformController;

inline const QString VLAttachmentsPBoardType = QStringLiteral("velmora.attachmentsPBoardType");

// The drags out of the meetings outline's detail rows and the entries dropped onto its rows.
// Rows of the first dragged row's kind travel, a line each: a participant's uid, an agenda
// item or attachment as its owner's uid and its position ("uid|position"); attachments also
// as the URLs of copies of their files, which a worker makes while the drag runs. Entries dropped
// on a meeting are linked to it, on a participant given it as responsible, on an agenda item given
// that item.
class VLMeetingsDragAndDrop : public VLMeetingsOutlineView::DragDelegate
{
public:
    explicit VLMeetingsDragAndDrop(VLPerformController& controller);

    std::unique_ptr<QMimeData> dragWillBegin(const QModelIndexList& rows) override;
    void dragEnded() override;
    bool validateDrop(const QModelIndex& row, const QMimeData& data) override;
    bool acceptDrop(const QModelIndex& row, const QMimeData& data) override;

private:
    // The entries list's rows of the dragged entries.
    QList<qint64> draggedEntryRows() const;

    VLPerformController& m_controller;
};
