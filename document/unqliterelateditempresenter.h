#pragma once

#include <QUrl>

// Names the journal that the database keeps beside a project file of the older format. No
// file coordination exists on this system and the file is only ever read, so nothing is
// coordinated with it; the class keeps the names.
class UnQLiteRelatedItemPresenter
{
public:
    // The related item is the file's folder plus the prefix joined to the file's name,
    // followed by the suffix; either may be empty.
    UnQLiteRelatedItemPresenter(const QUrl& fileURL, const QString& prefix, const QString& suffix);

    QUrl primaryPresentedItemURL() const { return m_primaryPresentedItemURL; }
    QUrl presentedItemURL() const { return m_presentedItemURL; }

private:
    QUrl m_primaryPresentedItemURL;
    QUrl m_presentedItemURL;
};
