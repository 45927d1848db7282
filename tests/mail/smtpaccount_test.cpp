#include "app/mail/smtpaccount.h"
#include "app/mail/smtpstatus.h"
#include "kit/defaults.h"

#include <QScopeGuard>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Security = SmtpAttempt::Security;

TEST(SmtpAccount, AttemptsFollowTheSettingsAndNeverDropTls)
{
    SmtpAccount account;
    account.host = u"mail.example.org"_s;
    auto ports = [](const QList<SmtpAttempt>& attempts) {
        QList<std::pair<int, Security>> list;
        for (const SmtpAttempt& attempt : attempts)
            list.append({attempt.port, attempt.security});
        return list;
    };
    using List = QList<std::pair<int, Security>>;
    account.port = 2525;
    account.useSSL = false;
    EXPECT_EQ(
        ports(account.attempts()),
        (List{{587, Security::StartTls}, {25, Security::StartTls}, {465, Security::ImplicitTls}}));
    account.autoSettings = false;
    EXPECT_EQ(ports(account.attempts()), (List{{2525, Security::Plain}}));
    account.useSSL = true;
    EXPECT_EQ(ports(account.attempts()), (List{{2525, Security::StartTls}}));
    account.port = 465;
    EXPECT_EQ(ports(account.attempts()), (List{{465, Security::ImplicitTls}}));
}

TEST(SmtpAccount, ReadsTheDefaultsOnce)
{
    Defaults& defaults = Defaults::shared();
    // The next tests of the program send with the registered settings.
    const QStringList keys = {u"KXDefaultSMTPHostName"_s, u"KXDefaultSMTPUserName"_s,
                              u"KXDefaultAutoConnectionSettings"_s, u"KXDefaultSMTPPort"_s,
                              u"KXDefaultUseTLSSSL"_s};
    const auto restore = qScopeGuard([&] {
        for (const QString& key : keys)
            defaults.removeValue(key);
    });
    defaults.setValue(u"KXDefaultSMTPHostName"_s, u"smtp.example.org"_s);
    defaults.setValue(u"KXDefaultSMTPUserName"_s, u"anna"_s);
    defaults.setValue(u"KXDefaultAutoConnectionSettings"_s, false);
    defaults.setValue(u"KXDefaultSMTPPort"_s, u"2525abc"_s);
    defaults.setValue(u"KXDefaultUseTLSSSL"_s, false);
    const SmtpAccount manual = SmtpAccount::fromDefaults(u"pw"_s);
    EXPECT_EQ(manual.host, u"smtp.example.org"_s);
    EXPECT_EQ(manual.userName, u"anna"_s);
    EXPECT_EQ(manual.password, u"pw"_s);
    EXPECT_EQ(manual.port, 2525);
    EXPECT_FALSE(manual.useSSL);
    EXPECT_FALSE(manual.autoSettings);

    defaults.setValue(u"KXDefaultAutoConnectionSettings"_s, true);
    const SmtpAccount automatic = SmtpAccount::fromDefaults(QString());
    EXPECT_TRUE(automatic.autoSettings);
    EXPECT_TRUE(automatic.useSSL);
    EXPECT_EQ(automatic.port, 587);
    EXPECT_EQ(manual.port, 2525); // a copy: later changes do not reach it
}

TEST(SmtpStatus, TheStatusRule)
{
    struct Case
    {
        QString lastError;
        qint64 code;
        QString status;
    };
    const QString general = u"General error while sending mail"_s;
    const Case cases[] = {
        {u"Couldn't connect to server\nmore"_s, 0, u"Couldn't connect to server"_s},
        {QString(), 0, general},
        {u"SmtpCmdResp: 550 no"_s, -1, general},
        {u"Failed\nSmtpCmdResp: 550 5.1.1 <x@y>: rejected\r\nmore"_s, 550,
         u"550 5.1.1 <x@y>: rejected"_s},
        {u"SmtpCmdResp: 552 too big"_s, 552, u"552 too big"_s},
        {u"SmtpCmdResp: 451 later\nSmtpCmdResp: 550 first refusal\nSmtpCmdResp: 550 second"_s, 550,
         u"550 first refusal"_s},
        {u"SmtpCmdResp: 550 other"_s, 421, u"421 Error: unknown SMTP error"_s},
        {u"no marker at all"_s, 554, u"554 Error: unknown SMTP error"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(smtpStatusForError(c.lastError, c.code, general), c.status)
            << c.lastError.toStdString();
}
