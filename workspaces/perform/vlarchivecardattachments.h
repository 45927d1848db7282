#pragma once

#include "controls/rwtokenfield.h"
#include "controls/vlcollectionview.h"

#include <QWidget>

#include <memory>

class QMenu;
class QMimeData;
class VLArchiveCardMetrics;
class VLAttachmentItem;
class VLMeeting;
class VLMeetingEntry;

// The tiles of a meeting card's attachments. Dragged tiles hand out copies named after their
// titles.
class VLArchiveTilesView : public VLCollectionView
{
    Q_OBJECT

public:
    explicit VLArchiveTilesView(QWidget* parent = nullptr);
    // The attachments of the selected tiles, in order.
    QList<std::shared_ptr<VLAttachmentItem>> selectedAttachments() const;
    // What a drag of the selected tiles hands out (attachmentfiles::dragData()); null when
    // there is no file to drag.
    std::unique_ptr<QMimeData> dragData() const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
};

// The live part of a meeting card on screen: its attachments as tiles, over the painted card
// where its layout leaves room. A double click or "OpenFile" opens the tiles' files;
// "SaveFileAs" saves one tile proposing its title, or several into a chosen folder.
class VLArchiveMeetingAttachments : public QWidget, public VLCollectionViewItemDelegate
{
    Q_OBJECT

public:
    VLArchiveMeetingAttachments(std::shared_ptr<VLMeeting> meeting,
                                const VLArchiveCardMetrics& metrics, QWidget* parent = nullptr);
    ~VLArchiveMeetingAttachments() override;

    VLArchiveTilesView& tiles() const { return *m_tiles; }
    QMenu& tileMenu() const { return *m_tileMenu; }
    void openFile();
    void saveFile();
    bool doubleAction(VLCollectionViewItem& item) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<VLMeeting> m_meeting;
    const VLArchiveCardMetrics& m_metrics;
    VLArchiveTilesView* m_tiles = nullptr;
    QMenu* m_tileMenu = nullptr;
};

// The live part of an entry card on screen: its attachments as tokens ("NoAttachments"
// without any). A double click or "OpenFile" opens the tokens' files; "SaveFileAs" saves one
// token proposing its stored file name, or several into a chosen folder; dragged tokens hand
// out copies named after their titles.
class VLArchiveEntryAttachments : public QWidget, public RWTokenFieldDelegate
{
    Q_OBJECT

public:
    VLArchiveEntryAttachments(std::shared_ptr<VLMeetingEntry> entry,
                              const VLArchiveCardMetrics& metrics, QWidget* parent = nullptr);
    ~VLArchiveEntryAttachments() override;

    RWTokenField& tokens() const { return *m_tokens; }
    QMenu& tokenMenu() const { return *m_tokenMenu; }
    QList<std::shared_ptr<VLAttachmentItem>> selectedAttachments() const;
    // What a drag of the selected tokens hands out, as for the tiles.
    std::unique_ptr<QMimeData> dragData() const;
    void onOpenFile();
    void onSaveFile();

    bool tokenFieldHasMenuForRepresentedObject(RWTokenField*, const RWTokenObject&) override;
    QMenu* tokenFieldMenuForRepresentedObject(RWTokenField*, const RWTokenObject&) override;
    QMenu* tokenFieldMenuForEvent(RWTokenField*, const QPoint& globalPosition) override;
    bool tokenFieldDidDblClickItem(RWTokenField*, const RWTokenObject& object) override;
    bool tokenFieldBeginDragWithEventStartPos(RWTokenField* field, const QPointF& pressPosition,
                                              const QPointF& startPos) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<VLMeetingEntry> m_entry;
    const VLArchiveCardMetrics& m_metrics;
    QList<RWTokenObject> m_objects;
    RWTokenField* m_tokens = nullptr;
    QMenu* m_tokenMenu = nullptr;
};
