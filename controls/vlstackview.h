#pragma once

#include <QList>
#include <QWidget>

// Stacks views top to bottom at their own heights and full width; its height is the sum of
// theirs. Placed in a scroll area by its owner.
class VLStackView : public QWidget
{
    Q_OBJECT

public:
    explicit VLStackView(QWidget* parent = nullptr);

    // Used once, when the owner's view loads; views already stacked stay.
    void setViews(const QList<QWidget*>& views);
    QList<QWidget*> views() const;
};
