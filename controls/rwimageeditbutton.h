#pragma once

#include "controls/delegatepointer.h"

#include <QAbstractButton>
#include <QImage>

class QMimeData;
class RWImageEditButton;

class RWImageEditButtonDelegate
{
public:
    virtual ~RWImageEditButtonDelegate() = default;
    virtual void imageEditButtonUserDidDragImage(RWImageEditButton* button, const QImage& image);
};

// A round picture button that shows its edit caption while the pointer is over it and takes
// pictures dropped as local image files; the delegate hears of a dropped picture 0.1 seconds
// after the drop.
class RWImageEditButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int dropNoticeDelay = 100; // ms
    static constexpr int captionHeight = 17;

    explicit RWImageEditButton(QWidget* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    QString editTitle() const { return m_editTitle; }
    void setEditTitle(const QString& title);
    QImage draggedImage() const { return m_draggedImage; }
    bool isMouseOverButton() const { return m_mouseOverButton; }

    void setDraggingDelegate(RWImageEditButtonDelegate* delegate) { m_draggingDelegate = delegate; }

    // The local image file a drop offers; empty when it offers none that can be read.
    static QString droppedImagePath(const QMimeData* data);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QImage m_image;
    QString m_editTitle;
    QImage m_draggedImage;
    bool m_mouseOverButton = false;
    DelegatePointer<RWImageEditButtonDelegate> m_draggingDelegate;
};
