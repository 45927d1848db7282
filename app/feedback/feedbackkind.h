#pragma once

#include <QString>

// What tells the three kinds of feedback apart in the menu, the popover and the task.
struct FeedbackKind
{
    // "LocalizeableStrings".
    QString menuTitleKey;
    // Named images.
    QString smileyImage;
    QString taskImage;
    // "VLFeedbackPopoverStrings".
    QString titleKey;
    QString descriptionKey;
    // A support request needs a reply address.
    bool requiresEmail = false;
};

namespace feedback {

// The kinds by their number, which the form sends plus 1.
enum Type : qint32 { Praise = 0, Criticism = 1, SupportRequest = 2 };
inline constexpr int typeCount = 3;

// The kind of type 0 to 2; null for any other.
const FeedbackKind* kind(qint32 type);

} // namespace feedback
