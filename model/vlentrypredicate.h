#pragma once

#include "model/vlpredicate.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class VLMeetingEntry;

// The values of one entry that lists of entries test, read once and kept typed: numbers and
// dates as integers (dates in milliseconds since 1970), the responsible as its uid, texts as
// they are and without their diacritics, each text read at its first use.
class VLEntryValues
{
public:
    enum Key {
        Uid,
        Type,
        State,
        Priority,
        StartDate,
        DueDate,
        ResponsibleUid,
        Title,
        Notes,
        ResponsibleName,
        MeetingNames,
    };
    static constexpr int numberKeyCount = ResponsibleUid + 1;
    static constexpr int keyCount = MeetingNames + 1;

    // The key of a key path; nothing for a path these values do not keep.
    static std::optional<Key> keyNamed(const QString& keyPath);
    static bool isText(Key key) { return key >= Title; }
    static bool isDate(Key key) { return key == StartDate || key == DueDate; }

    explicit VLEntryValues(std::shared_ptr<const VLMeetingEntry> entry);

    const VLMeetingEntry& entry() const { return *m_entry; }
    // False for a missing date or responsible.
    bool hasNumber(Key key) const { return m_hasNumber[key]; }
    qint64 number(Key key) const { return m_numbers[key]; }
    // The text folded for the comparison options: without diacritics when they ask for it.
    const QString& text(Key key, int options) const;

private:
    static constexpr int textKeyCount = keyCount - numberKeyCount;

    std::shared_ptr<const VLMeetingEntry> m_entry;
    std::array<qint64, numberKeyCount> m_numbers{};
    std::array<bool, numberKeyCount> m_hasNumber{};
    mutable std::array<std::optional<QString>, textKeyCount> m_texts;
    mutable std::array<std::optional<QString>, textKeyCount> m_foldedTexts;
};

// A predicate over entries made ready once for many entries' kept values: keys resolved,
// constants converted and folded, constant branches cut. What the kept values cannot answer is
// asked of the entry itself, with the same result. A comparison naming a key that entries
// lack is false.
class VLEntryPredicate
{
public:
    explicit VLEntryPredicate(const VLPredicate& predicate);
    ~VLEntryPredicate();
    VLEntryPredicate(VLEntryPredicate&&) noexcept;
    VLEntryPredicate& operator=(VLEntryPredicate&&) noexcept;

    const VLPredicate& predicate() const { return m_predicate; }
    bool matches(const VLEntryValues& values) const;

private:
    struct Node;

    VLPredicate m_predicate;
    std::unique_ptr<Node> m_root;
};
