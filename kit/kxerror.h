#pragma once

#include <QString>
#include <QVariantMap>

// A failure as the caller sees it: a domain, a code and user information, handed back
// through an out-parameter beside a false or null result. Shared by every subsystem.
class KXError
{
public:
    // User-information keys with texts for the user.
    static const QString localizedDescriptionKey;
    static const QString localizedFailureReasonKey;

    KXError() = default;
    KXError(QString domain, int code, QVariantMap userInfo = {});

    // An error made by the default constructor stands for "no error".
    bool isNull() const { return m_domain.isEmpty(); }

    const QString& domain() const { return m_domain; }
    int code() const { return m_code; }
    const QVariantMap& userInfo() const { return m_userInfo; }

    // The description from the user information; without one, a generic text naming the
    // failure reason when there is one, else the domain and the code.
    QString localizedDescription() const;
    QString localizedFailureReason() const;

    // Stores the error in the out-parameter when the caller asked for it.
    static void report(KXError* out, KXError error);

private:
    QString m_domain;
    int m_code = 0;
    QVariantMap m_userInfo;
};
