#pragma once

#include "app/web/updatechecker.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

// Tells the user what an update check found: a newer version with its title, whose page
// opens in the browser only when the user asks; and, for a check the user asked for, that
// Velmora is up to date or why the check failed. A background check that finds nothing new
// or fails says nothing.
class UpdateAnnouncer : public QObject
{
    Q_OBJECT

public:
    explicit UpdateAnnouncer(UpdateChecker& checker, QObject* parent = nullptr);

    // The message on screen, or null.
    QMessageBox* message() const { return m_message; }

private:
    void checkFinished(const UpdateChecker::Result& result);
    void show(QMessageBox* message);

    QPointer<QMessageBox> m_message;
};
