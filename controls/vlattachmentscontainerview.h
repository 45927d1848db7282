#pragma once

#include "controls/delegatepointer.h"
#include "controls/rwflippedview.h"

#include <QList>
#include <QUrl>

class VLAttachmentsContainerView;

// Told of files dropped on an attachments drop area; optional.
class VLAttachmentsContainerViewDelegate
{
public:
    virtual ~VLAttachmentsContainerViewDelegate() = default;
    virtual void containerViewDidDragUrlsOperation(VLAttachmentsContainerView* view,
                                                   const QList<QUrl>& urls, unsigned operation)
    {
        Q_UNUSED(view);
        Q_UNUSED(urls);
        Q_UNUSED(operation);
    }
};

// The drop area for attachment files: it takes file URLs of its accepted type and tells its
// delegate 0.1 seconds after the drop, as a copy or, with Alt held, as a link.
class VLAttachmentsContainerView : public RWFlippedView
{
    Q_OBJECT

public:
    enum Operation : unsigned { None = 0, Copy = 1, Link = 2 };
    static constexpr int dropNoticeDelayMilliseconds = 100;

    explicit VLAttachmentsContainerView(QWidget* parent = nullptr);

    bool isDraggingEnabled() const { return m_isDraggingEnabled; }
    void setDraggingEnabled(bool enabled) { m_isDraggingEnabled = enabled; }
    QString acceptedPBoardType() const { return m_acceptedPBoardType; }
    void setAcceptedPBoardType(const QString& type);
    QList<QUrl> draggedUrls() const { return m_draggedUrls; }
    unsigned operation() const { return m_operation; }
    VLAttachmentsContainerViewDelegate* draggingDelegate() const
    {
        return m_draggingDelegate.get();
    }
    void setDraggingDelegate(VLAttachmentsContainerViewDelegate* delegate)
    {
        m_draggingDelegate = delegate;
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    unsigned operationFor(const QDropEvent* event) const;
    void acceptDrag(QDropEvent* event);
    void postDidPerformDragOperation();

    bool m_isDraggingEnabled = false;
    QString m_acceptedPBoardType;
    QList<QUrl> m_draggedUrls;
    unsigned m_operation = None;
    DelegatePointer<VLAttachmentsContainerViewDelegate> m_draggingDelegate;
};
