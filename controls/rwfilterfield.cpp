/*
 * Turns typing into a delayed filter signal and clearing into an immediate one. User edits restart
 * a single-shot timer whose end emits filterAction, while clearing stops that timer and emits
 * directly. Each change of text, typed or set by the program, also updates the clear button and
 * the magnifier together, so the two show the same state.
 */
#include "controls/rwfilterfield.h"

#include "controls/kitfonts.h"
#include "kit/kxstring.h"
#include "kit/strings.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// The magnifier, drawn in the text colour of the palette.
QIcon magnifierIcon(const QColor& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QRectF(2.5, 2.5, 8, 8));
    // The handle starts about 4.2 from the circle's centre, within the ring's outer edge at 4.8,
    // so the two strokes join.
    painter.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
    return QIcon(pixmap);
}

} // namespace

RWFilterField::RWFilterField(QWidget* parent)
    : QLineEdit(parent)
    , m_magnifier(new QAction(magnifierIcon(palette().color(QPalette::PlaceholderText)),
                              Strings::text(u"LocalizeableStrings"_s, u"SearchFieldPlaceholder"_s),
                              this))
    , m_clearButton(new QAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                                Strings::text(u"LocalizeableStrings"_s, u"ClearSearchField"_s),
                                this))
    , m_typingTimer(new QTimer(this))
{
    setFont(kx::smallSystemFont());
    setPlaceholderText(Strings::text(u"LocalizeableStrings"_s, u"Filter"_s));
    setAccessibleName(placeholderText());
    m_magnifier->setCheckable(true);
    addAction(m_magnifier, QLineEdit::LeadingPosition);
    addAction(m_clearButton, QLineEdit::TrailingPosition);
    // A new field is empty and has sent no textChanged yet, so the button is hidden here.
    m_clearButton->setVisible(false);
    connect(m_clearButton, &QAction::triggered, this, &RWFilterField::onClearButtonClicked);
    // The magnifier only shows the state; a press on it changes nothing.
    connect(m_magnifier, &QAction::triggered, this,
            [this] { m_magnifier->setChecked(isClearButtonVisible()); });

    m_typingTimer->setSingleShot(true);
    m_typingTimer->setInterval(defaultTypingDelay);
    connect(m_typingTimer, &QTimer::timeout, this, [this] { emit filterAction(this); });
    // textEdited comes from the user only, so text set by the program starts no filtering. Each
    // edit restarts the pause: keys at 0 and 500 ms send one signal at 1300 ms.
    connect(this, &QLineEdit::textEdited, m_typingTimer, qOverload<>(&QTimer::start));
    connect(this, &QLineEdit::textChanged, this, &RWFilterField::updateClearButton);
}

void RWFilterField::setFilteredListName(const QString& listName)
{
    setAccessibleName(Strings::text(u"LocalizeableStrings"_s, u"FilterListFormat"_s).arg(listName));
}

void RWFilterField::setObjectValue(const QString& text)
{
    setText(text);
    // Brings the icons up to date even when the text was equal and setText() sent no textChanged.
    updateClearButton();
}

bool RWFilterField::isClearButtonVisible() const
{
    return m_clearButton->isVisible();
}

bool RWFilterField::isMagnifierOn() const
{
    return m_magnifier->isChecked();
}

void RWFilterField::setTypingDelay(int milliseconds)
{
    m_typingTimer->setInterval(milliseconds);
}

void RWFilterField::updateClearButton()
{
    // Text that counts as empty turns both icons off.
    const bool visible = !kx::isNullOrEmpty(text());
    m_clearButton->setVisible(visible);
    m_magnifier->setChecked(visible);
}

void RWFilterField::onClearButtonClicked()
{
    // Without this, a pending pause would send a second signal for the same cleared text.
    m_typingTimer->stop();
    setObjectValue(QString());
    emit filterAction(this);
}

void RWFilterField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // With nothing to clear, Escape belongs to the window (a popover or a panel closes).
        if (text().isEmpty() && !m_typingTimer->isActive()) {
            event->ignore();
            return;
        }
        onClearButtonClicked();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
