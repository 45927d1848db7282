#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>
#include <QWidget>

// Reads a workspace as a screen reader does: rows by their display text, which the views'
// models give even where a delegate paints the row, and controls by their accessible name.

// The display text of each top-level row in the column.
inline QStringList rowTexts(const QAbstractItemView& view, int column = 0)
{
    QStringList rows;
    const QAbstractItemModel* model = view.model();
    for (int row = 0; model && row < model->rowCount(); ++row)
        rows << model->index(row, column).data(Qt::DisplayRole).toString();
    return rows;
}

// The visible widget below the root whose accessible name is the name (a button's own text
// serves where it has no other); null when there is none.
template <class Widget = QWidget> Widget* widgetNamed(const QWidget& root, const QString& name)
{
    const QList<Widget*> widgets = root.findChildren<Widget*>();
    for (Widget* widget : widgets) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (widget->isVisible() && accessible && accessible->text(QAccessible::Name) == name)
            return widget;
    }
    return nullptr;
}
