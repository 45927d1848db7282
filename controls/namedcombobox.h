#pragma once

#include <QComboBox>

// A pop-up list of fixed items (not editable) that screen readers read by what it chooses, its
// accessible name ("Field"), then its value. Qt on Linux reads a combo box by its value alone
// and takes its name from a label beside it (kx::labelControl()); this box serves where no
// label stands beside it. The interface that reads it so is installed when the first one is
// made. Short of room, a layout may make it narrower than its longest item: its value then
// ends in "…".
class NamedComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit NamedComboBox(const QString& accessibleName, QWidget* parent = nullptr);

    // The value as it shows at the box's present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
