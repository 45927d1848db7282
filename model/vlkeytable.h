#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <initializer_list>

// The key-value access of one record class: each key names a getter and, for stored keys, a
// setter. An unknown key, or setting a derived key, is a programming error.
template <class Record> class VLKeyTable
{
public:
    using Getter = QVariant (*)(const Record&);
    using Setter = void (*)(Record&, const QVariant&);

    struct Key
    {
        QString name;
        Getter get;
        Setter set = nullptr;
    };

    VLKeyTable(std::initializer_list<Key> keys)
    {
        for (const Key& key : keys)
            m_keys.insert(key.name, key);
    }

    bool contains(const QString& key) const { return m_keys.contains(key); }

    QVariant value(const Record& record, const QString& key) const
    {
        const auto it = m_keys.constFind(key);
        Q_ASSERT_X(it != m_keys.cend(), "VLKeyTable::value", qPrintable(key));
        return it != m_keys.cend() ? it->get(record) : QVariant();
    }

    void setValue(Record& record, const QVariant& value, const QString& key) const
    {
        const auto it = m_keys.constFind(key);
        Q_ASSERT_X(it != m_keys.cend() && it->set, "VLKeyTable::setValue", qPrintable(key));
        if (it != m_keys.cend() && it->set)
            it->set(record, value);
    }

private:
    QHash<QString, Key> m_keys;
};
