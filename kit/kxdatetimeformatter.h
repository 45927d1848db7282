#pragma once

#include "kit/kxdatetime.h"

#include <QString>
#include <QVariantMap>

#include <array>

// An older masked editor over KXDateTime values: the field always shows the whole mask
// ("dd.mm.yyyy hh:mm"), each edit is one typed character that overwrites the position under
// the caret, and the caret steps over the separators. Patterns are the kit's own %-patterns.
class KXDateTimeFormatter
{
public:
    // Date parts, coded as the mask layout counts them.
    enum DatePart { Day = 0, Month = 1, Year = 2 };

    struct Range
    {
        qsizetype location = 0;
        qsizetype length = 0;
        bool operator==(const Range&) const = default;
    };
    struct EditResult
    {
        QString text;
        Range selection;
        bool beeped = false;
    };
    struct ParseResult
    {
        bool ok = false;
        KXDateTime value = kx::nullDate;
        QString errorDescription;
    };

    // The pattern serves editing and display; a null table means the process-wide one.
    explicit KXDateTimeFormatter(const QString& dateFormat, const QVariantMap* table = nullptr);

    void updateEditMask();

    QString stringForDate(KXDateTime value);
    // The mask for no value (the default time's text when one is set).
    QString editingStringForDate(KXDateTime value);
    ParseResult objectValueForString(QStringView text) const;
    // One typed character (empty for a deletion) at the previous caret; backwardDeletion says
    // that the edit came from the delete key.
    EditResult isPartialStringValid(const QString& proposed, const QString& original,
                                    Range originalSelection, bool backwardDeletion);

    Range selectionRangeForProposedRange(Range proposed) const;
    Range selectionRangeForDatePart(DatePart part) const;
    DatePart firstDatePart() const;
    DatePart datePartGreaterThanDatePart(DatePart part) const;
    DatePart datePartLessThanDatePart(DatePart part) const;
    DatePart datePartForSelectedRange(Range range) const;

    QString editingFormat() const { return m_editingFormat; }
    void setEditingFormat(const QString& pattern);
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& pattern) { m_displayFormat = pattern; }
    KXDateTime defaultTime() const { return m_defaultTime; }
    void setDefaultTime(KXDateTime value) { m_defaultTime = value; }
    bool changed() const { return m_changed; }
    QString editMask() const { return m_editMask; }
    qsizetype validLength() const { return m_validLength; }
    const std::array<qsizetype, 5>& separatorPositions() const { return m_separatorPos; }

private:
    const QVariantMap& table() const;
    bool isSeparatorPosition(qsizetype position) const;
    qsizetype stepOverSeparators(qsizetype position, int direction) const;
    qsizetype amPmStart() const { return m_separatorPos[4] + 1; }
    EditResult typeAmPm(QChar typed, const QString& original, qsizetype caret) const;

    const QVariantMap* m_table;
    KXDateTime m_curDate = kx::nullDate;
    bool m_hasFormatTime = false;
    bool m_12Hour = false;
    bool m_changed = false;
    qsizetype m_validLength = 0;
    std::array<qsizetype, 5> m_separatorPos{};
    KXDateTime m_defaultTime = kx::nullDate;
    int m_dateOrder = 1;
    QString m_dateSeparator;
    QString m_timeSeparator;
    QString m_amDesignation;
    QString m_pmDesignation;
    QString m_editMask;
    QString m_editingFormat;
    QString m_displayFormat;
};
