/*
 * Builds a header over a content area and opens or closes it by changing that area's fixed height,
 * at once or by animating the closingHeight property. A click changes no state itself; it emits
 * toggleRequested and leaves the decision to the receiver. A generation number lets a newer change
 * overrule the end of an older animation.
 */
#include "workspaces/perform/vlinspectorsection.h"

#include "controls/accessiblerole.h"
#include "controls/kxanimation.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

VLInspectorSection::VLInspectorSection(const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_disclosureButton(new QToolButton)
    , m_titleButton(new QPushButton(title))
    , m_area(new QWidget)
{
    // The fixed vertical policy holds the section to its size hint, so the area's height sets the
    // section's height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 2, 4, 2);
    m_disclosureButton->setCheckable(true);
    m_disclosureButton->setChecked(true);
    m_disclosureButton->setAutoRaise(true);
    m_disclosureButton->setArrowType(Qt::DownArrow);
    // Tab reaches the triangle, Space toggles it; a click leaves the keyboard where it is.
    m_disclosureButton->setFocusPolicy(Qt::TabFocus);
    m_disclosureButton->setAccessibleName(title);
    // Tied to toggled, not clicked, so the arrow also follows setChecked calls from code.
    connect(m_disclosureButton, &QToolButton::toggled, m_disclosureButton, [this](bool open) {
        m_disclosureButton->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    // The button shows the section's state, not the click's.
    connect(m_disclosureButton, &QToolButton::clicked, this, [this] {
        // A checkable button has already flipped itself when clicked arrives. It is set back here,
        // so it stays right if nobody acts on the request.
        m_disclosureButton->setChecked(!m_closed);
        emit toggleRequested();
    });
    m_titleButton->setFlat(true);
    m_titleButton->setFocusPolicy(Qt::NoFocus);
    // The title toggles as the triangle does, whose stop serves both.
    m_titleButton->setFocusProxy(m_disclosureButton);
    m_titleButton->setStyleSheet(u"text-align: left; font-weight: bold; border: none;"_s);
    connect(m_titleButton, &QPushButton::clicked, this, &VLInspectorSection::toggleRequested);
    row->addWidget(m_disclosureButton);
    row->addWidget(m_titleButton, 1);

    QFrame* rule = kx::makeSeparatorLine();

    auto* area = new QVBoxLayout(m_area);
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(m_content);
    m_contentHeight = m_content->sizeHint().height();
    m_area->setFixedHeight(qRound(m_contentHeight));

    column->addWidget(header);
    column->addWidget(rule);
    column->addWidget(m_area);
}

void VLInspectorSection::setExpanded(bool expanded)
{
    if (expanded == !m_closed)
        return;
    // A running animation neither moves the height nor decides the state any more.
    ++m_generation;
    // The generation is raised before this delete, so a completion block that still runs finds a
    // stale number and returns.
    delete m_animation;
    m_inAnimation = false;
    setClosingHeight(expanded ? m_contentHeight : 0);
    m_disclosureButton->setChecked(expanded);
    m_closed = !expanded;
}

void VLInspectorSection::animateToggle()
{
    // A toggle during a running animation is dropped, not queued.
    if (m_inAnimation)
        return;
    const bool open = m_closed;
    const int generation = ++m_generation;
    // The first block captures locals by reference, so it must run before this method returns. The
    // completion block runs later and therefore holds copies, and a QPointer that turns null if
    // the section is deleted meanwhile.
    kx::animateWithDuration(
        kx::defaultAnimationDuration,
        [&] {
            m_inAnimation = true;
            m_animation =
                kx::kxAnimator(this).setProperty("closingHeight", open ? m_contentHeight : 0.0);
            m_disclosureButton->setChecked(open);
        },
        [self = QPointer(this), generation, open] {
            if (!self || self->m_generation != generation)
                return;
            // Until this point isExpanded() reports the state before the toggle.
            self->m_closed = !open;
            self->m_inAnimation = false;
        },
        QEasingCurve::InOutQuad);
}

void VLInspectorSection::applyContentHeight(double height)
{
    m_contentHeight = height;
    // While closed, the height is only stored and serves the next opening.
    if (!m_closed && !m_inAnimation)
        setClosingHeight(height);
}

double VLInspectorSection::closingHeight() const
{
    // setFixedHeight sets minimum and maximum alike, so this returns the height last set, rounded
    // to whole pixels, even before a layout pass.
    return m_area->maximumHeight();
}

void VLInspectorSection::setClosingHeight(double height)
{
    m_area->setFixedHeight(qRound(height));
}
