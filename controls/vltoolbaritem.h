#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

// One item of a VLToolbar as it stands in the bar: the view the user works with above its
// label. The item's tooltip shows wherever the view has none of its own; disabling the item
// disables its view. Screen readers read the view by the item's label, described by the item's
// tooltip or, without one, by the view's own.
class VLToolbarItem : public QWidget
{
    Q_OBJECT

public:
    explicit VLToolbarItem(const QString& itemIdentifier, QWidget* parent = nullptr);

    QString itemIdentifier() const { return m_itemIdentifier; }
    QString label() const;
    void setLabel(const QString& label);
    // The item owns the view; null for a space.
    QWidget* view() const { return m_view; }
    void setView(QWidget* view);
    // Whether the toolbar's validation sets the item's enabled state.
    bool autovalidates() const { return m_autovalidates; }
    void setAutovalidates(bool autovalidates) { m_autovalidates = autovalidates; }

protected:
    bool event(QEvent* event) override;

private:
    void describeView();

    QString m_itemIdentifier;
    QLabel* m_label;
    QPointer<QWidget> m_view;
    bool m_autovalidates = false;
};
