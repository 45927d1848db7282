#pragma once

#include <QString>

// A private temporary folder that a send operation copies its files into. It goes with its
// last holder: the project holds it until its document closes, a mail task until it has
// ended, so a queued mail still finds its files after the document closed.
class SessionFolder
{
public:
    explicit SessionFolder(const QString& path)
        : m_path(path)
    {}
    // Removes the folder and everything in it.
    ~SessionFolder();
    SessionFolder(const SessionFolder&) = delete;
    SessionFolder& operator=(const SessionFolder&) = delete;

    const QString& path() const { return m_path; }

private:
    QString m_path;
};
