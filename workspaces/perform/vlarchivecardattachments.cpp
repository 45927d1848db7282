/*
 * Shows the attachments of archived meetings and entries, as a strip of tiles for a meeting and as
 * a token field for an entry. Both widgets read their record once, in the constructor, and place
 * their single child by the card metrics whenever they are resized. Double clicks, menu actions
 * and drags are turned into lists of attachments and passed to the attachmentfiles helpers, which
 * do the opening, saving and packing. Nothing here changes the record: files only go out, as
 * copies.
 */
#include "workspaces/perform/vlarchivecardattachments.h"

#include "controls/dragoutcome.h"
#include "controls/kitfonts.h"
#include "kit/strings.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "workspaces/common/attachmentfiles.h"
#include "workspaces/common/draggedfilesmimedata.h"
#include "workspaces/perform/vlarchivecards.h"

#include <QDrag>
#include <QMenu>
#include <QMimeData>

using namespace Qt::Literals::StringLiterals;

namespace {

// Marks the tiles made here; doubleAction recognises its own items by it.
const QString attachmentIdentifier = u"VLAttachment"_s;

QString text(const QString& key)
{
    return Strings::text(u"VLArchiveViewStrings"_s, key);
}

// An attachment as a token: its title and icon.
class AttachmentToken final : public RWTokenItemRepresentedObject
{
public:
    // In the initializer the inner name is the parameter and the outer one the member, so the
    // argument is moved into the field.
    explicit AttachmentToken(std::shared_ptr<VLAttachmentItem> attachment)
        : attachment(std::move(attachment))
    {}
    QString tokenTitle() const override { return attachment->title(); }
    QImage tokenImage() const override { return attachment->fileIcon(); }

    const std::shared_ptr<VLAttachmentItem> attachment;
};

} // namespace

// Tiles

VLArchiveTilesView::VLArchiveTilesView(QWidget* parent)
    : VLCollectionView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    // Tiles can be dragged out, but the view accepts no drops.
    setDragDropMode(QAbstractItemView::DragOnly);
}

QList<std::shared_ptr<VLAttachmentItem>> VLArchiveTilesView::selectedAttachments() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows << index.row();
    // The selection model lists indexes in no promised order. Sorting gives row order, so tiles
    // picked as 4, 0, 2 come out as 0, 2, 4.
    std::sort(rows.begin(), rows.end());
    QList<std::shared_ptr<VLAttachmentItem>> attachments;
    for (const int row : rows) {
        const std::shared_ptr<VLCollectionViewItem> item = itemAt(row);
        // Rows without an item, or whose item represents no attachment, are skipped, so the result
        // can be shorter than the selection.
        if (auto attachment = item ? item->represented<VLAttachmentItem>() : nullptr)
            attachments << attachment;
    }
    return attachments;
}

std::unique_ptr<QMimeData> VLArchiveTilesView::dragData() const
{
    return attachmentfiles::dragData(selectedAttachments(),
                                     attachmentfiles::DraggedFileName::Title);
}

void VLArchiveTilesView::startDrag(Qt::DropActions)
{
    // Without data no drag begins, and the QDrag is not even created.
    std::unique_ptr<QMimeData> data = dragData();
    if (!data)
        return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, hence the release.
    drag->setMimeData(data.release());
    // However many tiles are dragged, the picture is that of the first one in row order.
    drag->setPixmap(QPixmap::fromImage(selectedAttachments().first()->dragImage()));
    // Only copying is offered, whatever actions the view passed in, so a drop target cannot ask
    // for the archived file to be moved.
    execDrag(*drag, Qt::CopyAction);
}

// Meeting card

VLArchiveMeetingAttachments::VLArchiveMeetingAttachments(std::shared_ptr<VLMeeting> meeting,
                                                         const VLArchiveCardMetrics& metrics,
                                                         QWidget* parent)
    : QWidget(parent)
    , m_meeting(std::move(meeting))
    , m_metrics(metrics)
    , m_tiles(new VLArchiveTilesView(this))
    , m_tileMenu(new QMenu(this))
{
    m_tiles->setObjectName(u"cvDocuments"_s);
    m_tiles->setAccessibleName(text(u"Documents"_s));
    // Two caption lines fit the card's tile strip only under a smaller icon in the small font.
    m_tiles->setTileSize(QSize(96, 78), 40);
    m_tiles->setFont(kx::smallSystemFont());
    m_tiles->setFrameShape(QFrame::NoFrame);
    m_tiles->setFlow(QListView::LeftToRight);
    // With the flow from left to right, no wrapping keeps all tiles in one row; further tiles are
    // reached by scrolling sideways.
    m_tiles->setWrapping(false);
    m_tileMenu->addAction(text(u"OpenFile"_s), this, &VLArchiveMeetingAttachments::openFile);
    m_tileMenu->addAction(text(u"SaveFileAs"_s), this, &VLArchiveMeetingAttachments::saveFile);
    QList<std::shared_ptr<VLCollectionViewItem>> items;
    for (const auto& attachment : m_meeting->attachments()) {
        auto item = std::make_shared<VLCollectionViewItem>();
        item->collectionView = m_tiles;
        item->identifier = attachmentIdentifier;
        item->image = attachment->fileIcon();
        item->caption = attachment->title();
        item->representedObject = attachment;
        item->delegate = this;
        // One menu serves all tiles. Its actions carry no tile, so openFile and saveFile work on
        // the view's selection.
        item->popupMenu = m_tileMenu;
        items << item;
    }
    m_tiles->setItems(items);
}

VLArchiveMeetingAttachments::~VLArchiveMeetingAttachments() = default;

void VLArchiveMeetingAttachments::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The strip has no layout and is placed only here. The rectangle depends on the card's width
    // and is worked out again at each resize.
    m_tiles->setGeometry(m_metrics.meetingTilesRect(*m_meeting, width()));
}

bool VLArchiveMeetingAttachments::doubleAction(VLCollectionViewItem& item)
{
    // Items with another identifier are refused. An own item is reported as handled even when its
    // attachment is missing.
    if (item.identifier != attachmentIdentifier)
        return false;
    if (auto attachment = item.represented<VLAttachmentItem>())
        attachmentfiles::openAttachments({attachment});
    return true;
}

void VLArchiveMeetingAttachments::openFile()
{
    attachmentfiles::openAttachments(m_tiles->selectedAttachments());
}

void VLArchiveMeetingAttachments::saveFile()
{
    const QList<std::shared_ptr<VLAttachmentItem>> attachments = m_tiles->selectedAttachments();
    // A single attachment is saved as one file with its title passed along; several go together
    // into one chosen folder.
    if (attachments.size() == 1)
        attachmentfiles::saveAttachmentCopy(window(), attachments.first(),
                                            attachments.first()->title());
    else
        attachmentfiles::saveAttachmentsToChosenFolder(window(), attachments);
}

// Entry card

VLArchiveEntryAttachments::VLArchiveEntryAttachments(std::shared_ptr<VLMeetingEntry> entry,
                                                     const VLArchiveCardMetrics& metrics,
                                                     QWidget* parent)
    : QWidget(parent)
    , m_entry(std::move(entry))
    , m_metrics(metrics)
    , m_tokens(new RWTokenField(this))
    , m_tokenMenu(new QMenu(this))
{
    m_tokens->setObjectName(u"tvAttachments"_s);
    m_tokens->setAccessibleName(text(u"Attachments"_s));
    m_tokens->setControlSize(1);
    m_tokens->setPlaceholderString(text(u"NoAttachments"_s));
    m_tokens->setDelegate(this);
    m_tokenMenu->addAction(text(u"OpenFile"_s), this, &VLArchiveEntryAttachments::onOpenFile);
    m_tokenMenu->addAction(text(u"SaveFileAs"_s), this, &VLArchiveEntryAttachments::onSaveFile);
    // m_objects keeps the order of the entry's attachments and is handed to the field below, so a
    // token's index is also its index in this list.
    for (const auto& attachment : m_entry->attachments())
        m_objects << std::make_shared<AttachmentToken>(attachment);
    m_tokens->setObjectValue(m_objects);
    // An archived entry's attachments are only opened and saved: with none, Tab passes by.
    if (m_objects.isEmpty())
        m_tokens->setFocusPolicy(Qt::NoFocus);
}

VLArchiveEntryAttachments::~VLArchiveEntryAttachments()
{
    // The field is a child widget and is destroyed only by the QWidget base, after this class's
    // members are gone. Without a delegate it cannot call back into the half-destroyed object.
    m_tokens->setDelegate(nullptr);
}

void VLArchiveEntryAttachments::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_tokens->setGeometry(m_metrics.entryTokensRect(*m_entry, width()));
}

QList<std::shared_ptr<VLAttachmentItem>> VLArchiveEntryAttachments::selectedAttachments() const
{
    QList<std::shared_ptr<VLAttachmentItem>> attachments;
    for (const int index : m_tokens->selectedIndexes()) {
        // The index comes from the field, so it is checked against the list. The static cast holds
        // because the constructor puts only AttachmentToken objects into m_objects.
        if (index >= 0 && index < m_objects.size())
            attachments << static_cast<const AttachmentToken&>(*m_objects[index]).attachment;
    }
    return attachments;
}

void VLArchiveEntryAttachments::onOpenFile()
{
    attachmentfiles::openAttachments(selectedAttachments());
}

void VLArchiveEntryAttachments::onSaveFile()
{
    const QList<std::shared_ptr<VLAttachmentItem>> attachments = selectedAttachments();
    if (attachments.size() == 1)
        attachmentfiles::saveAttachmentCopy(window(), attachments.first());
    else
        attachmentfiles::saveAttachmentsToChosenFolder(window(), attachments);
}

bool VLArchiveEntryAttachments::tokenFieldHasMenuForRepresentedObject(RWTokenField*,
                                                                      const RWTokenObject&)
{
    return true;
}

QMenu* VLArchiveEntryAttachments::tokenFieldMenuForRepresentedObject(RWTokenField*,
                                                                     const RWTokenObject&)
{
    return m_tokenMenu;
}

QMenu* VLArchiveEntryAttachments::tokenFieldMenuForEvent(RWTokenField*, const QPoint&)
{
    // A click that hits no particular token gets the same menu, whose actions go by the selected
    // tokens.
    return m_tokenMenu;
}

bool VLArchiveEntryAttachments::tokenFieldDidDblClickItem(RWTokenField*,
                                                          const RWTokenObject& object)
{
    // Unlike the menu actions, this opens the token that was clicked and leaves the selection out
    // of account.
    if (const auto* token = dynamic_cast<const AttachmentToken*>(object.get()))
        attachmentfiles::openAttachments({token->attachment});
    return true;
}

std::unique_ptr<QMimeData> VLArchiveEntryAttachments::dragData() const
{
    return attachmentfiles::dragData(selectedAttachments(),
                                     attachmentfiles::DraggedFileName::Title);
}

bool VLArchiveEntryAttachments::tokenFieldBeginDragWithEventStartPos(RWTokenField* field,
                                                                     const QPointF&,
                                                                     const QPointF& startPos)
{
    // The field itself runs the drag and is given the data. The answer is true even when there was
    // nothing to drag.
    if (auto data = dragData())
        field->drag(std::move(data), startPos);
    return true;
}
