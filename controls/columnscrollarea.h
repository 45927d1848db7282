#pragma once

#include <QScrollArea>

// A scroll area for a column of panels that fills its width: it is at least as wide as the
// column needs, with room for its vertical scroll bar, so that its owners' layouts give it that
// width; where a parent places it narrower all the same, it scrolls sideways too.
class ColumnScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit ColumnScrollArea(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    bool viewportEvent(QEvent* event) override;
};
