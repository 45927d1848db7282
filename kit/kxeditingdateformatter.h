#pragma once

#include "kit/fieldsymboldateformat.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

// The part-wise editor behind the date and time fields: the caret sits in one part of the text
// (day, month, year, hour, minute, AM/PM), digits overwrite that part from the right, and a
// pause of 0.8 seconds ends a typing run. It formats and parses with a field-symbol editing
// pattern and shows a placeholder for an empty value. Widgets feed it their edits and apply
// what it answers; rejected keystrokes beep through the kit's hook.
class KXEditingDateFormatter : public QObject
{
    Q_OBJECT

public:
    struct Range
    {
        qsizetype location = 0;
        qsizetype length = 0;
        bool operator==(const Range&) const = default;
    };

    // What the field does with a proposed edit.
    enum class Edit {
        Accept,  // take the proposed text and selection as they are
        Replace, // take the result's text and selection instead
        Refuse,  // keep the previous text (the beep has sounded)
    };
    struct EditResult
    {
        Edit edit = Edit::Accept;
        QString text;
        Range selection;
        QString errorDescription;
    };

    // An empty text and the placeholder stand for no value, which is not a parse failure.
    enum class ValueState { Value, Empty, Invalid };
    struct ObjectValue
    {
        ValueState state = ValueState::Empty;
        QDateTime date;
    };

    // Date and time styles of the displayed text.
    enum Style { NoStyle = 0, ShortStyle = 1 };

    static constexpr int typingPauseMilliseconds = 800;

    QString placeHolderString() const { return m_placeHolderString; }
    void setPlaceHolderString(const QString& placeholder) { m_placeHolderString = placeholder; }
    QString editingFormat() const { return m_editFormatter.pattern(); }
    void setEditingFormat(const QString& pattern);
    // The pieces of the editing pattern between separators ("dd", "MM", "yyyy", "HH", "mm").
    const QStringList& dateParts() const { return m_dateParts; }
    // The date that typing into an empty field starts from.
    QDateTime defaultDate() const { return m_defaultDate; }
    void setDefaultDate(const QDateTime& date);
    QLocale locale() const { return m_locale; }
    void setLocale(const QLocale& locale);
    int dateStyle() const { return m_dateStyle; }
    void setDateStyle(int style) { m_dateStyle = style; }
    int timeStyle() const { return m_timeStyle; }
    void setTimeStyle(int style) { m_timeStyle = style; }

    // The text shown while not editing, in the locale's short forms; "" for no date.
    QString stringForObjectValue(const QDateTime& date) const;
    // The placeholder for no date.
    QString editingStringForObjectValue(const QDateTime& date) const;
    ObjectValue objectValueForString(QStringView text) const;
    // The editing pattern's parse, whatever the placeholder; invalid when it fails.
    QDateTime dateFromString(QStringView text) const;

    // The part-wise editing of one proposed change of the previous text and selection.
    EditResult isPartialStringValid(const QString& proposed, Range proposedSelection,
                                    const QString& original, Range originalSelection);
    // Ends the typing run.
    void onTypingTimer();
    bool isInTyping() const { return m_inTyping; }
    int typingIndex() const { return m_typingIndex; }

    // The pieces of a pattern between separators; empty runs are no parts.
    static QStringList datePartsOfPattern(QStringView pattern);
    // The part holding a caret location (a caret before a part's separator belongs to that
    // part) and, through index, the number of separators before it.
    static Range datePartRangeForLocation(qsizetype location, qsizetype* index, QStringView text);
    // The part with an index; an index past the last part gives the last part.
    static Range dateRangePartForPartIndex(qsizetype index, QStringView text);

protected:
    KXEditingDateFormatter(bool lenient, const QString& editingFormat, QObject* parent);
    // What a typing run starts with before the typed digits.
    virtual QString runStartForPart(const QString& patternPart) const;

private:
    QString amPmPartText(const QString& oldPart, const QString& typed) const;
    EditResult refuse(const QString& original, Range originalSelection, const QString& error) const;

    QString m_placeHolderString;
    QStringList m_dateParts;
    FieldSymbolDateFormat m_editFormatter;
    QTimer m_typingTimer;
    bool m_inTyping = false;
    int m_typingIndex = -1;
    QDateTime m_defaultDate;
    QLocale m_locale;
    int m_dateStyle = ShortStyle;
    int m_timeStyle = ShortStyle;
};
