#pragma once

#include <QObject>
#include <QSettings>
#include <QVariantMap>

// The per-user defaults: a value stored by the user wins, else the registered one.
// Stored values live in QSettings; the registered table lives only in memory. Both belong to
// the window's thread; a worker reads the defaults through a SnapshotReads.
class Defaults : public QObject
{
    Q_OBJECT

public:
    // The registered and the stored values as they are at one moment.
    struct Snapshot
    {
        QVariantMap registered;
        QVariantMap stored;
    };

    // While one lives, the reads of the thread that made it answer from the snapshot and touch
    // neither the settings nor the registered table, which the window's thread may change
    // meanwhile. Such a thread writes no defaults.
    class SnapshotReads
    {
    public:
        explicit SnapshotReads(Snapshot snapshot);
        ~SnapshotReads();
        SnapshotReads(const SnapshotReads&) = delete;
        SnapshotReads& operator=(const SnapshotReads&) = delete;

    private:
        Snapshot m_snapshot;
        const Snapshot* m_outer;
    };

    static Defaults& shared();

    // Adds the given keys to the registered table, replacing earlier registrations.
    void registerDefaults(const QVariantMap& values);
    QVariantMap registeredDefaults() const;
    // Taken on the window's thread, for a worker's SnapshotReads.
    Snapshot snapshot() const;
    // Every registered and every stored key with its value; a stored value wins.
    QVariantMap dictionaryRepresentation() const;

    // The stored value, else the registered one, else a null QVariant.
    QVariant value(const QString& key) const;
    bool hasStoredValue(const QString& key) const;

    bool boolValue(const QString& key) const;
    qint64 integerValue(const QString& key) const;
    double doubleValue(const QString& key) const;
    QString stringValue(const QString& key) const;

    void setValue(const QString& key, const QVariant& value);
    void removeValue(const QString& key);
    void sync();

Q_SIGNALS:
    // Emitted after a stored value was set or removed.
    void valueChanged(const QString& key);

private:
    Defaults();

    QSettings m_settings;
    QVariantMap m_registered;
};
