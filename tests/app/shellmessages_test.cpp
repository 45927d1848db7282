/*
 * Presents an error whose texts contain HTML and checks that the alert shows the tags literally. A
 * timer started before presentError() reads the labels while the alert is modal, then closes it so
 * that the call can return.
 */
#include "app/shellmessages.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(ErrorAlert, ShowsMarkupInItsTextsAsPlainText)
{
    shell::installErrorAlert();
    // The texts of the alert's labels and whether each was shown as plain text.
    std::vector<std::pair<std::string, bool>> shown;
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&shown] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!alert)
            return;
        for (const QLabel* label : alert->findChildren<QLabel*>()) {
            // Labels without text are passed over, so that just the two messages are compared, the
            // description before the reason.
            if (!label->text().isEmpty())
                shown.emplace_back(label->text().toStdString(),
                                   label->textFormat() == Qt::PlainText);
        }
        alert->close();
    });
    look.start(0);
    const QString address = u"<a href=\"file:///etc/passwd\">boss</a>@corp.example"_s;
    kx::presentError(KXError(u"Test"_s, 1,
                             {{KXError::localizedDescriptionKey, address},
                              {KXError::localizedFailureReasonKey, u"<b>refused</b>"_s}}));
    // The presenter outlives this test unless it is taken away again.
    kx::setErrorPresenter({});

    const std::vector<std::pair<std::string, bool>> expected{{address.toStdString(), true},
                                                             {"<b>refused</b>", true}};
    EXPECT_EQ(shown, expected);
}
