/*
 * Builds the news window controller, the update checker and its announcer, and passes application
 * events on to them. Members are made in declaration order, so the checker exists before the
 * announcer takes a reference to it.
 */
#include "app/webui/webservices.h"

#include "app/web/updatechecker.h"
#include "app/webui/kxnewswindowcontroller.h"
#include "app/webui/updateannouncer.h"

WebServices::WebServices(QObject* parent)
    : QObject(parent)
    , m_news(std::make_unique<KXNewsWindowController>())
    , m_updates(std::make_unique<UpdateChecker>())
    , m_announcer(std::make_unique<UpdateAnnouncer>(*m_updates))
    , m_newNewsObserver(NotificationCenter::defaultCenter().addObserver(
          KXNewsFeed::newNewsAvailableNotification, &m_news->newsfeed(),
          [this](const Notification&) { m_news->showWindow(); }))
{}

// Defined here because the unique_ptr members need the complete types to delete them.
WebServices::~WebServices() = default;

void WebServices::applicationDidFinishLaunching()
{
    if (m_updates->automaticallyChecksForUpdates())
        m_updates->checkForUpdatesInBackground();
}

void WebServices::userDefaultsDidChange()
{
    m_news->userDefaultsDidChange();
    m_updates->resetUpdateCycle();
}
