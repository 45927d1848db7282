#pragma once

#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// The two-line caption of a tile: where its lines go within the tile's width and the outline
// of the highlight behind them when the tile is selected.
class VLCollectionViewItemViewLabel
{
public:
    // Lines of widths differing by more than this get a stepped highlight.
    static constexpr qreal steppedOutlineThreshold = 12;

    VLCollectionViewItemViewLabel(const QString& caption, const QFont& font, qreal width);

    QString firstLine() const { return m_firstLine; }
    QString secondLine() const { return m_secondLine; } // null for a one-line caption
    QRectF firstLineRect() const { return m_firstLineRect; }
    QRectF secondLineRect() const { return m_secondLineRect; } // empty for a one-line caption
    QPainterPath selectionPath() const { return m_selectionPath; }
    // The caption's height within the tile.
    qreal height() const;

private:
    QString m_firstLine;
    QString m_secondLine;
    QRectF m_firstLineRect;
    QRectF m_secondLineRect;
    QPainterPath m_selectionPath;
};
