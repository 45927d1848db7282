#pragma once

#include "controls/rwtokenitem.h"

#include <QImage>
#include <QUrl>

// A file attached to feedback, shown as a token of its name and file type's icon.
class VLFeedbackAttachmentItem : public RWTokenItemRepresentedObject
{
public:
    explicit VLFeedbackAttachmentItem(const QUrl& url = {});

    QUrl url() const { return m_url; }
    // Also takes the icon of the file's type; none without a URL.
    void setUrl(const QUrl& url);
    QImage icon() const { return m_icon; }

    // The file's name.
    QString tokenTitle() const override;
    QImage tokenImage() const override { return m_icon; }

private:
    QUrl m_url;
    QImage m_icon;
};
