#include "kit/strings.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QtDebug>

namespace {

using Table = QHash<QString, QString>;

Table loadTable(const QString& name)
{
    Table table;
    QFile file(QStringLiteral(":/strings/%1.json").arg(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "No strings table" << name;
        return table;
    }
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        table.insert(it.key(), it.value().toString());
    return table;
}

// Tables are read once; writers of files may look texts up from the saving thread.
const Table& table(const QString& name)
{
    static QMutex mutex;
    static QHash<QString, Table> tables;
    QMutexLocker locker(&mutex);
    auto it = tables.find(name);
    if (it == tables.end())
        it = tables.insert(name, loadTable(name));
    return *it;
}

} // namespace

QString Strings::text(const QString& tableName, const QString& key)
{
    return table(tableName).value(key, key);
}

bool Strings::contains(const QString& tableName, const QString& key)
{
    return table(tableName).contains(key);
}
