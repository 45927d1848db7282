/*
 * Edits a filter condition as a tree of nodes, each shown as a row of controls, and turns it back
 * into a VLPredicate. setObjectValue builds the nodes from a predicate, rebuildRows makes the
 * widgets for them, and the widgets' signals write into the nodes, from which objectValue composes
 * the result. When rows are added or removed or a field changes, the tree changes at once, but the
 * widgets are rebuilt later from the event loop, since the control being used is still sending its
 * signal. Conditions the controls cannot express are kept whole in read-only rows. The scroll
 * position, the padding and the row count all rest on one fixed row height.
 */
#include "workspaces/perform/vlpredicateeditor.h"

#include "controls/elidedlabel.h"
#include "controls/kxdatepicker.h"
#include "controls/namedcombobox.h"
#include "controls/plaintext.h"
#include "kit/kxbeep.h"
#include "kit/kxclock.h"
#include "kit/strings.h"
#include "model/vlmeetingentryfilter.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

using Operator = VLPredicate::Operator;

// The kind of a field decides its operators, its comparison options, its default value and the
// control that edits it.
enum class ValueKind { Text, Enumeration, Date };

// The value is what the predicate holds. The title is looked up by table and key, with the table
// given per choice because one field may draw on both.
struct Choice
{
    int value;
    QString table;
    QString key;
};

// Describes one field a row can compare. The first operator is the one a new row starts with, and
// choices is filled for enumerations alone.
struct KeyTemplate
{
    QString key;
    ValueKind kind;
    QList<Operator> operators;
    QList<Choice> choices;
};

const QString performStrings = u"VLPerformViewStrings"_s;
const QString localizeableStrings = u"LocalizeableStrings"_s;
constexpr int textOptions = VLPredicate::CaseInsensitive | VLPredicate::DiacriticInsensitive;

// The fields that can be edited, in the order the field menu shows them; the first one, title, is
// what an added row starts with. The list is built on the first call and not changed afterwards,
// so pointers into it stay valid.
const QList<KeyTemplate>& keyTemplates()
{
    static const QList<Operator> text{Operator::Contains, Operator::BeginsWith, Operator::EndsWith,
                                      Operator::Equal, Operator::NotEqual};
    static const QList<Operator> enumeration{Operator::Equal, Operator::NotEqual};
    // Dates have no equality operators, so a stored condition that a date equals some value
    // becomes a read-only row.
    static const QList<Operator> date{Operator::Less, Operator::LessOrEqual, Operator::Greater,
                                      Operator::GreaterOrEqual};
    static const QList<KeyTemplate> templates{
        {u"title"_s, ValueKind::Text, text, {}},
        {u"notes"_s, ValueKind::Text, text, {}},
        {u"responsibleName"_s, ValueKind::Text, text, {}},
        {u"meetingNames"_s, ValueKind::Text, text, {}},
        {u"type"_s,
         ValueKind::Enumeration,
         enumeration,
         {{0, localizeableStrings, u"EntryTypeIssue"_s},
          {1, localizeableStrings, u"EntryTypeDecision"_s},
          {2, localizeableStrings, u"EntryTypeNote"_s},
          {3, localizeableStrings, u"EntryTypeRequirement"_s}}},
        {u"state"_s,
         ValueKind::Enumeration,
         enumeration,
         {{0, localizeableStrings, u"EntryStateWaiting"_s},
          {1, localizeableStrings, u"EntryStateOpen"_s},
          {2, localizeableStrings, u"EntryStateInProgress"_s},
          {3, localizeableStrings, u"EntryStateDone"_s},
          {4, localizeableStrings, u"EntryStateObsolete"_s}}},
        {u"priority"_s,
         ValueKind::Enumeration,
         enumeration,
         {{0, performStrings, u"PredicateNoPriority"_s},
          {1, localizeableStrings, u"EntryPriorityLow"_s},
          {2, localizeableStrings, u"EntryPriorityMedium"_s},
          {3, localizeableStrings, u"EntryPriorityHigh"_s}}},
        {u"startDate"_s, ValueKind::Date, date, {}},
        {u"dueDate"_s, ValueKind::Date, date, {}},
    };
    return templates;
}

// Returns null for a field not in the list. Code working on a simple node dereferences the result
// unchecked, which holds because such nodes get their key from this list.
const KeyTemplate* keyTemplate(const QString& key)
{
    const auto& templates = keyTemplates();
    const auto it = std::find_if(templates.begin(), templates.end(),
                                 [&key](const KeyTemplate& t) { return t.key == key; });
    return it != templates.end() ? &*it : nullptr;
}

// from() accepts a comparison only with exactly these options, and toPredicate() writes the same
// ones, so a row made here can be read back as an editable row.
int optionsFor(ValueKind kind)
{
    return kind == ValueKind::Text ? textOptions : VLPredicate::NoOptions;
}

// The ordering operators are worded for dates, as only date fields offer them. An operator no
// field offers gets an empty title.
QString operatorTitle(Operator op)
{
    switch (op) {
    case Operator::Contains:
        return Strings::text(performStrings, u"PredicateContains"_s);
    case Operator::BeginsWith:
        return Strings::text(performStrings, u"PredicateBeginsWith"_s);
    case Operator::EndsWith:
        return Strings::text(performStrings, u"PredicateEndsWith"_s);
    case Operator::Equal:
        return Strings::text(performStrings, u"PredicateIs"_s);
    case Operator::NotEqual:
        return Strings::text(performStrings, u"PredicateIsNot"_s);
    case Operator::Less:
        return Strings::text(performStrings, u"PredicateBefore"_s);
    case Operator::LessOrEqual:
        return Strings::text(performStrings, u"PredicateOnOrBefore"_s);
    case Operator::Greater:
        return Strings::text(performStrings, u"PredicateAfter"_s);
    case Operator::GreaterOrEqual:
        return Strings::text(performStrings, u"PredicateOnOrAfter"_s);
    default:
        return {};
    }
}

QVariant defaultValue(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text:
        return QString();
    case ValueKind::Enumeration:
        return 0;
    case ValueKind::Date:
        // Midnight UTC of today's date, so the default carries a day and no time of day.
        return QDateTime(kx::Clock::today(), QTime(0, 0), QTimeZone::utc());
    }
    return {};
}

// Checks the stored type and not just whether it converts: for state, the number 2 fits, but the
// text "2" does not, although toInt would accept it. The number 5 is refused as well, as the
// choices for state end at 4.
bool valueFits(const QVariant& value, const KeyTemplate& key)
{
    switch (key.kind) {
    case ValueKind::Text:
        return value.typeId() == QMetaType::QString;
    case ValueKind::Enumeration: {
        bool isNumber = false;
        const int number = value.toInt(&isNumber);
        const bool integral =
            value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
            value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong;
        return integral && isNumber &&
               std::any_of(key.choices.begin(), key.choices.end(),
                           [number](const Choice& choice) { return choice.value == number; });
    }
    case ValueKind::Date:
        return value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid();
    }
    return false;
}

// The visible text is a mere sign, so the accessible name says what the button does. The button
// has no parent until it is put into a row's layout.
QToolButton* rowButton(const QString& text, const QString& accessibleKey)
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setAutoRaise(true);
    button->setAccessibleName(Strings::text(performStrings, accessibleKey));
    return button;
}

} // namespace

// One condition or group of conditions. A node owns its children and points back to its parent,
// which is null for the top node alone. Children are held by pointer, so a node keeps its address
// when siblings are inserted or removed, and the widgets and m_controls can refer to it by
// address.
struct VLPredicateEditor::Node
{
    enum class Kind { Compound, Simple, ReadOnly };

    Kind kind = Kind::Simple;
    Node* parent = nullptr;
    // Compound rows.
    bool any = false;
    std::vector<std::unique_ptr<Node>> children;
    // Simple rows.
    QString key;
    Operator op = Operator::Contains;
    QVariant value;
    // Read-only rows; the stored predicate that cannot be used, shown with its reason in place
    // of the text of a part that matches nothing.
    VLPredicate predicate;
    Unusable unusable;

    // The key must be one of keyTemplates(); operator and value start with that field's defaults.
    static std::unique_ptr<Node> simple(const QString& key)
    {
        auto node = std::make_unique<Node>();
        const KeyTemplate& t = *keyTemplate(key);
        node->key = key;
        node->op = t.operators.first();
        node->value = defaultValue(t.kind);
        return node;
    }

    // Builds the tree recursively. Groups become compound nodes, comparisons the controls can
    // express exactly become simple ones, and everything else is kept unchanged as a read-only
    // node, so that editing one row does not lose another.
    static std::unique_ptr<Node> from(const VLPredicate& predicate)
    {
        auto node = std::make_unique<Node>();
        switch (predicate.type()) {
        case VLPredicate::Type::And:
        case VLPredicate::Type::Or:
            node->kind = Kind::Compound;
            node->any = predicate.type() == VLPredicate::Type::Or;
            for (const VLPredicate& sub : predicate.subpredicates()) {
                node->children.push_back(from(sub));
                node->children.back()->parent = node.get();
            }
            return node;
        case VLPredicate::Type::Comparison: {
            const VLPredicate::Expression left = predicate.leftExpression();
            const VLPredicate::Expression right = predicate.rightExpression();
            const KeyTemplate* t = left.isKeyPath ? keyTemplate(left.path) : nullptr;
            // Each part must match what the controls can show, or the row would display something
            // other than what is stored. A title comparison without the case and diacritic
            // options, for example, has no control to show that difference and so becomes
            // read-only.
            if (t && !right.isKeyPath && !predicate.isAny() &&
                t->operators.contains(predicate.comparisonOperator()) &&
                predicate.options() == optionsFor(t->kind) && valueFits(right.value, *t)) {
                node->key = t->key;
                node->op = predicate.comparisonOperator();
                node->value = right.value;
                return node;
            }
            break;
        }
        default:
            break;
        }
        // Reached by comparisons that failed the test above and by types without a control, such
        // as TRUE or FALSE inside a group.
        node->kind = Kind::ReadOnly;
        node->predicate = predicate;
        return node;
    }

    // The reverse of from(): groups are composed from their children in row order, and a read-only
    // node gives back the predicate it was made from.
    VLPredicate toPredicate() const
    {
        switch (kind) {
        case Kind::Compound: {
            QList<VLPredicate> subpredicates;
            for (const auto& child : children)
                subpredicates.append(child->toPredicate());
            return any ? VLPredicate::orPredicate(subpredicates)
                       : VLPredicate::andPredicate(subpredicates);
        }
        case Kind::Simple:
            return VLPredicate::comparison(VLPredicate::Expression::keyPath(key), op,
                                           VLPredicate::Expression::constant(value),
                                           optionsFor(keyTemplate(key)->kind));
        case Kind::ReadOnly:
            break;
        }
        return predicate;
    }

    // A definition that could not be used is held as a FALSE predicate, so the reason goes to the
    // read-only nodes of that type, wherever they stand in the tree.
    void setUnusable(const Unusable& stored)
    {
        if (kind == Kind::ReadOnly && predicate.type() == VLPredicate::Type::False)
            unusable = stored;
        for (const auto& child : children)
            child->setUnusable(stored);
    }

    // This node and those under it, as their rows show.
    void collect(std::vector<const Node*>& rows) const
    {
        // Parent before children, the same order in which addRows places the rows. A node and all
        // those under it are therefore neighbours in the list, which removeRow relies on.
        rows.push_back(this);
        for (const auto& child : children)
            child->collect(rows);
    }

    // Counts in row heights rather than nodes: a part shown with its reason takes three, as
    // makeReadOnlyRow builds it. The top row, two simple rows and one such part make 1 + 2 + 3 =
    // 6.
    int rowCount() const
    {
        int count = unusable.reason.isEmpty() ? 1 : 3;
        for (const auto& child : children)
            count += child->rowCount();
        return count;
    }
};

VLPredicateEditor::VLPredicateEditor(QWidget* parent)
    : QWidget(parent)
    , m_header(new QWidget)
    , m_scrollArea(new QScrollArea)
{
    m_header->setObjectName(u"predicateHeader"_s);
    auto* header = new QVBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    auto* rows = new QWidget;
    rows->setObjectName(u"predicateRows"_s);
    m_layout = new QVBoxLayout(rows);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The rows keep their size, so that the area scrolls them rather than squeezing them.
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_scrollArea->setObjectName(u"predicateScrollArea"_s);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // Only the rows' controls take the keyboard; the area scrolls to the one that has it.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    // Lets the rows take the width of the view.
    m_scrollArea->setWidgetResizable(true);
    // The rows stand on the editor's own background.
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_scrollArea->setWidget(rows);
    m_scrollArea->verticalScrollBar()->setSingleStep(rowHeight);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &VLPredicateEditor::scrollToWholeRow);
    m_scrollArea->viewport()->installEventFilter(this);
    // Needs both layouts and the scroll bar, so it cannot come earlier.
    keepScrollBarRoom();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_scrollArea);
    // Gives the editor an empty "All" to start with. From here on there is a top node, and the
    // other methods use it without a check.
    setObjectValue(VLPredicate::andPredicate({}));
}

// Defined here because Node is complete only in this file, and destroying the tree needs its full
// definition.
VLPredicateEditor::~VLPredicateEditor() = default;

void VLPredicateEditor::setObjectValue(const VLPredicate& predicate, const Unusable& unusable)
{
    // An empty "All" reads back as TRUEPREDICATE.
    if (predicate.type() == VLPredicate::Type::True) {
        m_root = Node::from(VLPredicate::andPredicate({}));
    } else {
        // The top node is a group in every case, since its row holds the button that adds
        // conditions. A single comparison is wrapped: one condition on the title becomes "All"
        // with that condition as its only child.
        const bool compound =
            predicate.type() == VLPredicate::Type::And || predicate.type() == VLPredicate::Type::Or;
        m_root = Node::from(compound ? predicate : VLPredicate::andPredicate({predicate}));
    }
    m_root->setUnusable(unusable);
    m_rowToShow = nullptr;
    // The controls of the rows shown stood for the nodes just replaced.
    m_controls.clear();
    m_focusAfterRebuild = {};
    rebuildRows();
}

VLPredicate VLPredicateEditor::objectValue() const
{
    const VLPredicate predicate = m_root->toPredicate();
    // What is stored is read back from its text: give that form, so the filter holds now what
    // it will hold when the project is opened again.
    const auto readBack = VLPredicate::fromFormat(predicate.predicateFormat());
    // If the text cannot be read back, the composed predicate is given as it is.
    return readBack ? *readBack : predicate;
}

// The height in rows, including the top one; a condition shown with its reason counts as three.
int VLPredicateEditor::numberOfRows() const
{
    return m_root->rowCount();
}

bool VLPredicateEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The view's size changes with the editor and as the scroll bar comes or goes, and both the
    // margins and the padding depend on it. The event itself is passed on.
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize) {
        keepScrollBarRoom();
        padToWholeRows();
    }
    return QWidget::eventFilter(watched, event);
}

// Deletes the widgets of all rows and makes new ones from the tree, then gives the keyboard back
// to the matching new control. Called from a row's own signal it would delete the sender, which is
// why such callers queue it.
void VLPredicateEditor::rebuildRows()
{
    // Has to be read before the controls are cleared and their widgets deleted. A target chosen by
    // removeRow goes before the control that has the keyboard now.
    const RowControl focused = m_focusAfterRebuild.node ? m_focusAfterRebuild : focusedControl();
    m_focusAfterRebuild = {};
    m_controls.clear();
    for (QLayout* rows : {m_header->layout(), static_cast<QLayout*>(m_layout)}) {
        // takeAt hands over the layout item but not its widget, so both are deleted. The padding
        // goes this way too, being a spacer without a widget, and m_padding is then reset so that
        // it does not point to a deleted item.
        while (QLayoutItem* item = rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }
    m_padding = nullptr;
    // Worked out once for all the rows, as it composes the whole predicate and reads it back;
    // makeAddButton uses the result, so this must come before addRows.
    m_atConditionBound = isAtConditionBound();
    QWidget* shown = nullptr;
    addRows(*m_root, 0, shown);
    // Starts with no height, which padToWholeRows sets below. The stretch after it takes up spare
    // room, keeping a few rows at the top of a tall view.
    m_padding = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout->addItem(m_padding);
    m_layout->addStretch();
    padToWholeRows();
    m_rowToShow = nullptr;
    // The widgets are new, so the control is found again by its node and its role in the row. If
    // the row no longer has that control, the focus is not set here.
    for (const RowControl& control : m_controls) {
        if (focused.node && control.node == focused.node && control.control == focused.control)
            control.widget->setFocus(Qt::OtherFocusReason);
    }
    if (!shown)
        return;
    // Where the added row stands is known once the rows are laid out.
    QMetaObject::invokeMethod(
        this,
        [this, shown = QPointer(shown)] {
            if (!shown)
                return;
            m_layout->activate();
            m_scrollArea->ensureWidgetVisible(shown, 0, 0);
        },
        Qt::QueuedConnection);
}

// Places the rows depth first, each level indented one step further. shown is set only when the
// row just added for m_rowToShow is met, and rebuildRows then scrolls to it.
void VLPredicateEditor::addRows(Node& node, int depth, QWidget*& shown)
{
    switch (node.kind) {
    case Node::Kind::Compound:
        // The top row stays in place above the rows that scroll.
        (node.parent ? m_layout : m_header->layout())->addWidget(makeCompoundRow(node, depth));
        for (const auto& child : node.children)
            addRows(*child, depth + 1, shown);
        break;
    case Node::Kind::Simple: {
        QWidget* row = makeSimpleRow(node, depth);
        m_layout->addWidget(row);
        if (&node == m_rowToShow)
            shown = row;
        break;
    }
    case Node::Kind::ReadOnly:
        m_layout->addWidget(makeReadOnlyRow(node, depth));
        break;
    }
}

namespace {

// Each level moves the row 20 pixels to the right: depth 0 starts at 8, depth 2 at 48. The fixed
// height is what lets scrolling and padding be worked out from the number of rows.
QWidget* rowWidget(int depth, QHBoxLayout*& layout)
{
    auto* row = new QWidget;
    row->setFixedHeight(VLPredicateEditor::rowHeight);
    layout = new QHBoxLayout(row);
    layout->setContentsMargins(8 + 20 * depth, 0, 8, 0);
    return row;
}

} // namespace

QWidget* VLPredicateEditor::makeCompoundRow(Node& node, int depth)
{
    QHBoxLayout* layout = nullptr;
    QWidget* row = rowWidget(depth, layout);
    auto* match = new NamedComboBox(Strings::text(performStrings, u"PredicateMatch"_s));
    match->setObjectName(u"predicateCompound"_s);
    match->addItem(Strings::text(performStrings, u"PredicateAll"_s));
    match->addItem(Strings::text(performStrings, u"PredicateAny"_s));
    match->setCurrentIndex(node.any ? 1 : 0);
    // activated is sent for the user's choice and not for setCurrentIndex, so filling in the row
    // does not count as an edit.
    connect(match, &QComboBox::activated, this, [this, &node](int index) {
        node.any = index == 1;
        edited();
    });
    noteControl(match, node, Control::Match);
    layout->addWidget(match);
    layout->addWidget(new QLabel(Strings::text(performStrings, u"PredicateCompoundSuffix"_s)));
    layout->addStretch();
    // The top node has no parent to be removed from, so its row gets no remove button.
    if (node.parent)
        layout->addWidget(makeRemoveButton(node));
    // The new row goes into this group itself; without a sibling to follow, it is added at the
    // end.
    QWidget* add = makeAddButton(node, node, nullptr);
    add->setObjectName(u"predicateAddRow"_s);
    layout->addWidget(add);
    return row;
}

// Field, operator and value in one row. The operator list and the value editor are made for the
// field the node has now, so a change of field calls for a rebuild.
QWidget* VLPredicateEditor::makeSimpleRow(Node& node, int depth)
{
    QHBoxLayout* layout = nullptr;
    QWidget* row = rowWidget(depth, layout);
    auto* key = new NamedComboBox(Strings::text(performStrings, u"PredicateField"_s));
    key->setObjectName(u"predicateKey"_s);
    for (const KeyTemplate& t : keyTemplates())
        key->addItem(Strings::text(performStrings, t.key), t.key);
    key->setCurrentIndex(key->findData(node.key));
    connect(key, &QComboBox::activated, this, [this, &node, key](int index) {
        const QString chosen = key->itemData(index).toString();
        // activated also comes when the same field is picked again, which must not count as an
        // edit.
        if (chosen == node.key)
            return;
        // Between fields of one kind the operator and a fitting value are kept: from title to
        // notes, "contains" and its text stay. From state with value 4 to priority, whose choices
        // end at 3, the value goes back to 0; a value of 2 stays 2.
        const bool sameKind = keyTemplate(chosen)->kind == keyTemplate(node.key)->kind;
        node.key = chosen;
        if (!sameKind) {
            const KeyTemplate& t = *keyTemplate(chosen);
            node.op = t.operators.first();
            node.value = defaultValue(t.kind);
        } else if (!valueFits(node.value, *keyTemplate(chosen))) {
            node.value = defaultValue(keyTemplate(chosen)->kind);
        }
        // The operators and the value editor follow the key; built after this signal.
        QMetaObject::invokeMethod(this, &VLPredicateEditor::rebuildRows, Qt::QueuedConnection);
        edited();
    });
    noteControl(key, node, Control::Key);
    layout->addWidget(key);

    auto* op = new NamedComboBox(Strings::text(performStrings, u"PredicateComparison"_s));
    op->setObjectName(u"predicateOperator"_s);
    // The operator itself travels as the item's data, since positions in the list differ from kind
    // to kind.
    for (const Operator candidate : keyTemplate(node.key)->operators)
        op->addItem(operatorTitle(candidate), int(candidate));
    op->setCurrentIndex(op->findData(int(node.op)));
    connect(op, &QComboBox::activated, this, [this, &node, op](int index) {
        node.op = Operator(op->itemData(index).toInt());
        edited();
    });
    noteControl(op, node, Control::Operator);
    layout->addWidget(op);
    QWidget* value = makeValueEditor(node);
    noteControl(value, node, Control::Value);
    layout->addWidget(value, 1);
    layout->addWidget(makeRemoveButton(node));
    // The new row goes right after this one in the same group. A simple node has a parent in every
    // case, because the top node is a group.
    layout->addWidget(makeAddButton(node, *node.parent, &node));
    return row;
}

// node is the row the button stands in, parent the group that receives the new condition, and
// sibling the child it is to follow, or null for the end of the group.
QWidget* VLPredicateEditor::makeAddButton(Node& node, Node& parent, const Node* sibling)
{
    auto* add = rowButton(u"+"_s, u"PredicateAddRow"_s);
    connect(add, &QAbstractButton::clicked, this,
            [this, &parent, sibling] { addSimpleRowAfter(parent, sibling); });
    // The button stays in place but disabled, with the limit named in its tooltip.
    if (m_atConditionBound) {
        add->setEnabled(false);
        add->setToolTip(Strings::text(performStrings, u"PredicateTooManyConditionsFormat"_s)
                            .arg(VLMeetingEntryFilter::maximumConditions));
    }
    noteControl(add, node, Control::Add);
    return add;
}

QWidget* VLPredicateEditor::makeRemoveButton(Node& node)
{
    auto* remove = rowButton(u"−"_s, u"PredicateRemoveRow"_s);
    connect(remove, &QAbstractButton::clicked, this, [this, &node] { removeRow(node); });
    noteControl(remove, node, Control::Remove);
    return remove;
}

// Records which node and role a widget stands for. The focus can then be carried over a rebuild,
// which keeps the nodes but not the widgets.
void VLPredicateEditor::noteControl(QWidget* widget, const Node& node, Control control)
{
    m_controls.push_back({widget, &node, control});
}

// The keyboard may be held by a child inside a control, so ancestors count too. With the focus
// elsewhere the result has no node, which callers take as nothing to restore.
VLPredicateEditor::RowControl VLPredicateEditor::focusedControl() const
{
    const QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return {};
    for (const RowControl& control : m_controls) {
        if (control.widget && (control.widget == focused || control.widget->isAncestorOf(focused)))
            return control;
    }
    return {};
}

QWidget* VLPredicateEditor::makeValueEditor(Node& node)
{
    const KeyTemplate& t = *keyTemplate(node.key);
    switch (t.kind) {
    case ValueKind::Text: {
        auto* field = new QLineEdit(node.value.toString());
        field->setObjectName(u"predicateValue"_s);
        field->setAccessibleName(Strings::text(performStrings, u"PredicateValue"_s));
        // Another row's button may rebuild the rows before the field is left.
        connect(field, &QLineEdit::textEdited, this,
                [&node](const QString& text) { node.value = text; });
        // editingFinished comes on Return and again when the field loses the keyboard, even if
        // nothing was typed. The modified flag, set by typing and lowered here, makes one change
        // count as one edit.
        connect(field, &QLineEdit::editingFinished, this, [this, field] {
            if (!field->isModified())
                return;
            field->setModified(false);
            edited();
        });
        return field;
    }
    case ValueKind::Enumeration: {
        auto* choices = new NamedComboBox(Strings::text(performStrings, u"PredicateValue"_s));
        choices->setObjectName(u"predicateValue"_s);
        for (const Choice& choice : t.choices)
            choices->addItem(Strings::text(choice.table, choice.key), choice.value);
        // The choice is found by its value and not by its position in the list.
        choices->setCurrentIndex(choices->findData(node.value.toInt()));
        connect(choices, &QComboBox::activated, this, [this, &node, choices](int index) {
            node.value = choices->itemData(index).toInt();
            edited();
        });
        return choices;
    }
    case ValueKind::Date: {
        auto* picker = new KXDatePicker;
        picker->setObjectName(u"predicateValue"_s);
        picker->setAccessibleName(Strings::text(performStrings, u"PredicateValue"_s));
        picker->setObjectValue(node.value.toDateTime());
        connect(picker, &KXPickerLineEdit::action, this, [this, &node, picker] {
            // An emptied field keeps the date it had.
            if (!picker->objectValue().isValid()) {
                picker->setObjectValue(node.value.toDateTime());
                return;
            }
            // Confirming the date already held is not an edit.
            if (picker->objectValue() == node.value.toDateTime())
                return;
            node.value = picker->objectValue();
            edited();
        });
        return picker;
    }
    }
    return nullptr;
}

// Such a row can be removed but not changed, and it has no add button of its own.
QWidget* VLPredicateEditor::makeReadOnlyRow(Node& node, int depth)
{
    QHBoxLayout* layout = nullptr;
    QWidget* row = rowWidget(depth, layout);
    // The condition as it is held, as other rows show theirs; what does not fit ends in "…".
    auto* text = new ElidedLabel;
    text->setObjectName(u"predicateReadOnly"_s);
    if (node.unusable.reason.isEmpty()) {
        text->setText(node.predicate.predicateFormat());
        layout->addWidget(text, 1);
    } else {
        // A stored definition that cannot be used shows as it was typed, above why.
        row->setFixedHeight(3 * rowHeight);
        text->setText(node.unusable.storedText);
        text->setFixedHeight(rowHeight);
        // The text takes the first of the three row heights and the wrapped reason gets the other
        // two.
        QLabel* reason = plaintext::plainLabel(u"predicateUnusable"_s, node.unusable.reason);
        reason->setWordWrap(true);
        reason->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(text);
        column->addWidget(reason, 1);
        layout->addLayout(column, 1);
    }
    layout->addWidget(makeRemoveButton(node));
    return row;
}

// Holds as soon as the limit is reached, not just beyond it, so that no further row can be added
// at that point. It counts from objectValue() and therefore sees edits at once, before the rows
// are rebuilt.
bool VLPredicateEditor::isAtConditionBound() const
{
    // Counted as a stored filter is counted when it is read.
    return objectValue().conditionCount() >= VLMeetingEntryFilter::maximumConditions;
}

void VLPredicateEditor::addSimpleRowAfter(Node& parent, const Node* sibling)
{
    // The add buttons are disabled at the bound; a second click before they were rebuilt
    // adds nothing either.
    if (isAtConditionBound()) {
        kx::beep();
        return;
    }
    // A new condition starts as title, "contains" and an empty text.
    auto node = Node::simple(keyTemplates().first().key);
    node->parent = &parent;
    auto& children = parent.children;
    auto at = std::find_if(children.begin(), children.end(),
                           [sibling](const auto& child) { return child.get() == sibling; });
    // Taken before the node is moved into the group; the address stays the same after the move.
    m_rowToShow = node.get();
    // With children A, B, C and sibling A, the new row goes between A and B. A null sibling
    // matches no child, so the row goes to the end.
    children.insert(at == children.end() ? children.end() : at + 1, std::move(node));
    QMetaObject::invokeMethod(this, &VLPredicateEditor::rebuildRows, Qt::QueuedConnection);
    // The widgets are still the old ones here, but numberOfRows() already counts the new row.
    emit rowsChanged();
    edited();
}

// Removes the node with everything under it. The next keyboard target is worked out while the tree
// is still whole, then the records of the removed controls go, then the nodes, and the widgets
// follow in the queued rebuild.
void VLPredicateEditor::removeRow(Node& node)
{
    std::vector<const Node*> rows;
    m_root->collect(rows);
    std::vector<const Node*> removed;
    node.collect(removed);
    const auto isRemoved = [&removed](const Node* row) {
        return std::find(removed.begin(), removed.end(), row) != removed.end();
    };
    // The keyboard on the removed rows goes to the next row's remove button, else to the
    // previous row's; the top row has only its add button.
    if (isRemoved(focusedControl().node)) {
        // With the top row, A, B and C, removing B passes the keyboard to C, and removing C, the
        // last, passes it to B. For a group, the whole block under it is skipped. rows[at - 1]
        // exists because the top row, at 0, cannot be removed.
        const auto at = std::size_t(std::find(rows.begin(), rows.end(), &node) - rows.begin());
        const std::size_t after = at + removed.size();
        const Node* next = after < rows.size() ? rows[after] : rows[at - 1];
        m_focusAfterRebuild = {nullptr, next,
                               next == m_root.get() ? Control::Add : Control::Remove};
    }
    // Done before the nodes are destroyed, so that no record of a control is left pointing to one
    // of them.
    std::erase_if(m_controls,
                  [&isRemoved](const RowControl& control) { return isRemoved(control.node); });
    // The erase destroys node itself, so nothing after it may use that reference.
    auto& children = node.parent->children;
    children.erase(std::find_if(children.begin(), children.end(),
                                [&node](const auto& child) { return child.get() == &node; }));
    // The row's own button is still in its signal: the widgets go after it.
    QMetaObject::invokeMethod(this, &VLPredicateEditor::rebuildRows, Qt::QueuedConnection);
    emit rowsChanged();
    edited();
}

// Adds space below the rows so that the scroll range is a whole number of rows and the last
// position has a full row at the top. With rows 30 high, 300 of them in a view of 100 leave 200
// beyond it; 10 more make 210, seven rows.
void VLPredicateEditor::padToWholeRows()
{
    if (!m_padding)
        return;
    // The top row stands above the scrolled ones.
    const int beyondView =
        (m_root->rowCount() - 1) * rowHeight - m_scrollArea->viewport()->height();
    const int padding = beyondView > 0 ? (rowHeight - beyondView % rowHeight) % rowHeight : 0;
    // An unchanged height ends here, which spares a new layout on each resize.
    if (m_padding->sizeHint().height() == padding)
        return;
    m_padding->changeSize(0, padding, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // changeSize alone does not make the layout look at the spacer again.
    m_layout->invalidate();
}

void VLPredicateEditor::keepScrollBarRoom()
{
    // Rows narrowed as the bar came in would move every button from under the pointer; the top
    // row leaves the room too, its "+" in line with theirs.
    const QScrollBar* bar = m_scrollArea->verticalScrollBar();
    const int room = bar->sizeHint().width();
    m_header->layout()->setContentsMargins(0, 0, room, 0);
    // A visible bar already narrows the view by its own width, so the rows need the margin only
    // while it is hidden. The top row lies outside the scroll area and keeps the margin in both
    // cases.
    m_layout->setContentsMargins(0, 0, bar->isVisibleTo(m_scrollArea) ? 0 : room, 0);
}

// Moves a position within a row on to a row's edge, in the direction of the scroll. With rows 30
// high, going from 60 to 70 ends at 90, and from 90 to 80 at 60.
void VLPredicateEditor::scrollToWholeRow(int value)
{
    const int previous = std::exchange(m_scrolledTo, value);
    const int intoRow = value % rowHeight;
    if (intoRow == 0)
        return;
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    const int whole = value > previous ? value - intoRow + rowHeight : value - intoRow;
    // Setting the value calls this method again with the new position; standing on a whole row,
    // that call returns at once. padToWholeRows makes the maximum such a position too.
    bar->setValue(std::min(whole, bar->maximum()));
}

// Called once the node holds the new value, so a listener that asks for objectValue() gets the
// edited condition, even where the rows are still to be rebuilt.
void VLPredicateEditor::edited()
{
    emit predicateEdited();
}
