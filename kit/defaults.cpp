#include "kit/defaults.h"

Defaults& Defaults::shared()
{
    static Defaults defaults;
    return defaults;
}

// The file "Velmora.ini" in the user's configuration folder.
Defaults::Defaults()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"))
{}

void Defaults::registerDefaults(const QVariantMap& values)
{
    m_registered.insert(values);
}

QVariant Defaults::value(const QString& key) const
{
    if (m_settings.contains(key))
        return m_settings.value(key);
    return m_registered.value(key);
}

QVariantMap Defaults::dictionaryRepresentation() const
{
    QVariantMap values = m_registered;
    const QStringList storedKeys = m_settings.allKeys();
    for (const QString& key : storedKeys)
        values.insert(key, m_settings.value(key));
    return values;
}

bool Defaults::hasStoredValue(const QString& key) const
{
    return m_settings.contains(key);
}

// The INI format hands back every scalar as text, so the getters convert.
bool Defaults::boolValue(const QString& key) const
{
    return value(key).toBool();
}

qint64 Defaults::integerValue(const QString& key) const
{
    return value(key).toLongLong();
}

double Defaults::doubleValue(const QString& key) const
{
    return value(key).toDouble();
}

QString Defaults::stringValue(const QString& key) const
{
    return value(key).toString();
}

void Defaults::setValue(const QString& key, const QVariant& value)
{
    m_settings.setValue(key, value);
    Q_EMIT valueChanged(key);
}

void Defaults::removeValue(const QString& key)
{
    if (!m_settings.contains(key))
        return;
    m_settings.remove(key);
    Q_EMIT valueChanged(key);
}

void Defaults::sync()
{
    m_settings.sync();
}
