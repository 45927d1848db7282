/*
 * Stores window states as JSON and reads them back with strict checks. Writing turns each
 * WindowState into an object through windowToJson and replaces the file in one step. Reading goes
 * the other way through windowFromJson, where a single bad value discards its whole entry but
 * leaves the other entries alone. The two directions differ in strictness: writing silently skips
 * view state values of a kind it does not know, while reading refuses them. Both share the key
 * constants, so a changed key makes entries in existing files unreadable.
 */
#include "app/windowstatestore.h"

#include "kit/processglobals.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <optional>

using namespace Qt::Literals::StringLiterals;

const QString WindowStateStore::viewStateKey = u"VLViewState"_s;

namespace {

const QString windowsKey = u"windows"_s;
const QString closedWindowsKey = u"closedWindows"_s;
const QString pathKey = u"path"_s;
const QString geometryKey = u"geometry"_s;
const QString maximizedKey = u"maximized"_s;

// QJsonValue has one number type, but its variant is a LongLong for whole numbers and a double for
// others. So 12 passes, while 1.5 and the string "12" give nullopt.
std::optional<qint64> integerFromJson(const QJsonValue& value)
{
    const QVariant number = value.toVariant();
    if (number.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return number.toLongLong();
}

// Declared ahead because maps and values call each other to read nested objects.
std::optional<QVariantMap> mapFromJson(const QJsonObject& object);

// The view state's kinds only: maps, strings, numbers, booleans and lists of integers.
std::optional<QVariant> variantFromJson(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    // Whole numbers come back as qint64 whatever type was saved: an int 3 or a double 2.0 is read
    // as a LongLong, 2.5 as a double.
    case QJsonValue::Double:
        return value.toVariant();
    case QJsonValue::String:
        return value.toString();
    // One element that is no integer rejects the whole array; an empty array gives an empty list.
    case QJsonValue::Array: {
        QList<qint64> indexes;
        const QJsonArray array = value.toArray();
        for (const QJsonValue& element : array) {
            const std::optional<qint64> index = integerFromJson(element);
            if (!index)
                return std::nullopt;
            indexes << *index;
        }
        return QVariant::fromValue(indexes);
    }
    case QJsonValue::Object: {
        const std::optional<QVariantMap> map = mapFromJson(value.toObject());
        return map ? std::optional<QVariant>(*map) : std::nullopt;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return std::nullopt;
}

// A value that cannot be read fails the whole map, and through nested maps the whole view state,
// so a window never gets half of its state.
std::optional<QVariantMap> mapFromJson(const QJsonObject& object)
{
    QVariantMap map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<QVariant> value = variantFromJson(it.value());
        if (!value)
            return std::nullopt;
        map.insert(it.key(), *value);
    }
    return map;
}

QJsonObject mapToJson(const QVariantMap& map);

// The counterpart of variantFromJson; nullopt tells mapToJson to leave the key out.
std::optional<QJsonValue> variantToJson(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QJsonValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QJsonValue(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return QJsonValue(value.toDouble());
    case QMetaType::QString:
        return QJsonValue(value.toString());
    case QMetaType::QVariantMap:
        return mapToJson(value.toMap());
    default:
        break;
    }
    // The type id of this list is registered at run time, so it cannot be a case label above.
    if (value.typeId() == qMetaTypeId<QList<qint64>>()) {
        QJsonArray indexes;
        for (qint64 index : value.value<QList<qint64>>())
            indexes.append(index);
        return indexes;
    }
    return std::nullopt;
}

QJsonObject mapToJson(const QVariantMap& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (const std::optional<QJsonValue> value = variantToJson(it.value()))
            object.insert(it.key(), *value);
    }
    return object;
}

// The order matters: boundsFromJson fills values by these indexes and windowToJson writes by them,
// so 2 is the width and 3 the height.
const QString boundsKeys[] = {u"x"_s, u"y"_s, u"width"_s, u"height"_s};
// Far beyond any screen, and safely inside int.
constexpr qint64 largestCoordinate = 1 << 24;

// Integers inside the coordinate range, with a width and height above 0.
std::optional<QRect> boundsFromJson(const QJsonObject& geometry)
{
    int values[4];
    for (int index = 0; index < 4; ++index) {
        const std::optional<qint64> value = integerFromJson(geometry.value(boundsKeys[index]));
        // The range is checked on the 64-bit value, before the cast to int could cut it. The limit
        // is 16777216, so 16777216 passes and 16777217 rejects the entry. A missing key fails in
        // integerFromJson.
        if (!value || *value < -largestCoordinate || *value > largestCoordinate)
            return std::nullopt;
        values[index] = static_cast<int>(*value);
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

std::optional<WindowState> windowFromJson(const QJsonValue& entry)
{
    // toObject gives an empty object for any other kind of value, so a malformed entry needs no
    // check of its own: its path is then undefined and fails below.
    const QJsonObject window = entry.toObject();
    const QJsonValue path = window.value(pathKey);
    const QJsonObject geometry = window.value(geometryKey).toObject();
    const QJsonValue maximized = geometry.value(maximizedKey);
    const QJsonValue viewState = window.value(WindowStateStore::viewStateKey);
    if (!path.isString() || path.toString().isEmpty() || !maximized.isBool() ||
        !viewState.isObject())
        return std::nullopt;
    const std::optional<QRect> bounds = boundsFromJson(geometry);
    const std::optional<QVariantMap> state = mapFromJson(viewState.toObject());
    if (!bounds || !state)
        return std::nullopt;
    return WindowState{path.toString(), *bounds, maximized.toBool(), *state};
}

QJsonObject windowToJson(const WindowState& window)
{
    const QRect& bounds = window.geometry;
    // Must write every key that windowFromJson requires, in the same kind, or the entry is dropped
    // at the next read.
    return {{pathKey, window.documentPath},
            {geometryKey, QJsonObject{{boundsKeys[0], bounds.x()},
                                      {boundsKeys[1], bounds.y()},
                                      {boundsKeys[2], bounds.width()},
                                      {boundsKeys[3], bounds.height()},
                                      {maximizedKey, window.maximized}}},
            {WindowStateStore::viewStateKey, mapToJson(window.viewState)}};
}

} // namespace

WindowStateStore::WindowStateStore(const QString& filePath)
    : m_filePath(filePath)
{}

QString WindowStateStore::defaultFilePath()
{
    return kx::applicationSupportDir() + u"/Window State.json"_s;
}

QList<WindowState> WindowStateStore::read() const
{
    return readEntries(windowsKey);
}

QList<WindowState> WindowStateStore::readClosed() const
{
    return readEntries(closedWindowsKey);
}

QList<WindowState> WindowStateStore::readEntries(const QString& key) const
{
    // The file is opened afresh for each list. A missing file, as on a first start, simply gives
    // no windows.
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Each step of this chain yields an empty value on failure: bytes that do not parse give an
    // empty object, and a missing key an empty array.
    const QJsonArray entries =
        QJsonDocument::fromJson(file.readAll()).object().value(key).toArray();
    QList<WindowState> windows;
    for (const QJsonValue& entry : entries) {
        if (std::optional<WindowState> window = windowFromJson(entry))
            windows << *window;
    }
    return windows;
}

bool WindowStateStore::write(const QList<WindowState>& windows,
                             const QList<WindowState>& closed) const
{
    const auto toJson = [](const QList<WindowState>& states) {
        QJsonArray entries;
        for (const WindowState& window : states)
            entries.append(windowToJson(window));
        return entries;
    };
    QJsonObject contents{{windowsKey, toJson(windows)}};
    // The key is left out when no closed windows are kept; readClosed then finds nothing and
    // returns an empty list.
    if (!closed.isEmpty())
        contents.insert(closedWindowsKey, toJson(closed));
    // QSaveFile writes to a temporary file and puts it in place of the old one in commit. If a
    // step before that fails, the chain stops and the previous file stays as it was.
    QSaveFile file(m_filePath);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(contents).toJson()) >= 0 &&
           file.commit();
}
