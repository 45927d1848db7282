/*
 * Sets the URL and its icon together in setUrl, which the constructor also uses, so the icon
 * matches the URL's suffix.
 */
#include "app/feedbackui/vlfeedbackattachmentitem.h"

#include "kit/kxfileicons.h"

#include <QFileInfo>

VLFeedbackAttachmentItem::VLFeedbackAttachmentItem(const QUrl& url)
{
    setUrl(url);
}

void VLFeedbackAttachmentItem::setUrl(const QUrl& url)
{
    m_url = url;
    m_icon = url.isEmpty() ? QImage() : kx::imageForFileType(QFileInfo(url.path()).suffix());
}

QString VLFeedbackAttachmentItem::tokenTitle() const
{
    return m_url.fileName();
}
