#pragma once

#include <QObject>
#include <QPointer>
#include <QTextObjectInterface>

class QTextEdit;

// Draws a token inline in a text, in the rounded style of the token field's tokens, with an
// optional menu arrow. The token's title is the object's TitleProperty; register the cell as
// the document layout's handler for objectType.
class VLTokenAttachmentCell : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int objectType = QTextFormat::UserObject + 0x106;
    static constexpr int TitleProperty = QTextFormat::UserProperty + 0x106;
    enum DrawingMode : unsigned { Normal = 0, Highlighted = 1, Selected = 2 };

    explicit VLTokenAttachmentCell(QTextEdit* view, QObject* parent = nullptr);

    bool hasMenu() const { return m_hasMenu; }
    void setHasMenu(bool hasMenu) { m_hasMenu = hasMenu; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    unsigned tokenJoinStyle() const { return 0; }

    // The mode of one draw: highlighted or selected count only in the active window.
    static unsigned tokenDrawingMode(bool highlighted, bool inSelectedRange, bool windowIsKey);
    unsigned tokenDrawingModeAt(int characterIndex) const;

    QSizeF cellSizeForTitleSize(const QSizeF& titleSize, bool hasImage = false) const;
    QRectF titleRectForBounds(const QRectF& bounds, bool hasImage = false) const;
    static QColor tokenFillColorForDrawingMode(unsigned mode);
    static QColor tokenTitleColorForDrawingMode(unsigned mode);
    void drawTokenWithFrame(QPainter& painter, const QRectF& frame, const QString& title,
                            const QFont& font, unsigned mode) const;

    QSizeF intrinsicSize(QTextDocument* document, int positionInDocument,
                         const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document,
                    int positionInDocument, const QTextFormat& format) override;

private:
    QPointer<QTextEdit> m_view;
    bool m_hasMenu = false;
    bool m_highlighted = false;
};
