#pragma once

#include "model/vlpredicate.h"
#include "model/vltextpattern.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class VLMeetingEntry;

// The values of one entry that lists of entries test, read once and kept typed: numbers and
// dates as integers (dates in milliseconds since 1970), the responsible as its uid, texts as
// they are, and the values of the other keys that the conditions to test name. Read on the
// entry's thread, they are tested without the entry, so on any one thread at a time; there each
// text is folded for the comparison options at its first use, once for every condition that
// compares it so.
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

    // otherKeyPaths: the keys the conditions to test read besides these
    // (VLEntryPredicate::otherKeyPaths()).
    explicit VLEntryValues(const VLMeetingEntry& entry, const QStringList& otherKeyPaths = {});

    // False for a missing date or responsible.
    bool hasNumber(Key key) const { return m_hasNumber[key]; }
    qint64 number(Key key) const { return m_numbers[key]; }
    // The text folded for the comparison options: without diacritics when they ask for it.
    const QString& text(Key key, int options) const;
    // The text folded for the options, then by caseFoldedText(), as patterns that ignore case
    // compare it (VLTextPattern::comparesCaseFolded()).
    const QString& caseFoldedText(Key key, int options) const;
    // The value of one of the other key paths read; null for any other.
    const QVariant& value(const QString& keyPath) const;
    // The work a test of these values, or of the entry, may take, which grows with the texts
    // (VLMatchBudget::workForTexts()).
    qint64 testWork() const { return m_testWork; }
    static qint64 testWorkOf(const VLMeetingEntry& entry);
    // Whether both read the same values.
    bool operator==(const VLEntryValues& other) const;

private:
    static constexpr int textKeyCount = keyCount - numberKeyCount;
    // The folded forms kept of each text: without diacritics, folded for case, and both.
    static constexpr int foldingCount = 3;

    std::array<qint64, numberKeyCount> m_numbers{};
    std::array<bool, numberKeyCount> m_hasNumber{};
    std::array<QString, textKeyCount> m_texts;
    qint64 m_testWork = 0;
    QList<std::pair<QString, QVariant>> m_otherValues;
    mutable std::array<std::array<std::optional<QString>, foldingCount>, textKeyCount> m_folded;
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
    // The key paths of conditions that the kept values cannot answer, which the values to test
    // must read too.
    const QStringList& otherKeyPaths() const { return m_otherKeyPaths; }
    // Within the thread's VLMatchBudget, which the test may leave undecided.
    bool matches(const VLEntryValues& values) const;

private:
    struct Node;

    VLPredicate m_predicate;
    std::unique_ptr<Node> m_root;
    QStringList m_otherKeyPaths;
};
