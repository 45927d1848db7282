#include "app/shellmessages.h"

#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/strings.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

namespace shell {

const QString errorDomain = u"VelmoraShellErrorDomain"_s;

QString text(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

void presentMessage(MessageCode code, const QString& description, const QString& reason)
{
    QVariantMap userInfo{{KXError::localizedDescriptionKey, description}};
    if (!reason.isEmpty())
        userInfo.insert(KXError::localizedFailureReasonKey, reason);
    kx::presentError(KXError(errorDomain, code, userInfo));
}

void installErrorAlert()
{
    kx::setErrorPresenter([](const KXError& error) {
        QMessageBox alert(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                          error.localizedDescription(), QMessageBox::Ok,
                          QApplication::activeWindow());
        // Without a description of its own, the description names the reason already.
        if (error.userInfo().contains(KXError::localizedDescriptionKey))
            alert.setInformativeText(error.localizedFailureReason());
        // The texts name what came from files and users, such as refused addresses: they are
        // never read as markup, the informative text included.
        for (QLabel* label : alert.findChildren<QLabel*>())
            label->setTextFormat(Qt::PlainText);
        alert.exec();
    });
}

} // namespace shell
