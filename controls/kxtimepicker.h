#pragma once

#include "controls/kxpickerlineedit.h"
#include "kit/notificationcenter.h"

// The field for a time of day or a duration, edited part by part like the date field but
// without a calendar. Its value is a date on today's date; minutes since midnight can be
// given and read instead. A fixed edit format ("HH:mm" of the agenda's durations) does not
// follow locale changes.
class KXTimePicker : public KXPickerLineEdit
{
    Q_OBJECT

public:
    explicit KXTimePicker(QWidget* parent = nullptr);

    using KXPickerLineEdit::setObjectValue;
    // Today 00:00 plus the minutes.
    void setObjectValue(qint64 minutesSinceMidnight);
    // Minutes since midnight of the value; -1 for no value.
    qint64 intValue() const;

    // The edit format in lower case, as the empty field shows it.
    QString editFormat() const { return m_editFormat.toLower(); }
    void setEditFormat(const QString& pattern);
    qint64 defaultTime() const { return m_defaultTime; }
    void setDefaultTime(qint64 minutes);
    bool hasFixedFormat() const { return m_hasFixedFormat; }
    void setHasFixedFormat(bool fixed) { m_hasFixedFormat = fixed; }

protected:
    QDateTime stepStartDate() const override;
    void insertNewline() override;

private:
    void currentLocaleDidChange();

    QString m_editFormat;
    qint64 m_defaultTime = 0;
    bool m_hasFixedFormat = false;
    ObserverToken m_localeObservation;
};
