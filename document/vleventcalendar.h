#pragma once

#include <QMetaType>
#include <QString>

// The project's link to a calendar of the event store; with isAutoCal the calendar follows
// the project's name.
class VLEventCalendar
{
public:
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    bool isAutoCal() const { return m_isAutoCal; }
    void setIsAutoCal(bool isAutoCal) { m_isAutoCal = isAutoCal; }

private:
    QString m_identifier;
    bool m_isAutoCal = false;
};

Q_DECLARE_METATYPE(VLEventCalendar)
