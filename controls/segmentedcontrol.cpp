/*
 * Builds a row of tool buttons held by one QButtonGroup whose ids are the segment indices, and
 * gives the buttons an accessibility interface of their own. A click travels from the button
 * through the group and out as activated(), while a change of the checked button reaches
 * updateTabStop(), which moves the tab stop along. The group is the only store of the selection,
 * and the tag rides on the button as a dynamic property. Methods that take an index look the
 * button up in the group, so the index has to be one that addSegment() returned.
 */
#include "controls/segmentedcontrol.h"

#include "controls/accessiblefactory.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

const char tagProperty[] = "segmentTag";

// A segment as a screen reader meets it. Qt's own interface of a checkable tool button offers
// only a toggle, which checks the segment without the click its control reports.
class SegmentAccessible : public QAccessibleWidget
{
public:
    explicit SegmentAccessible(QToolButton* segment)
        : QAccessibleWidget(segment,
                            segment->isCheckable() ? QAccessible::RadioButton : QAccessible::Button)
    {}

    // The check and press bits are read from the button at each query and laid over what the base
    // class reports, so there is no copy to keep in step.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = segment().isCheckable();
        state.checked = segment().isChecked();
        state.pressed = segment().isDown();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        const QToolButton& button = segment();
        // The parent can be dereferenced because segmentAccessible() makes this interface only for
        // a button whose parent is a SegmentedControl.
        const QWidget& control = *button.parentWidget();
        const bool namedByToolTip = button.text().isEmpty() && !button.toolTip().isEmpty();
        switch (kind) {
        case QAccessible::Name:
            // The first non-empty candidate wins. With no accessible name, no label and the
            // tooltip "Bold", the name is "Bold" and the description below stays empty.
            for (const QString& name : {button.accessibleName(), button.text(), button.toolTip(),
                                        control.accessibleName()}) {
                if (!name.isEmpty())
                    return name;
            }
            return {};
        case QAccessible::Description:
            if (!button.accessibleDescription().isEmpty())
                return button.accessibleDescription();
            // A tooltip that stands in for a missing label is left out here, so that it is not
            // announced twice.
            if (namedByToolTip)
                return {};
            return button.toolTip().isEmpty() ? control.toolTip() : button.toolTip();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // Pressing is offered first and only while the segment is enabled; the base class's own
        // actions follow.
        if (widget()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // click() makes the group emit idClicked, so activated() goes out as it does for the
        // mouse. The enabled state is tested again because the segment may have been disabled
        // since its actions were listed.
        if (widget()->isEnabled())
            segment().click();
    }

private:
    QToolButton& segment() const { return *static_cast<QToolButton*>(widget()); }
};

// Segments are the tool buttons whose parent is a segmented control.
QAccessibleInterface* segmentAccessible(const QString& className, QObject* object)
{
    // Qt asks for an object's own class first and then for its base classes, so a match means the
    // object is a QToolButton or derives from one. That makes the cast below valid.
    if (className != QLatin1StringView(QToolButton::staticMetaObject.className()))
        return nullptr;
    auto* segment = static_cast<QToolButton*>(object);
    // Null leaves tool buttons elsewhere in the application to their usual interface; a button
    // without a parent ends here too.
    if (!qobject_cast<SegmentedControl*>(segment->parentWidget()))
        return nullptr;
    return new SegmentAccessible(segment);
}

} // namespace

SegmentedControl::SegmentedControl(Tracking tracking, QWidget* parent)
    : QWidget(parent)
    , m_tracking(tracking)
    , m_segments(new QButtonGroup(this))
{
    kx::installAccessibleFactory<segmentAccessible>();
    // With exclusivity on, checking one segment unchecks the one before it. Momentary segments
    // cannot be checked, so there is nothing to exclude.
    m_segments->setExclusive(tracking == Tracking::SelectOne);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // idClicked comes from clicks and not from setChecked(), so selectSegmentWithTag() changes the
    // selection without emitting activated().
    connect(m_segments, &QButtonGroup::idClicked, this, &SegmentedControl::activated);
    // Moving the selection toggles two buttons, one off and one on, so updateTabStop() can run
    // twice. It works everything out anew from the group, so the repeat does no harm.
    if (tracking == Tracking::SelectOne)
        connect(m_segments, &QButtonGroup::idToggled, this, &SegmentedControl::updateTabStop);
}

int SegmentedControl::addSegment(const QString& label, int tag, const QIcon& image)
{
    auto* segment = new QToolButton(this);
    segment->setText(label);
    segment->setIcon(image);
    // Given both a label and an image, the segment shows the image alone, but the label still
    // serves as its name for a screen reader.
    segment->setToolButtonStyle(image.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    segment->setCheckable(m_tracking == Tracking::SelectOne);
    // The arrow keys move among the segments whatever their focus policy.
    segment->setAutoExclusive(segment->isCheckable());
    segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    segment->setProperty(tagProperty, tag);
    // The count before the insertion is the next free index: with two segments present the new one
    // gets 2. The id is passed explicitly because QButtonGroup would otherwise assign negative
    // ones.
    const int index = segmentCount();
    m_segments->addButton(segment, index);
    layout()->addWidget(segment);
    // A segment added after a selection was made arrives with a tool button's default focus
    // policy, and this takes it out of the tab order.
    updateTabStop();
    return index;
}

void SegmentedControl::updateTabStop()
{
    // checkedId() is -1 while nothing is checked. The policies are then left alone, since clearing
    // them all would leave no segment for Tab to reach. With segment 1 of three selected, only
    // segment 1 takes Tab.
    const int selected = selectedSegment();
    if (m_tracking != Tracking::SelectOne || selected < 0)
        return;
    for (int segment = 0; segment < segmentCount(); ++segment)
        button(segment)->setFocusPolicy(segment == selected ? Qt::TabFocus : Qt::NoFocus);
}

int SegmentedControl::segmentCount() const
{
    return static_cast<int>(m_segments->buttons().size());
}

// The cast holds because addSegment() is the only place that fills the group. An unknown index
// gives null, which the callers here do not test for.
QToolButton* SegmentedControl::button(int segment) const
{
    return static_cast<QToolButton*>(m_segments->button(segment));
}

QString SegmentedControl::label(int segment) const
{
    return button(segment)->text();
}

void SegmentedControl::setLabel(int segment, const QString& label)
{
    button(segment)->setText(label);
}

int SegmentedControl::tag(int segment) const
{
    return button(segment)->property(tagProperty).toInt();
}

QString SegmentedControl::segmentToolTip(int segment) const
{
    return button(segment)->toolTip();
}

void SegmentedControl::setSegmentToolTip(int segment, const QString& toolTip)
{
    button(segment)->setToolTip(toolTip);
}

int SegmentedControl::selectedSegment() const
{
    return m_segments->checkedId();
}

// Where several segments share a tag, the lowest index wins. Finding the segment already selected
// also counts as success. In a momentary control a match returns true, but setChecked() has no
// effect on its uncheckable buttons.
bool SegmentedControl::selectSegmentWithTag(int tag)
{
    for (int segment = 0; segment < segmentCount(); ++segment) {
        if (this->tag(segment) == tag) {
            button(segment)->setChecked(true);
            return true;
        }
    }
    return false;
}
