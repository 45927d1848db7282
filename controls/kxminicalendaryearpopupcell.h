#pragma once

#include <QDateTime>
#include <QMenu>
#include <QObject>
#include <QPointer>

class QPainter;
class QWidget;

// The title of the month calendar: the shown month as "year month name", with a small
// up-down arrow at its right end and a menu of the eleven years around the current one.
// Choosing a year makes day 1 of the shown month in that year the object value and triggers
// the action.
class KXMiniCalendarYearPopUpCell : public QObject
{
    Q_OBJECT

public:
    explicit KXMiniCalendarYearPopUpCell(QObject* parent = nullptr);

    QDateTime objectValue() const { return m_objectValue; }
    // An invalid date takes the current year from now.
    void setObjectValue(const QDateTime& date);
    qint64 currentYear() const { return m_currentYear; }
    void setCurrentYear(qint64 year);
    QString stringValue() const;
    QMenu* yearMenu() { return &m_popUpMenu; }
    void buildYearMenu();

    void setFont(const QFont& font) { m_font = font; }
    void drawWithFrame(QPainter& painter, const QRect& frame, bool enabled) const;
    // Opens the year menu below the title of the view; true when it opened.
    bool trackMouse(const QPoint& position, const QRect& frame, QWidget* view);

signals:
    void action();

private:
    void didSelectYear(int year);

    qint64 m_currentYear = 0;
    QMenu m_popUpMenu;
    QDateTime m_objectValue;
    QFont m_font;
};
