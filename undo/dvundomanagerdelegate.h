#pragma once

#include <QVariantMap>

#include <optional>

// Attaches user information (the document's view state) to each undo group and receives it
// back around the moment the group is undone or redone; the calls are the same for both.
class DVUndoManagerDelegate
{
public:
    virtual ~DVUndoManagerDelegate() = default;

    // Asked each time a task is added to a group; the last answer stays with the group.
    virtual std::optional<QVariantMap> getUserInfoForUndoOperation() = 0;
    virtual void undoManagerWillUndoWithUserInfo(const QVariantMap& userInfo) = 0;
    virtual void undoManagerDidUndoWithUserInfo(const QVariantMap& userInfo) = 0;
};
