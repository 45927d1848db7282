/*
 * Fills a news item from a map by matching each entry's name to a field; a field with no matching
 * entry keeps its default.
 */
#include "app/web/kxnewsfeeditem.h"

#include "kit/kxclock.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

KXNewsFeedItem::KXNewsFeedItem(const QVariantMap& dictionary)
{
    // Entries come in key order, so of "Title" and "title" the second comes later and wins.
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        const QString& key = it.key();
        const auto is = [&key](QStringView name) {
            return isChildNamed(key, name);
        };
        if (is(u"title"))
            m_title = it.value().toString();
        else if (is(u"description"))
            m_desc = it.value().toString();
        else if (is(u"link"))
            m_link = it.value().toString();
        else if (is(u"guid"))
            m_guid = it.value().toString();
        else if (is(u"pubDate"))
            m_date =
                kx::KXDateTimeFromDate(kx::Clock::wallClockFromInstant(it.value().toDateTime()));
    }
}
