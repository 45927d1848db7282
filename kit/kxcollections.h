#pragma once

#include <QList>

#include <algorithm>
#include <functional>
#include <optional>

// Helpers on lists and maps that Qt's containers lack: search by value in a map, the
// insertion point in a sorted list, and moving or picking elements by a set of indexes.
namespace kx {

// The first key (in the map's order) whose value equals value; nothing when none does.
template <typename Map>
std::optional<typename Map::key_type> containsObject(const Map& map,
                                                     const typename Map::mapped_type& value)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value() == value)
            return it.key();
    }
    return std::nullopt;
}

// The index of object in a list sorted by less; when absent, the bitwise complement of the
// index where it would be inserted (~count past the end, -1 for an empty list).
template <typename T, typename Less = std::less<>>
qsizetype binarySearch(const QList<T>& list, const T& object, Less less = {})
{
    const auto found = std::lower_bound(list.cbegin(), list.cend(), object, less);
    const qsizetype index = found - list.cbegin();
    if (found != list.cend() && !less(object, *found))
        return index;
    return ~index;
}

// The indexes in ascending order without repeats, those outside the list left out.
template <typename T> QList<qsizetype> validIndexes(const QList<T>& list, QList<qsizetype> indexes)
{
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    indexes.removeIf([&list](qsizetype index) { return index < 0 || index >= list.size(); });
    return indexes;
}

// The elements at the indexes, in ascending index order; indexes beyond the list are skipped.
template <typename T>
QList<T> subArrayWithObjectsAtIndexes(const QList<T>& list, const QList<qsizetype>& indexes)
{
    QList<T> result;
    for (qsizetype index : validIndexes(list, indexes))
        result.append(list.at(index));
    return result;
}

// Inserts the other list's elements in their order, the first at index.
template <typename T>
void insertObjectsFromArrayAtIndex(QList<T>& list, const QList<T>& objects, qsizetype index)
{
    Q_ASSERT(index >= 0 && index <= list.size());
    list.insert(index, objects.size(), T());
    std::copy(objects.cbegin(), objects.cend(), list.begin() + index);
}

// Takes the elements at the indexes out and inserts them as one block at target, which
// counts in the list before the move (so it is reduced by the moved indexes below it).
template <typename T>
void moveObjectsAtIndexesToIndex(QList<T>& list, const QList<qsizetype>& indexes, qsizetype target)
{
    Q_ASSERT(target >= 0 && target <= list.size());
    const QList<qsizetype> moved = validIndexes(list, indexes);
    const QList<T> block = subArrayWithObjectsAtIndexes(list, moved);
    for (auto index = moved.crbegin(); index != moved.crend(); ++index)
        list.removeAt(*index);
    const auto below = std::count_if(moved.cbegin(), moved.cend(),
                                     [target](qsizetype index) { return index < target; });
    insertObjectsFromArrayAtIndex(list, block, target - below);
}

} // namespace kx
