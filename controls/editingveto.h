#pragma once

#include <QWidget>

// Implemented by fields that may refuse to end their edit (text that cannot be taken yet);
// asked before the focus leaves them on request of the program.
class EditingVeto
{
public:
    virtual ~EditingVeto() = default;
    virtual bool canEndEditing() = 0;
};

namespace kx {

// Whether the widget lets its edit end: true for every widget without a veto.
inline bool canEndEditing(QWidget* responder)
{
    auto* veto = dynamic_cast<EditingVeto*>(responder);
    return !veto || veto->canEndEditing();
}

} // namespace kx
