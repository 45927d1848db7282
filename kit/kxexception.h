#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A named failure such as "IllegalHexDigit", with its reason. Thrown only where a caller
// catches it; the non-throwing forms hand the same value back instead.
class KXException : public std::exception
{
public:
    KXException() = default;
    KXException(QString name, QString reason);

    const QString& name() const { return m_name; }
    const QString& reason() const { return m_reason; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_name;
    QString m_reason;
    QByteArray m_what;
};
