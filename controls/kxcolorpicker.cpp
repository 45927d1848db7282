/*
 * Shows the current colour in a tool button that offers a menu of choices and links itself to one
 * colour dialog shared by the pickers. A choice updates m_currentColor or m_selectedEntry before
 * colorAction is emitted, so receivers can read the outcome through objectValue. colorPanelOwner
 * names the single picker the dialog reports to, while m_colorPanelActive gives the button its
 * pressed look. Linking posts a notification that makes the other pickers drop that look.
 */
#include "controls/kxcolorpicker.h"

#include "controls/kxcolormatrix.h"
#include "controls/kxmenu.h"
#include "kit/strings.h"

#include <QApplication>
#include <QColorDialog>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTextCharFormat>
#include <QWidgetAction>

using namespace Qt::Literals::StringLiterals;

const QString KXColorPicker::didSelectColorPanelNotification =
    u"KXColorPickerDidSelectColorPanel"_s;

namespace {

QString localized(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

QLinearGradient multipleValuesGradient(const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    gradient.setColorAt(0, QColor(252, 28, 7));
    gradient.setColorAt(0.5, QColor(194, 250, 13));
    gradient.setColorAt(1, QColor(37, 251, 155));
    return gradient;
}

// The pointer goes null when the dialog is destroyed, which is how colorPanel knows to build a new
// one.
QPointer<QColorDialog>& sharedColorPanel()
{
    static QPointer<QColorDialog> panel;
    return panel;
}

// The picker the colour dialog currently reports to.
QPointer<KXColorPicker>& colorPanelOwner()
{
    static QPointer<KXColorPicker> owner;
    return owner;
}

} // namespace

KXColorPicker::KXColorPicker(QWidget* parent)
    : QToolButton(parent)
    , m_menu(new QMenu(this))
    , m_matrix(new KXColorMatrix)
{
    setPopupMode(QToolButton::MenuButtonPopup);
    setMenu(m_menu);
    setMinimumSize(60, 22);
    buildColorMenu();
    m_panelObserver = NotificationCenter::defaultCenter().addObserver(
        didSelectColorPanelNotification, nullptr, [this](const Notification& notification) {
            // The picker that posted has just taken the dialog and keeps its look; the others give
            // theirs up.
            if (notification.object != this)
                setColorPanelActive(false);
        });
}

KXColorPicker::~KXColorPicker()
{
    parentWindowWillClose();
}

QColorDialog* KXColorPicker::colorPanel()
{
    QPointer<QColorDialog>& panel = sharedColorPanel();
    if (!panel) {
        panel = new QColorDialog;
        panel->setOptions(QColorDialog::NoButtons | QColorDialog::ShowAlphaChannel);
        // The dialog has no parent to delete it, so its end is tied to the application's.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, panel, &QObject::deleteLater);
        QObject::connect(panel, &QColorDialog::currentColorChanged, panel, [](const QColor& color) {
            // The owner is looked up at each change, so one connection serves whichever picker is
            // linked; without an owner the change is dropped.
            if (KXColorPicker* owner = colorPanelOwner()) {
                owner->setCurrentColor(color);
                emit owner->colorAction(owner);
            }
        });
        QObject::connect(panel, &QDialog::finished, panel, [] {
            if (KXColorPicker* owner = colorPanelOwner()) {
                colorPanelOwner() = nullptr;
                owner->setColorPanelActive(false);
            }
        });
    }
    return panel;
}

void KXColorPicker::buildColorMenu()
{
    kx::addItemWithTitle(*m_menu, localized(u"Default"_s), this,
                         [this] { chooseEntry(DefaultEntry); }, {});
    kx::addSeparator(*m_menu);
    kx::addItemWithTitle(*m_menu, localized(u"Current"_s), this,
                         [this] { chooseEntry(CurrentEntry); }, {});
    kx::addSeparator(*m_menu);
    auto* colors = new QWidgetAction(m_menu);
    colors->setText(u"Colors"_s);
    // The action takes ownership of the matrix, which was created without a parent.
    colors->setDefaultWidget(m_matrix);
    m_menu->addAction(colors);
    connect(m_matrix, &KXColorMatrix::colorPicked, this, &KXColorPicker::onColorPicked);
    kx::addSeparator(*m_menu);
    kx::addItemWithTitle(
        *m_menu, localized(u"Other..."_s), this, [this] { onShowColorPanel(); }, {}, -1);
    renewEntry(DefaultEntry);
    renewEntry(CurrentEntry);
}

void KXColorPicker::renewEntry(int entry)
{
    // The entry serves directly as a position among the menu's actions, separators included, so
    // changes to the order in buildColorMenu must keep both items where their constants point.
    QAction* item = m_menu->actions().at(entry);
    const bool defaultEntry = entry == DefaultEntry;
    const QString title = localized(defaultEntry ? u"Default"_s : u"Current"_s);
    const bool multiple = defaultEntry ? m_hasMultipleDefaultColors : m_isMultiple;
    const QColor color = defaultEntry ? m_defaultColor : m_currentColor;
    item->setText(multiple ? u"%1: %2"_s.arg(title, localized(u"Multiple Colors"_s)) : title);
    item->setIcon(menuImageWithColor(color, multiple));
    item->setData(color);
}

void KXColorPicker::setCurrentColor(const QColor& color)
{
    m_currentColor = color;
    renewEntry(CurrentEntry);
    update();
}

void KXColorPicker::setDefaultColor(const QColor& color)
{
    m_defaultColor = color;
    renewEntry(DefaultEntry);
}

void KXColorPicker::setIsMultiple(bool multiple)
{
    m_isMultiple = multiple;
    renewEntry(CurrentEntry);
    update();
}

void KXColorPicker::setHasMultipleDefaultColors(bool multiple)
{
    m_hasMultipleDefaultColors = multiple;
    renewEntry(DefaultEntry);
    update();
}

QVariant KXColorPicker::objectValue()
{
    if (!m_sendsColorAsObjectValue)
        return m_selectedEntry;
    // Default is resolved to a colour only here: reading the value makes the default colour the
    // current one.
    if (m_selectedEntry == DefaultEntry)
        m_currentColor = m_defaultColor;
    return m_currentColor;
}

void KXColorPicker::setObjectValue(const QVariant& value)
{
    // A colour also selects the Current entry, while a number only selects an entry and leaves the
    // colours alone.
    if (value.typeId() == QMetaType::QColor) {
        setCurrentColor(value.value<QColor>());
        m_selectedEntry = CurrentEntry;
    } else if (value.canConvert<int>()) {
        m_selectedEntry = value.toInt();
    }
}

void KXColorPicker::chooseEntry(int entry)
{
    m_selectedEntry = entry;
    emit colorAction(this);
}

void KXColorPicker::onColorPicked()
{
    // A click inside a widget embedded in a menu does not close the menu by itself.
    m_menu->hide();
    const QColor picked = m_matrix->selectedColor();
    // The grid's clear swatch has alpha 0 and becomes an invalid colour, which stands for no
    // colour here.
    setCurrentColor(picked.alpha() == 0 ? QColor() : picked);
    m_selectedEntry = CurrentEntry;
    emit colorAction(this);
}

void KXColorPicker::onShowColorPanel()
{
    connectColorPanel();
    m_selectedEntry = CurrentEntry;
}

void KXColorPicker::connectColorPanel()
{
    // The dialog needs a colour to start from, so no colour turns into white before linking.
    if (!m_currentColor.isValid())
        setCurrentColor(Qt::white);
    QColorDialog* panel = colorPanel();
    colorPanelOwner() = nullptr; // setting the panel's colour must not report back
    panel->setCurrentColor(m_currentColor);
    colorPanelOwner() = this;
    panel->show();
    panel->raise();
    setColorPanelActive(true);
    NotificationCenter::defaultCenter().post(didSelectColorPanelNotification, this);
}

void KXColorPicker::disconnectColorPanel()
{
    // A picker that has already lost the dialog to another must not cut that one off.
    if (colorPanelOwner() == this)
        colorPanelOwner() = nullptr;
}

void KXColorPicker::setColorPanelActive(bool active)
{
    if (m_colorPanelActive == active)
        return;
    m_colorPanelActive = active;
    update();
}

void KXColorPicker::parentWindowWillClose()
{
    if (m_colorPanelActive && colorPanelOwner() == this) {
        disconnectColorPanel();
        // Set directly, without the repaint of setColorPanelActive, as the destructor comes
        // through here too.
        m_colorPanelActive = false;
    }
}

QTextCharFormat KXColorPicker::convertAttributes(const QTextCharFormat& attributes) const
{
    QTextCharFormat converted = attributes;
    // An invalid colour removes the foreground, so the text falls back to its default colour.
    if (m_currentColor.isValid())
        converted.setForeground(m_currentColor);
    else
        converted.clearForeground();
    return converted;
}

QRect KXColorPicker::swatchPartRect() const
{
    // The last 20 pixels belong to the menu arrow, where presses go to QToolButton.
    return {0, 0, width() - 20, height()};
}

void KXColorPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton ||
        !swatchPartRect().contains(event->position().toPoint())) {
        QToolButton::mousePressEvent(event);
        return;
    }
    // A press on a linked picker unlinks it. The dialog stays open but no longer reports here, and
    // no tracking starts, so the release does not link it again.
    if (m_colorPanelActive) {
        disconnectColorPanel();
        setColorPanelActive(false);
        return;
    }
    setColorPanelActive(true); // looks pressed until the release decides
    m_trackingSwatchPress = true;
}

void KXColorPicker::mouseReleaseEvent(QMouseEvent* event)
{
    if (!std::exchange(m_trackingSwatchPress, false)) {
        QToolButton::mouseReleaseEvent(event);
        return;
    }
    if (swatchPartRect().contains(event->position().toPoint())) {
        // Cleared so that setColorPanelActive(true) inside connectColorPanel sees a change and
        // repaints.
        m_colorPanelActive = false;
        connectColorPanel();
    } else {
        setColorPanelActive(false);
    }
}

void KXColorPicker::drawSwatch(QPainter& painter, const QRectF& rect, const QColor& color,
                               bool multiple)
{
    painter.save();
    // Half a pixel in, so that the one-pixel outline stays inside rect: 28 by 8 gives 0.5 to 27.5
    // across and 0.5 to 7.5 down.
    const QRectF outline = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    if (multiple) {
        painter.fillRect(rect, multipleValuesGradient(rect));
    } else if (!color.isValid()) {
        painter.fillRect(rect, Qt::white);
        painter.setPen(Qt::black);
        painter.drawLine(outline.topLeft(), outline.bottomRight());
    } else {
        painter.fillRect(rect, Qt::white);
        // A black triangle over the upper left half of the white lets a translucent colour show
        // against both; an opaque one hides it.
        const QPointF corners[] = {rect.topLeft(), rect.topRight(), rect.bottomLeft()};
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPolygon(corners, 3);
        painter.fillRect(rect, color);
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(outline);
    painter.restore();
}

QIcon KXColorPicker::menuImageWithColor(const QColor& color, bool isMultiple)
{
    QPixmap image(28, 8);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawSwatch(painter, QRectF(0, 0, 28, 8), color, isMultiple);
    return QIcon(image);
}

void KXColorPicker::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    // The sunken look covers both a linked dialog and a swatch press still being tracked.
    if (m_colorPanelActive)
        option.state |= QStyle::State_Sunken;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    if (!isEnabled())
        return;
    // A button of 60 by 22 gets a swatch at (8, 6), 26 wide and 8 high; it ends at x 34, short of
    // the arrow part that begins at 40.
    const QRectF swatch(8, std::floor((height() - 8) / 2.0) - 1, width() - 34, 8);
    drawSwatch(painter, swatch, m_currentColor, m_isMultiple);
}
