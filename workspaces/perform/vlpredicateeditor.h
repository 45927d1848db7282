#pragma once

#include "model/vlpredicate.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

// Edits the predicate of an entries filter as rows: an "All" or "Any" row over rows that
// each compare one entry property (title, notes, responsible, meetings, type, state,
// priority, start and due date) with a value, and further "All"/"Any" rows nested among them.
// A part of a predicate these rows cannot show stays as a read-only row with its text and is
// given back unchanged. It builds no predicate of more conditions than a stored filter may
// hold: at that bound its add buttons are disabled, their tooltips saying why. Given less
// height than its rows take, it scrolls the rows under the top "All"/"Any" row by whole rows,
// so that the top row and its add button stay in place; the rows' width stays the same whether
// or not the scroll bar shows, so that no button moves from under the pointer. Text typed into a
// value field belongs to its row at once, so that rebuilding the rows keeps it; predicateEdited()
// tells it when the field is left. Rebuilt rows give the keyboard back to the control that had it;
// a removed row's hands it to the next row's remove button, else the previous row's.
class VLPredicateEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 30;

    // A stored predicate that cannot be used: its text as it was stored, and why.
    struct Unusable
    {
        QString storedText;
        QString reason;
    };

    explicit VLPredicateEditor(QWidget* parent = nullptr);
    ~VLPredicateEditor() override;

    // Shows the predicate; a lone condition shows under an "All" row, TRUEPREDICATE as an
    // empty one. With an unusable stored predicate the predicate stands for it: each part that
    // matches nothing shows the stored text in place of its own, above the reason.
    void setObjectValue(const VLPredicate& predicate, const Unusable& unusable = {});
    // The predicate the rows show, in the form its text reads back as.
    VLPredicate objectValue() const;
    // The rows shown, in row heights: an unusable part takes three, its text and its reason.
    int numberOfRows() const;

signals:
    // A row was added or removed.
    void rowsChanged();
    // The user changed the predicate.
    void predicateEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Node;
    // What a control does in its row.
    enum class Control { Match, Key, Operator, Value, Remove, Add };
    // A control of a row, as rebuilt rows find it again.
    struct RowControl
    {
        QPointer<QWidget> widget;
        const Node* node = nullptr;
        Control control = Control::Add;
    };

    void rebuildRows();
    // shown: set to the widget of m_rowToShow.
    void addRows(Node& node, int depth, QWidget*& shown);
    QWidget* makeCompoundRow(Node& node, int depth);
    QWidget* makeSimpleRow(Node& node, int depth);
    QWidget* makeReadOnlyRow(Node& node, int depth);
    QWidget* makeValueEditor(Node& node);
    QWidget* makeAddButton(Node& node, Node& parent, const Node* sibling);
    QWidget* makeRemoveButton(Node& node);
    // Notes the control, so that the rebuilt rows find it again.
    void noteControl(QWidget* widget, const Node& node, Control control);
    // The control that has the keyboard, or the one holding the widget that has it; none
    // outside the rows.
    RowControl focusedControl() const;
    bool isAtConditionBound() const;
    void addSimpleRowAfter(Node& parent, const Node* sibling);
    void removeRow(Node& node);
    // The rows below the top row are padded to scroll by whole rows to their end.
    void padToWholeRows();
    // The rows keep the room of the vertical scroll bar whether or not it shows.
    void keepScrollBarRoom();
    // Scrolled to a place between rows, the rows move on to the next row boundary in the
    // direction of the scroll, so that the top row shows whole.
    void scrollToWholeRow(int value);
    void edited();

    std::unique_ptr<Node> m_root;
    // The top row, which stays in place while the rows below scroll.
    QWidget* m_header = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    // The rows below the top row, within the scrolled widget.
    QVBoxLayout* m_layout = nullptr;
    QSpacerItem* m_padding = nullptr;
    int m_scrolledTo = 0;
    // The rows hold as many conditions as a stored filter may: the add buttons are disabled.
    bool m_atConditionBound = false;
    // The row the rebuilt rows scroll into sight: one just added.
    const Node* m_rowToShow = nullptr;
    std::vector<RowControl> m_controls;
    // The control that takes the keyboard when the rows are rebuilt, in place of the one that
    // has it: where a removed row's control had it.
    RowControl m_focusAfterRebuild;
};
