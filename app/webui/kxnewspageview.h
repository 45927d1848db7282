#pragma once

#include <QTextBrowser>

// Shows a news item's page or a bundled page. It runs no scripts, loads nothing but the
// application's own resources (no local files, nothing from the network), and hands a clicked
// link to the default browser only when it is an http or https address.
class KXNewsPageView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit KXNewsPageView(QWidget* parent = nullptr);

    static bool opensInBrowser(const QUrl& url);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void linkClicked(const QUrl& url);
};
