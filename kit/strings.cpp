/*
 * Looks up texts by table name and key in JSON resources, loading a table on first use and keeping
 * it until the language is set again. A text without an entry comes back as its key.
 */
#include "kit/strings.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QtDebug>

namespace {

using Table = QHash<QString, QString>;

struct Tables
{
    QMutex mutex;
    QString language;
    QHash<QString, Table> tables;
};

Tables& tables()
{
    static Tables instance;
    return instance;
}

Table loadTable(const QString& name, const QString& language)
{
    Table table;
    QFile file(QStringLiteral(":/strings/%1/%2.json").arg(language, name));
    // The fallback is for the whole table: a key absent from the language's own file is not sought
    // in the general one.
    if (language.isEmpty() || !file.exists())
        file.setFileName(QStringLiteral(":/strings/%1.json").arg(name));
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
Table table(const QString& name)
{
    Tables& all = tables();
    QMutexLocker locker(&all.mutex);
    auto it = all.tables.find(name);
    if (it == all.tables.end())
        it = all.tables.insert(name, loadTable(name, all.language));
    // Returned by value, so the caller can go on reading after the lock is released, even if
    // setLanguage() clears the tables meanwhile.
    return *it;
}

} // namespace

void Strings::setLanguage(const QString& code)
{
    Tables& all = tables();
    QMutexLocker locker(&all.mutex);
    // Only a plain code names a folder of tables.
    static const QRegularExpression plainCode(
        QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,4})*$"));
    // "pt-BR" is accepted; a code of another form selects the general tables.
    all.language = plainCode.match(code).hasMatch() ? code : QString();
    all.tables.clear();
}

QString Strings::text(const QString& tableName, const QString& key)
{
    return table(tableName).value(key, key);
}

bool Strings::contains(const QString& tableName, const QString& key)
{
    return table(tableName).contains(key);
}
