/*
 * Chooses the text a user sees for a failure, working from the most specific entry in the user
 * information down to a generic one.
 */
#include "kit/kxerror.h"

#include "kit/strings.h"

using namespace Qt::Literals::StringLiterals;

const QString KXError::localizedDescriptionKey = u"LocalizedDescription"_s;
const QString KXError::localizedFailureReasonKey = u"LocalizedFailureReason"_s;

KXError::KXError(QString domain, int code, QVariantMap userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_userInfo(std::move(userInfo))
{}

QString KXError::localizedDescription() const
{
    // A missing key gives an invalid QVariant, whose toString() is empty, so an absent and an
    // empty description both fall through to the generic texts.
    const QString description = m_userInfo.value(localizedDescriptionKey).toString();
    if (!description.isEmpty())
        return description;
    const QString table = u"LocalizeableStrings"_s;
    const QString reason = localizedFailureReason();
    if (!reason.isEmpty())
        return Strings::text(table, u"KXErrorOperationFailedWithReason"_s).arg(reason);
    return Strings::text(table, u"KXErrorOperationFailed"_s).arg(m_domain).arg(m_code);
}

QString KXError::localizedFailureReason() const
{
    return m_userInfo.value(localizedFailureReasonKey).toString();
}

void KXError::report(KXError* out, KXError error)
{
    if (out)
        *out = std::move(error);
}
