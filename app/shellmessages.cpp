#include "app/shellmessages.h"

#include "controls/plaintext.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/strings.h"

#include <QApplication>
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
        QMessageBox alert(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), {},
                          QMessageBox::Ok, QApplication::activeWindow());
        // Without a description of its own, the description names the reason already.
        plaintext::setMessageTexts(alert, error.localizedDescription(),
                                   error.userInfo().contains(KXError::localizedDescriptionKey)
                                       ? error.localizedFailureReason()
                                       : QString());
        alert.exec();
    });
}

} // namespace shell
