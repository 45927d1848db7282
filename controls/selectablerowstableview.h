#pragma once

#include <QTableView>

// A table whose arrow, page, Home and End keys pass over rows that cannot be selected
// (headings, separators): the cursor lands on the next row that can be chosen onwards in the
// direction of the move, else on the nearest one back, else stays where it was. Taking the
// keyboard without a cursor, it lands on the first row that can be chosen.
class SelectableRowsTableView : public QTableView
{
    Q_OBJECT

public:
    explicit SelectableRowsTableView(QWidget* parent = nullptr);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
};
