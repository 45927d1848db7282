#pragma once

#include <QIcon>
#include <QWidget>

class QButtonGroup;
class QToolButton;

// A row of joined segments, each a tool button with a label or an image, a tag and a tooltip
// of its own. A selecting control keeps one segment selected; a momentary one only reports the
// click, its segments never checked. Screen readers meet the segments of a selecting control as
// radio buttons and those of a momentary one as buttons, named by their label, else by their
// tooltip, else (a lone image) as the control itself; pressing one is a click. Tab stops on each
// segment of a momentary control, and on the selected segment of a selecting one, whose arrow
// keys then select its neighbours, as in a group of radio buttons.
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    enum class Tracking { SelectOne, Momentary };

    explicit SegmentedControl(Tracking tracking, QWidget* parent = nullptr);

    // Appends a segment and answers its index.
    int addSegment(const QString& label, int tag, const QIcon& image = {});
    int segmentCount() const;
    QString label(int segment) const;
    void setLabel(int segment, const QString& label);
    int tag(int segment) const;
    QString segmentToolTip(int segment) const;
    void setSegmentToolTip(int segment, const QString& toolTip);

    // -1 while no segment is selected, and always in a momentary control.
    int selectedSegment() const;
    // False, and nothing changes, when no segment has the tag.
    bool selectSegmentWithTag(int tag);

Q_SIGNALS:
    // The user clicked the segment; a selecting control has selected it by then.
    void activated(int segment);

private:
    QToolButton* button(int segment) const;
    void updateTabStop();

    Tracking m_tracking;
    QButtonGroup* m_segments;
};
