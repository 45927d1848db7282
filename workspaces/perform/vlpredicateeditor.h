#pragma once

#include "model/vlpredicate.h"

#include <QWidget>

#include <memory>
#include <vector>

class QScrollArea;
class QVBoxLayout;

// Edits the predicate of an entries filter as rows: an "All" or "Any" row over rows that
// each compare one entry property (title, notes, responsible, meetings, type, state,
// priority, start and due date) with a value, and further "All"/"Any" rows nested among them.
// A part of a predicate these rows cannot show stays as a read-only row with its text and is
// given back unchanged. It builds no predicate of more conditions than a stored filter may
// hold: a row past that is refused, with a message under the row whose button asked for it.
// Given less height than its rows take, it scrolls them. Text typed into a value field belongs
// to its row at once, so that rebuilding the rows keeps it; predicateEdited() tells it when the
// field is left.
class VLPredicateEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 30;

    explicit VLPredicateEditor(QWidget* parent = nullptr);
    ~VLPredicateEditor() override;

    // Shows the predicate; a lone condition shows under an "All" row, TRUEPREDICATE as an
    // empty one. With an unusable reason the predicate stands for a stored one that cannot be
    // used: each part that matches nothing shows that reason in place of its text.
    void setObjectValue(const VLPredicate& predicate, const QString& unusableReason = {});
    // The predicate the rows show, in the form its text reads back as.
    VLPredicate objectValue() const;
    // The rows shown, the message of a refused row among them, in row heights: the reason of an
    // unusable part takes two.
    int numberOfRows() const;

signals:
    // A row was added or removed.
    void rowsChanged();
    // The user changed the predicate.
    void predicateEdited();

private:
    struct Node;
    void rebuildRows();
    // shown: set to the widget of m_rowToShow.
    void addRows(Node& node, int depth, QWidget*& shown);
    QWidget* makeCompoundRow(Node& node, int depth);
    QWidget* makeSimpleRow(Node& node, int depth);
    QWidget* makeReadOnlyRow(Node& node, int depth);
    QWidget* makeValueEditor(Node& node);
    QWidget* makeLimitMessageRow(int depth);
    void addSimpleRowAfter(Node& parent, const Node* sibling);
    // Adds no row, and says why under the row whose button asked for it.
    void refuseRowAt(const Node& asking);
    void removeRow(Node& node);
    void edited();

    std::unique_ptr<Node> m_root;
    // The row under which the message of a refused row shows, until the rows change.
    const Node* m_limitReachedAt = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    // The rows, within the scrolled widget.
    QVBoxLayout* m_layout = nullptr;
    // The row the rebuilt rows scroll into sight: one just added.
    const Node* m_rowToShow = nullptr;
};
