#pragma once

#include "app/web/webdownload.h"
#include "kit/kxerror.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

// Asks the web service's update feed whether a newer Velmora exists: when the user asks and,
// while "KXDefaultAutomaticallyCheckForUpdates" is on, every hour and once at launch. It only
// tells what it found; it never downloads or runs anything.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    static const QString automaticChecksKey;
    static const QString feedPath;
    static constexpr std::chrono::seconds checkInterval{3600};

    // A newer version, as the feed names it.
    struct Update
    {
        QString version;
        QString title;
        // An http or https address; empty when the feed gave no such link.
        QUrl link;
    };
    struct Result
    {
        // The user asked for the check.
        bool userInitiated = false;
        // The newest version above this one, if there is one.
        std::optional<Update> update;
        // Why the check failed; null when it did not.
        KXError error;
    };

    // Starts the cycle of automatic checks when they are on.
    explicit UpdateChecker(WebDownload::Limits limits = {}, QObject* parent = nullptr);

    bool automaticallyChecksForUpdates() const;
    // A check nobody waits for; the launch starts one while automatic checks are on.
    void checkForUpdatesInBackground();
    // A check the user asked for: its result is always told. A check already running becomes
    // the user's.
    void checkForUpdates();
    // Follows the setting again: automatic checks every hour from now, or none.
    void resetUpdateCycle();
    bool isChecking() const { return m_download.isActive(); }
    const QTimer& cycleTimer() const { return m_cycle; }

    // The newest version above current among the feed's items, each read from its children
    // "version", "title" and "link" (names without regard to case).
    static std::optional<Update> newestUpdate(const QList<QVariantMap>& items,
                                              const QString& current);

Q_SIGNALS:
    void checkFinished(const UpdateChecker::Result& result);

private:
    void check(bool userInitiated);
    void downloadFinished(const QByteArray& body, const KXError& error);

    WebDownload m_download;
    QTimer m_cycle;
    bool m_userInitiated = false;
};
