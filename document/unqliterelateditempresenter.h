#pragma once

#include <QUrl>

#include <functional>

// Names the journal that the database keeps beside a project file of the older format, so
// that opening the file can be coordinated with it. Nothing else on this system coordinates
// file access, so the coordination only runs the accessor.
class UnQLiteRelatedItemPresenter {
public:
    // The related item is the file's folder plus the prefix joined to the file's name,
    // followed by the suffix; either may be empty.
    UnQLiteRelatedItemPresenter(const QUrl& fileURL, const QString& prefix, const QString& suffix);

    QUrl primaryPresentedItemURL() const { return m_primaryPresentedItemURL; }
    QUrl presentedItemURL() const { return m_presentedItemURL; }

    // Runs the accessor with the related item's URL, as a coordinated write of it.
    void coordinateWriting(const std::function<void(const QUrl&)>& accessor) const;

private:
    QUrl m_primaryPresentedItemURL;
    QUrl m_presentedItemURL;
};
