#pragma once

#include <QString>
#include <QUrl>

// An archive document: where it lies and the name the user sees for it.
class VLArchiveDocumentItem
{
public:
    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url) { m_url = url; }
    QString localizedName() const { return m_localizedName; }
    void setLocalizedName(const QString& name) { m_localizedName = name; }

private:
    QUrl m_url;
    QString m_localizedName;
};
