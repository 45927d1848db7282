#pragma once

#include "controls/delegatepointer.h"
#include "controls/rwtokenitem.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <set>

class QMenu;
class QMimeData;
class QScrollArea;
class RWTokenField;

using RWTokenObject = std::shared_ptr<RWTokenItemRepresentedObject>;

// The owner of a token field. Every method is optional: the defaults answer "not implemented"
// (false, null or nullopt), and the field then behaves as without them.
class RWTokenFieldDelegate
{
public:
    virtual ~RWTokenFieldDelegate() = default;

    virtual bool tokenFieldHasMenuForRepresentedObject(RWTokenField*, const RWTokenObject&);
    // The menu pops up and belongs to the caller; the field does not keep it.
    virtual QMenu* tokenFieldMenuForRepresentedObject(RWTokenField*, const RWTokenObject&);
    virtual QMenu* tokenFieldMenuForEvent(RWTokenField*, const QPoint& globalPosition);
    virtual bool tokenFieldDeleteRepresentedObjects(RWTokenField*, const QList<RWTokenObject>&);
    // Declared for owners; the field itself never sends it.
    virtual bool tokenFieldDeleteTokenWithRepresentedObject(RWTokenField*, const RWTokenObject&);
    virtual bool tokenFieldAddNewToken(RWTokenField*);
    virtual void tokenFieldSelectionDidChange(RWTokenField*);
    virtual bool tokenFieldDidDblClickItem(RWTokenField*, const RWTokenObject&);
    // Starts the drag of the selected tokens; pressPosition is where the button went down.
    virtual bool tokenFieldBeginDragWithEventStartPos(RWTokenField*, const QPointF& pressPosition,
                                                      const QPointF& startPos);
    // Declared for owners; the field itself never sends it.
    virtual bool tokenFieldWriteItemsAtIndexesToPasteboard(RWTokenField*, const std::set<int>&,
                                                           QMimeData*);
    virtual std::optional<QStringList>
    tokenFieldNamesOfPromisedFilesDroppedAtDestinationForDraggedItemsAtIndexes(
        RWTokenField*, const QString& destination, const std::set<int>&);
    virtual std::optional<bool> tokenFieldAcceptDragOperation(RWTokenField*, const QMimeData*);
    // The data of the accepted type, copied when the drop happened.
    virtual void tokenFieldDidPerformDragOperation(RWTokenField*, const QByteArray& data);
};

// Objects shown as rounded tokens laid out left to right and wrapped into rows, selectable by
// click, Shift-click and Ctrl-click, with deletion, additions, drags out and drops of one
// accepted type handed to the delegate. Meant as the widget of a resizable QScrollArea, which
// it grows with its rows up to maxHeight when it drives that area's height.
class RWTokenField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int dropNoticeDelay = 100; // ms

    explicit RWTokenField(QWidget* parent = nullptr);

    void setObjectValue(const QList<RWTokenObject>& objects);

    const QList<RWTokenItem>& items() const { return m_items; }
    const std::set<int>& selectedIndexes() const { return m_selectedIndexes; }
    QList<const RWTokenItem*> selectedItems() const;
    QList<RWTokenObject> selectedRepresentedObjects() const;
    // The index of the first token containing the point; -1 for none.
    int itemAtPoint(const QPointF& point) const;
    void scrollRepresentedObjectIntoView(const RWTokenObject& object);

    unsigned controlSize() const { return m_controlSize; }
    void setControlSize(unsigned controlSize);
    qreal rowHeight() const { return m_controlSize == 0 ? 20 : 16; }
    QSizeF neededSize() const { return m_neededSize; }

    QString placeholderString() const { return m_placeholderString; }
    void setPlaceholderString(const QString& placeholder);
    qreal maxHeight() const { return m_maxHeight; }
    void setMaxHeight(qreal maxHeight) { m_maxHeight = maxHeight; }
    // Whether the field sets its scroll area's height to its rows (the owner's layout choice).
    bool drivesScrollViewHeight() const { return m_drivesScrollViewHeight; }
    void setDrivesScrollViewHeight(bool drives) { m_drivesScrollViewHeight = drives; }

    QString acceptedPBoardType() const { return m_acceptedPBoardType; }
    void setAcceptedPBoardType(const QString& type);
    QByteArray draggedData() const { return m_draggedData; }

    RWTokenFieldDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(RWTokenFieldDelegate* delegate) { m_delegate = delegate; }

    // The selected tokens drawn in the normal mode, in the union of their rectangles.
    QImage dragImage() const;
    QStringList namesOfPromisedFilesDroppedAtDestination(const QString& destination);
    // The selected tokens as promised files: the delegate writes them into a fresh folder that
    // only this user can read, and the data offers the URLs of the files it wrote there; null
    // when it wrote none.
    std::unique_ptr<QMimeData> promisedFilesMimeData();
    // Drags the data of the selected tokens (their promised files, or data the delegate made),
    // showing dragImage() under the mouse at startPos (field coordinates); the delegate calls it
    // from its begin-drag method. Answers whether a drag ran: none without data.
    bool drag(std::unique_ptr<QMimeData> data, const QPointF& startPos);

    // The places of tokens of the given cell sizes in rows of width: returns their rectangles
    // and grows height (one row to start with) by a row height for every further row.
    static QList<QRectF> placeTokens(const QList<QSizeF>& cellSizes, qreal width, qreal rowHeight,
                                     qreal& height);

    QSize sizeHint() const override;

public slots:
    void scrollViewFrameDidChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QScrollArea* scrollArea() const;
    qreal availableWidth() const;
    void layoutTokens(qreal width, bool capAtMaxHeight);
    void pressOnToken(int index, QMouseEvent* event);
    void selectOnly(int index);
    void shiftClickedTokenAtIndex(int index);
    void commandClickedTokenAtIndex(int index);
    void finishTracking(const QPointF& lastPoint);
    bool acceptsDrag(const QMimeData* data);
    void notifySelectionDidChange();
    QRectF selectedBounds() const;

    QList<RWTokenItem> m_items;
    std::set<int> m_selectedIndexes;
    int m_itemUnderMouse = -1;
    int m_trackedIndex = -1;
    QPointF m_pressPosition;
    unsigned m_controlSize = 0;
    QSizeF m_neededSize;
    QString m_placeholderString;
    qreal m_maxHeight = 0;
    bool m_drivesScrollViewHeight = false;
    QString m_acceptedPBoardType;
    QByteArray m_draggedData;
    DelegatePointer<RWTokenFieldDelegate> m_delegate;
    QPointer<QScrollArea> m_observedScrollArea;
};
