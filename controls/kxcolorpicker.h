#pragma once

#include "kit/notificationcenter.h"

#include <QColor>
#include <QPointer>
#include <QToolButton>

class KXColorMatrix;
class QColorDialog;
class QMenu;
class QTextCharFormat;

// A button showing the chosen colour as a swatch. Its arrow opens a menu of the owner's
// default colour, the current colour, a grid of colour swatches and "Other...", which opens
// the shared colour dialog; a click on the swatch part connects the button to that dialog
// until another picker takes it. A choice is reported by colorAction(). No colour is an
// invalid QColor.
class KXColorPicker : public QToolButton
{
    Q_OBJECT

public:
    enum Entry { DefaultEntry = 0, CurrentEntry = 2, ColorsEntry = 4, OtherEntry = 6 };
    static const QString didSelectColorPanelNotification;
    static constexpr int arrowWidth = 21;

    explicit KXColorPicker(QWidget* parent = nullptr);
    ~KXColorPicker() override;

    QColor currentColor() const { return m_currentColor; }
    void setCurrentColor(const QColor& color);
    QColor color() const { return m_currentColor; }
    QColor defaultColor() const { return m_defaultColor; }
    void setDefaultColor(const QColor& color);
    bool isMultiple() const { return m_isMultiple; }
    void setIsMultiple(bool multiple);
    bool hasMultipleDefaultColors() const { return m_hasMultipleDefaultColors; }
    void setHasMultipleDefaultColors(bool multiple);
    bool sendsColorAsObjectValue() const { return m_sendsColorAsObjectValue; }
    void setSendsColorAsObjectValue(bool sends) { m_sendsColorAsObjectValue = sends; }

    // The chosen colour with sendsColorAsObjectValue (a chosen "Default" first becomes the
    // current colour), else the index of the chosen menu entry.
    QVariant objectValue();
    // A colour value becomes the current colour and selects "Current".
    void setObjectValue(const QVariant& value);
    int selectedEntry() const { return m_selectedEntry; }

    bool isColorPanelActive() const { return m_colorPanelActive; }
    static QColorDialog* colorPanel();
    QMenu* colorMenu() const { return m_menu; }
    KXColorMatrix* colorMatrix() const { return m_matrix; }

    // The text attributes with the current colour as foreground, or without one.
    QTextCharFormat convertAttributes(const QTextCharFormat& attributes) const;

    QRect swatchPartRect() const;
    // The swatch drawn for a colour: several colours, none (white with a diagonal), or the
    // colour over a white and black ground.
    static void drawSwatch(QPainter& painter, const QRectF& rect, const QColor& color,
                           bool multiple);
    static QIcon menuImageWithColor(const QColor& color, bool isMultiple);

    // Disconnects from the colour dialog (the picker's window closes).
    void parentWindowWillClose();

signals:
    void colorAction(KXColorPicker* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildColorMenu();
    void renewEntry(int entry);
    void chooseEntry(int entry);
    void onColorPicked();
    void onShowColorPanel();
    void connectColorPanel();
    void disconnectColorPanel();
    void setColorPanelActive(bool active);

    QColor m_currentColor;
    QColor m_defaultColor;
    bool m_colorPanelActive = false;
    bool m_isMultiple = false;
    bool m_hasMultipleDefaultColors = false;
    bool m_sendsColorAsObjectValue = false;
    bool m_trackingSwatchPress = false;
    int m_selectedEntry = CurrentEntry;
    QMenu* m_menu;
    KXColorMatrix* m_matrix;
    ObserverToken m_panelObserver;
};
