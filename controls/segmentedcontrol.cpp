#include "controls/segmentedcontrol.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

const char tagProperty[] = "segmentTag";

} // namespace

SegmentedControl::SegmentedControl(Tracking tracking, QWidget* parent)
    : QWidget(parent)
    , m_tracking(tracking)
    , m_segments(new QButtonGroup(this))
{
    m_segments->setExclusive(tracking == Tracking::SelectOne);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(m_segments, &QButtonGroup::idClicked, this, &SegmentedControl::activated);
}

int SegmentedControl::addSegment(const QString& label, int tag, const QIcon& image)
{
    auto* segment = new QToolButton(this);
    segment->setText(label);
    segment->setIcon(image);
    segment->setToolButtonStyle(image.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    segment->setCheckable(m_tracking == Tracking::SelectOne);
    segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    segment->setProperty(tagProperty, tag);
    const int index = segmentCount();
    m_segments->addButton(segment, index);
    layout()->addWidget(segment);
    return index;
}

int SegmentedControl::segmentCount() const
{
    return static_cast<int>(m_segments->buttons().size());
}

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
