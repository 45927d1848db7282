#pragma once

#include "kit/kxdatetime.h"

#include <QString>
#include <QVariantMap>

// One item of the news feed.
class KXNewsFeedItem
{
public:
    KXNewsFeedItem() = default;
    // From an RSS item's child names (compared without regard to case) and values: "title",
    // "description", "link", "guid", and "pubDate" as a QDateTime instant, shown on the
    // user's wall clock. Other names are ignored.
    explicit KXNewsFeedItem(const QVariantMap& dictionary);
    // Whether a child's name is the name given, without regard to case.
    static bool isChildNamed(const QString& child, QStringView name)
    {
        return child.size() == name.size() && child.compare(name, Qt::CaseInsensitive) == 0;
    }

    const QString& guid() const { return m_guid; }
    // kx::nullDate when the item has no date it could be read from.
    KXDateTime date() const { return m_date; }
    const QString& title() const { return m_title; }
    const QString& desc() const { return m_desc; }
    // The address of the item's page.
    const QString& link() const { return m_link; }

private:
    QString m_guid;
    KXDateTime m_date = kx::nullDate;
    QString m_title;
    QString m_desc;
    QString m_link;
};
