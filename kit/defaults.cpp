/*
 * Reads look first at a snapshot pointer kept per thread, and only without one at QSettings and
 * then at the registered table. SnapshotReads sets that pointer for its lifetime, and the methods
 * that change something assert that it is null. The typed getters all go through value(), so they
 * share this order.
 */
#include "kit/defaults.h"

#include <utility>

namespace {

// The snapshot that this thread's reads answer from; null where they read the settings.
thread_local const Defaults::Snapshot* t_snapshot = nullptr;

} // namespace

// Members are initialised in the order of their declaration, so m_snapshot is filled before its
// address is put in t_snapshot; m_outer keeps the pointer found there.
Defaults::SnapshotReads::SnapshotReads(Snapshot snapshot)
    : m_snapshot(std::move(snapshot))
    , m_outer(std::exchange(t_snapshot, &m_snapshot))
{}

Defaults::SnapshotReads::~SnapshotReads()
{
    // Putting the outer pointer back lets instances nest, provided they are destroyed in reverse
    // order on the thread that made them.
    t_snapshot = m_outer;
}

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
    Q_ASSERT(!t_snapshot);
    m_registered.insert(values);
}

QVariantMap Defaults::registeredDefaults() const
{
    return t_snapshot ? t_snapshot->registered : m_registered;
}

Defaults::Snapshot Defaults::snapshot() const
{
    if (t_snapshot)
        return *t_snapshot;
    Snapshot snapshot{m_registered, {}};
    const QStringList storedKeys = m_settings.allKeys();
    for (const QString& key : storedKeys)
        snapshot.stored.insert(key, m_settings.value(key));
    return snapshot;
}

QVariant Defaults::value(const QString& key) const
{
    if (t_snapshot) {
        const auto stored = t_snapshot->stored.constFind(key);
        return stored != t_snapshot->stored.cend() ? *stored : t_snapshot->registered.value(key);
    }
    // The key's presence decides, not its value, so a stored empty text still hides the registered
    // one.
    if (m_settings.contains(key))
        return m_settings.value(key);
    return m_registered.value(key);
}

QVariantMap Defaults::dictionaryRepresentation() const
{
    Snapshot values = snapshot();
    // Inserting a map overwrites equal keys: registered a=1, b=2 with stored b=3 gives a=1, b=3.
    values.registered.insert(values.stored);
    return values.registered;
}

bool Defaults::hasStoredValue(const QString& key) const
{
    return t_snapshot ? t_snapshot->stored.contains(key) : m_settings.contains(key);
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
    Q_ASSERT(!t_snapshot);
    m_settings.setValue(key, value);
    Q_EMIT valueChanged(key);
}

void Defaults::removeValue(const QString& key)
{
    Q_ASSERT(!t_snapshot);
    // A key that is only registered counts as missing here: it keeps its value and no signal is
    // emitted.
    if (!m_settings.contains(key))
        return;
    m_settings.remove(key);
    Q_EMIT valueChanged(key);
}

void Defaults::sync()
{
    Q_ASSERT(!t_snapshot);
    m_settings.sync();
}
