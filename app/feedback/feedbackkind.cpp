/*
 * Looks up the texts, images and reply address rule of a feedback kind in a fixed table, whose
 * order must match feedback::Type.
 */
#include "app/feedback/feedbackkind.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace feedback {

const FeedbackKind* kind(qint32 type)
{
    static const std::array<FeedbackKind, typeCount> kinds{{
        {u"TellUsWhatYouLike"_s, u"VLSmileyHappyTemplate"_s, u"VLActivityFeedbackHappy"_s,
         u"HappyTitle"_s, u"Description"_s, false},
        {u"TellUsWhatCanBeBetter"_s, u"VLSmileySadTemplate"_s, u"VLActivityFeedbackSad"_s,
         u"SadTitle"_s, u"Description"_s, false},
        {u"SupportRequest"_s, u"VLSmileySupportTemplate"_s, u"VLActivityFeedbackSupport"_s,
         u"SupportTitle"_s, u"SupportDescription"_s, true},
    }};
    // Both bounds are checked before indexing: -1 and 3 give null, 2 the last entry.
    return type >= 0 && type < typeCount ? &kinds[std::size_t(type)] : nullptr;
}

} // namespace feedback
