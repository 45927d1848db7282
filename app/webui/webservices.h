#pragma once

#include "kit/notificationcenter.h"

#include <QObject>

#include <memory>

class KXNewsWindowController;
class UpdateAnnouncer;
class UpdateChecker;

// The application's clients of the web service: the news window with its feed, shown as soon
// as the feed brings new news, and the update checker with its announcements. Made with the
// main menu, which reaches them here.
class WebServices : public QObject
{
    Q_OBJECT

public:
    explicit WebServices(QObject* parent = nullptr);
    ~WebServices() override;

    KXNewsWindowController& news() const { return *m_news; }
    UpdateChecker& updates() const { return *m_updates; }

    // A background update check while automatic checks are on.
    void applicationDidFinishLaunching();
    // The news or update checkbox of the preferences changed.
    void userDefaultsDidChange();

private:
    std::unique_ptr<KXNewsWindowController> m_news;
    std::unique_ptr<UpdateChecker> m_updates;
    std::unique_ptr<UpdateAnnouncer> m_announcer;
    ObserverToken m_newNewsObserver;
};
