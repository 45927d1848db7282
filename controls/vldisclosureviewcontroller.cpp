/*
 * Builds a panel of a header and a content area and opens or closes it by changing the area's
 * fixed height. loadView creates the widgets; showPanel, hidePanel and setViewState switch at
 * once, while toggleDisclosure animates. m_contentHeight remembers the open height while the panel
 * is closed, and m_disclosureIsClosed holds the settled state. During an animation m_inAnimation
 * turns other switches away, and a generation counter tells a completion whether it still counts.
 */
#include "controls/vldisclosureviewcontroller.h"

#include "controls/kxanimation.h"
#include "controls/vlwindow.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

VLDisclosureViewController::VLDisclosureViewController(VLDocument* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
{}

// The panel's view goes with it unless an owner took it into its own widgets.
VLDisclosureViewController::~VLDisclosureViewController()
{
    if (m_view && !m_view->parent())
        delete m_view;
}

void VLDisclosureViewController::loadView(QWidget* content)
{
    // Created without a parent, since the owner places it later. The destructor checks the parent
    // to decide whether the view is still its own to delete.
    m_view = new QWidget;
    m_view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(m_view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_headerView = new QWidget(m_view);
    auto* header = new QHBoxLayout(m_headerView);
    header->setContentsMargins(4, 2, 4, 2);
    m_disclosureButton = new QToolButton(m_headerView);
    m_disclosureButton->setCheckable(true);
    m_disclosureButton->setChecked(true);
    m_disclosureButton->setAutoRaise(true);
    m_disclosureButton->setArrowType(Qt::DownArrow);
    // Tab reaches the triangle, Space toggles it; a click leaves the keyboard where it is.
    m_disclosureButton->setFocusPolicy(Qt::TabFocus);
    m_disclosureButton->setAccessibleName(m_title);
    // toggled also fires for setChecked calls from code, so the arrow follows setOpenState and the
    // animation as well as clicks.
    connect(m_disclosureButton, &QToolButton::toggled, m_disclosureButton,
            [button = m_disclosureButton](bool open) {
                button->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            });
    m_titleTextButton = new QPushButton(m_title, m_headerView);
    m_titleTextButton->setFlat(true);
    m_titleTextButton->setFocusPolicy(Qt::NoFocus);
    // The title toggles as the triangle does, whose stop serves both.
    m_titleTextButton->setFocusProxy(m_disclosureButton);
    m_titleTextButton->setStyleSheet(u"text-align: left; font-weight: bold; border: none;"_s);
    header->addWidget(m_disclosureButton);
    header->addWidget(m_titleTextButton, 1);
    // The triangle's own toggle is undone; the state follows the panel, not the click.
    connect(m_disclosureButton, &QToolButton::clicked, this, [this] {
        m_disclosureButton->setChecked(!m_disclosureIsClosed);
        toggleDisclosure();
    });
    connect(m_titleTextButton, &QPushButton::clicked, this,
            &VLDisclosureViewController::toggleDisclosure);

    m_contentArea = new QWidget(m_view);
    auto* area = new QVBoxLayout(m_contentArea);
    area->setContentsMargins(0, 0, 0, 0);
    // Read before the layout adopts the content, because the layout may resize it. Null content
    // gives height 0, which leaves just the header.
    m_contentHeight = content ? content->height() : 0;
    if (content)
        area->addWidget(content);
    m_contentArea->setFixedHeight(qRound(m_contentHeight));
    column->addWidget(m_headerView);
    column->addWidget(m_contentArea);
}

QAbstractButton* VLDisclosureViewController::disclosureButton() const
{
    return m_disclosureButton;
}

QAbstractButton* VLDisclosureViewController::titleTextButton() const
{
    return m_titleTextButton;
}

void VLDisclosureViewController::setTitle(const QString& title)
{
    m_title = title;
    if (m_titleTextButton)
        m_titleTextButton->setText(title);
    if (m_disclosureButton)
        m_disclosureButton->setAccessibleName(title);
}

void VLDisclosureViewController::setContentHeight(double height)
{
    // A closed panel just remembers the height and uses it at the next opening, while an open one
    // takes it immediately.
    m_contentHeight = height;
    if (!m_disclosureIsClosed)
        setClosingHeight(height);
}

double VLDisclosureViewController::closingHeight() const
{
    // setFixedHeight sets minimum and maximum alike, so the maximum is the height last set, even
    // before the layout has applied it.
    return m_contentArea ? m_contentArea->maximumHeight() : 0;
}

double VLDisclosureViewController::contentMinimumHeight() const
{
    // Asked of the layout and not of the area, whose fixed height would hide what the content
    // needs. The answer therefore also holds while the panel is closed.
    return m_contentArea ? m_contentArea->layout()->minimumSize().height() : 0;
}

void VLDisclosureViewController::setIsPanelExpanded(bool expanded)
{
    if (expanded)
        showPanel();
    else
        hidePanel();
}

// Opens without animation. A call during an animation is dropped, not queued, and one on an open
// panel does nothing.
void VLDisclosureViewController::showPanel()
{
    if (m_inAnimation || !m_disclosureIsClosed)
        return;
    setClosingHeight(m_contentHeight);
    setOpenState(true);
}

void VLDisclosureViewController::hidePanel()
{
    if (m_inAnimation || m_disclosureIsClosed)
        return;
    // m_contentHeight stays untouched, so the next showPanel brings back the previous height.
    setClosingHeight(0);
    setOpenState(false);
}

// Does nothing before loadView. When the triangle lacks the focus, the window's editing has to end
// first, and a refusal from endEditing leaves the panel as it is.
void VLDisclosureViewController::toggleDisclosure()
{
    // Toggled from the keyboard, the triangle keeps it: no edit is in progress then.
    if (m_inAnimation || !m_view ||
        (!m_disclosureButton->hasFocus() && !kx::endEditing(m_view->window())))
        return;
    const bool open = m_disclosureIsClosed;
    // If this toggle gets number 1 and setViewState then raises the counter to 2, the toggle's
    // completion finds 1 unequal to 2 and leaves the restored state alone.
    const int generation = ++m_animationGeneration;
    kx::animateWithDuration(
        kx::defaultAnimationDuration,
        [&] {
            m_inAnimation = true;
            m_heightAnimation =
                kx::kxAnimator(this).setProperty("closingHeight", open ? m_contentHeight : 0.0);
            // The arrow turns at the start of the movement, but m_disclosureIsClosed changes in
            // the completion, so until then it still tells the old state.
            m_disclosureButton->setChecked(open);
        },
        [self = QPointer(this), generation, open] {
            // The completion may outlive the controller, so the guarded pointer is tested before
            // any member is read.
            if (!self || self->m_animationGeneration != generation)
                return;
            self->m_disclosureIsClosed = !open;
            self->m_inAnimation = false;
        },
        QEasingCurve::InOutQuad);
}

void VLDisclosureViewController::reloadData()
{}

// Without an identifier there is no key to save under, so the map stays empty and setViewState
// ignores the panel likewise.
QVariantMap VLDisclosureViewController::viewState() const
{
    QVariantMap state;
    if (!m_identifier.isEmpty())
        state.insert(contentHeightKey(), closingHeight());
    return state;
}

void VLDisclosureViewController::setViewState(const QVariantMap& state)
{
    if (m_identifier.isEmpty() || !state.contains(contentHeightKey()))
        return;
    // A stored value that is not a number converts to 0 and closes the panel.
    const double height = state.value(contentHeightKey()).toDouble();
    // A running animation neither moves the height nor decides the state any more.
    ++m_animationGeneration;
    delete m_heightAnimation;
    setClosingHeight(height);
    m_inAnimation = false;
    // The height alone carries the state: 0 means closed, 120 means open. m_contentHeight is not
    // changed, so a panel restored as closed still opens to its content's height.
    setOpenState(height != 0);
}

bool VLDisclosureViewController::canHideView() const
{
    return true;
}

QString VLDisclosureViewController::contentHeightKey() const
{
    // The identifier keeps panels apart in a shared map: "Notes" gives "NotesContentheight". A
    // changed suffix would no longer find heights saved before.
    return m_identifier + u"Contentheight"_s;
}

void VLDisclosureViewController::setClosingHeight(double height)
{
    // Widget heights are whole pixels, so 119.6 becomes 120. Before loadView there is no area, and
    // the height is dropped.
    if (m_contentArea)
        m_contentArea->setFixedHeight(qRound(height));
}

// Records the state and turns the arrow but does not touch the height, so callers set that
// themselves.
void VLDisclosureViewController::setOpenState(bool open)
{
    if (m_disclosureButton)
        m_disclosureButton->setChecked(open);
    m_disclosureIsClosed = !open;
}
