/*
 * Displays pages while limiting what they can load and open: resource requests pass through
 * loadResource(), clicks through linkClicked().
 */
#include "app/webui/kxnewspageview.h"

#include "controls/kithooks.h"

using namespace Qt::Literals::StringLiterals;

KXNewsPageView::KXNewsPageView(QWidget* parent)
    : QTextBrowser(parent)
{
    // Otherwise the browser would navigate to a clicked link itself; anchorClicked is still
    // emitted.
    setOpenLinks(false);
    document()->setDocumentMargin(16);
    connect(this, &QTextBrowser::anchorClicked, this, &KXNewsPageView::linkClicked);
}

bool KXNewsPageView::opensInBrowser(const QUrl& url)
{
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") &&
           !url.host().isEmpty();
}

QVariant KXNewsPageView::loadResource(int type, const QUrl& name)
{
    // Resolving first lets a bundled page use relative names: "a.png" in "qrc:/pages/NoNews.html"
    // becomes "qrc:/pages/a.png".
    const QUrl resolved = source().resolved(name);
    if (resolved.scheme() == u"qrc")
        return QTextBrowser::loadResource(type, resolved);
    // Empty, not null: for a null answer the document would read local files itself.
    return QByteArray();
}

void KXNewsPageView::linkClicked(const QUrl& url)
{
    if (opensInBrowser(url))
        kx::openUrl(url);
}
