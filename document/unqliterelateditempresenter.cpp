/*
 * Builds the related item's URL once, at construction, as plain text: /a/b.x with prefix p and
 * suffix s becomes /a/pb.xs.
 */
#include "document/unqliterelateditempresenter.h"

#include <QFileInfo>

UnQLiteRelatedItemPresenter::UnQLiteRelatedItemPresenter(const QUrl& fileURL, const QString& prefix,
                                                         const QString& suffix)
    : m_primaryPresentedItemURL(fileURL)
{
    const QFileInfo file(fileURL.toLocalFile());
    m_presentedItemURL =
        QUrl::fromLocalFile(file.path() + u'/' + prefix + file.fileName() + suffix);
}
