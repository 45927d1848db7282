#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// One rule of a list's order: a key of the listed records and a direction. The texts of
// "title" and "responsibleName" compare localised and case-insensitively, every other key
// in the natural order of its values.
class VLSortDescriptor
{
public:
    VLSortDescriptor(const QString& key, bool ascending);

    QString key() const { return m_key; }
    bool ascending() const { return m_ascending; }
    bool comparesLocalized() const { return m_localized; }

    // Negative, 0 or positive in the rule's direction; a null value comes first.
    int compare(const QVariant& left, const QVariant& right) const;
    template <class Record> int compareRecords(const Record& left, const Record& right) const
    {
        return compare(left.valueForKey(m_key), right.valueForKey(m_key));
    }

    bool operator==(const VLSortDescriptor& other) const = default;

private:
    QString m_key;
    bool m_ascending;
    bool m_localized;
};

// The two sort keys of an entries list with their directions, and the rules they make.
struct VLEntriesSortKeys
{
    QString key;
    bool ascending = true;
    QString key2;
    bool ascending2 = false;

    // A second key that is null, "-" or empty means none.
    bool hasSecondKey() const;
    VLSortDescriptor descriptor() const { return {key, ascending}; }
    std::optional<VLSortDescriptor> descriptor2() const;
    QList<VLSortDescriptor> descriptors() const;
    // Takes the first two rules; one rule clears the second key and makes its direction
    // ascending. A null or empty list is ignored.
    void setDescriptors(const QList<VLSortDescriptor>& descriptors);
};

namespace vl {
// A null value or an invalid date: what a record holds for "none".
bool isNullValue(const QVariant& value);
// A flag or a number of any kind, which the natural order compares with one another.
bool isNumber(const QVariant& value);
// The natural order of two values of the same kind (numbers, texts, dates, flags);
// nothing when they cannot be compared.
std::optional<int> naturalOrder(const QVariant& left, const QVariant& right);
} // namespace vl
