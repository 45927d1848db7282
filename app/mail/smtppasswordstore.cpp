#include "app/mail/smtppasswordstore.h"

#include "kit/defaults.h"
#include "kit/kxdata.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QStringDecoder>

#include <qt6keychain/keychain.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString service = u"Velmora"_s;
const QString key = u"SMTPPassword"_s;
const QString legacyKey = u"KXDefaultSMTPPassword"_s;
// Set while the password lives only in memory, so that a later session knows to ask for it.
const QString unstoredKey = u"VLSMTPPasswordNotStored"_s;

// Whether a secret service runs on the session bus or would be started for a call.
bool secretServiceReachable()
{
    static const QString name = u"org.freedesktop.secrets"_s;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusConnectionInterface* daemon = bus.interface();
    if (daemon->isServiceRegistered(name))
        return true;
    const QDBusReply<QStringList> activatable = daemon->call(u"ListActivatableNames"_s);
    return activatable.isValid() && activatable.value().contains(name);
}

// Whether an error means that no keyring answered, rather than one that answered with a failure
// (locked, refused).
bool keyringAbsent(QKeychain::Error error)
{
    if (error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented)
        return true;
    return error == QKeychain::OtherError && !secretServiceReachable();
}

template <class Job> Job* startJob(QObject* parent, std::function<void(Job*)> finished)
{
    auto* job = new Job(service, parent);
    job->setAutoDelete(true);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, parent,
                     [job, finished = std::move(finished)] { finished(job); });
    return job;
}

} // namespace

SmtpPasswordStore::SmtpPasswordStore(QObject* parent)
    : QObject(parent)
{}

QString SmtpPasswordStore::legacyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/Velmora/smtp-password"_s;
}

void SmtpPasswordStore::writePassword(const QString& password, DoneHandler done)
{
    auto* job = startJob<QKeychain::WritePasswordJob>(
        this, [this, password, done](QKeychain::WritePasswordJob* job) {
            const bool stored = job->error() == QKeychain::NoError;
            m_keyringAnswered = !keyringAbsent(job->error());
            keepForSession(stored ? std::nullopt : std::optional(password));
            if (stored)
                done(true, QString());
            else
                done(false, m_keyringAnswered ? job->errorString() : u"No keyring answers."_s);
        });
    job->setTextData(password);
    job->start();
}

void SmtpPasswordStore::storeHeldPassword(DoneHandler done)
{
    if (!m_sessionPasswordToStore) {
        QMetaObject::invokeMethod(
            this, [done] { done(true, QString()); }, Qt::QueuedConnection);
        return;
    }
    writePassword(*m_sessionPassword, std::move(done));
}

void SmtpPasswordStore::readPassword(ReadHandler done)
{
    auto* job =
        startJob<QKeychain::ReadPasswordJob>(this, [this, done](QKeychain::ReadPasswordJob* job) {
            const QKeychain::Error result = job->error();
            m_keyringAnswered = !keyringAbsent(result);
            if (result == QKeychain::NoError)
                done(job->textData(), QString());
            else if (result == QKeychain::EntryNotFound || !m_keyringAnswered)
                done(QString(), QString());
            else
                done(std::nullopt, job->errorString());
        });
    job->start();
}

void SmtpPasswordStore::deletePassword(DoneHandler done)
{
    auto* job = startJob<QKeychain::DeletePasswordJob>(
        this, [this, done](QKeychain::DeletePasswordJob* job) {
            const QKeychain::Error result = job->error();
            m_keyringAnswered = !keyringAbsent(result);
            if (result == QKeychain::NoError || result == QKeychain::EntryNotFound ||
                !m_keyringAnswered) {
                // No password is set now; none is kept.
                keepForSession(std::nullopt);
                done(true, QString());
            } else {
                done(false, job->errorString());
            }
        });
    job->start();
}

bool SmtpPasswordStore::isPasswordUnstored()
{
    return Defaults::shared().boolValue(unstoredKey);
}

void SmtpPasswordStore::keepForSession(std::optional<QString> password)
{
    m_sessionPassword = std::move(password);
    m_sessionPasswordToStore = m_sessionPassword.has_value();
    Defaults& defaults = Defaults::shared();
    if (m_sessionPassword.has_value() == defaults.boolValue(unstoredKey))
        return;
    if (m_sessionPassword)
        defaults.setValue(unstoredKey, true);
    else
        defaults.removeValue(unstoredKey);
    defaults.sync();
}

void SmtpPasswordStore::passwordForLogin(const QString& userName, const QString& host,
                                         LoginHandler done)
{
    if (m_sessionPassword) {
        QMetaObject::invokeMethod(
            this, [done, password = *m_sessionPassword] { done(password, QString()); },
            Qt::QueuedConnection);
        return;
    }
    readPassword(
        [this, userName, host, done](std::optional<QString> password, const QString& error) {
            // A keyring that cannot read what it holds says why; a password that lives only in
            // memory does not depend on it.
            const bool missing = password ? password->isEmpty() : isPasswordUnstored();
            if (userName.isEmpty() || !missing) {
                done(password, error);
                return;
            }
            // A login never goes without a password: none is stored, none answers now (a
            // keyring of another session), or it lives nowhere but in memory, perhaps since a
            // moment ago.
            if (m_sessionPassword)
                done(*m_sessionPassword, QString());
            else
                askForPassword(userName, host, done);
        });
}

void SmtpPasswordStore::loginWasRefused(const QString& password)
{
    if (m_sessionPassword == password) {
        m_sessionPassword.reset();
        m_sessionPasswordToStore = false;
    }
}

void SmtpPasswordStore::askForPassword(const QString& userName, const QString& host,
                                       LoginHandler done)
{
    m_waitingLogins.push_back(std::move(done));
    if (m_waitingLogins.size() > 1)
        return; // the prompt that is open answers this login too
    if (!m_prompt) {
        answerLogins(std::nullopt);
        return;
    }
    QPointer<SmtpPasswordStore> self(this);
    m_prompt(userName, host, [self](std::optional<QString> password) {
        if (self)
            self->answerLogins(password);
    });
}

void SmtpPasswordStore::answerLogins(const std::optional<QString>& password)
{
    // An empty answer would log in without the password that is set.
    const std::optional<QString> entered =
        password && !password->isEmpty() ? password : std::nullopt;
    if (entered) {
        m_sessionPassword = entered;
        m_sessionPasswordToStore = false;
    }
    for (const LoginHandler& done : std::exchange(m_waitingLogins, {}))
        done(entered, QString());
}

namespace {

// The password an earlier version kept in a file where no keyring answered: the file is removed
// and its password handed to the store, which keeps it for this session where no keyring takes it.
void takeOverPasswordFile(SmtpPasswordStore& store, std::function<void()> then)
{
    QFile file(SmtpPasswordStore::legacyFilePath());
    if (!file.exists()) {
        then();
        return;
    }
    const QString password =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    file.close();
    file.remove();
    if (password.isEmpty()) {
        then();
        return;
    }
    store.writePassword(password, [then](bool, const QString&) { then(); });
}

void migrateSettingsPassword(SmtpPasswordStore& store, std::function<void(QString notice)> done)
{
    Defaults& defaults = Defaults::shared();
    const auto dropLegacy = [&defaults] {
        defaults.removeValue(legacyKey);
        defaults.sync();
    };
    if (!defaults.hasStoredValue(legacyKey)) {
        done(QString());
        return;
    }
    const QString stored = defaults.stringValue(legacyKey);
    if (stored.isEmpty()) {
        dropLegacy();
        done(QString());
        return;
    }
    const std::optional<QByteArray> bytes = kx::decodeBase64String(stored);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString password = bytes ? utf8.decode(*bytes) : QString();
    if (!bytes || utf8.hasError()) {
        dropLegacy();
        done(u"The stored SMTP password could not be read and was removed. Please enter it "
             "again in the SMTP settings."_s);
        return;
    }
    // A password the keyring does not take serves this session, and the next one asks for it:
    // it never stays in the settings in the clear.
    store.writePassword(password, [dropLegacy, done](bool, const QString&) {
        dropLegacy();
        done(QString());
    });
}

} // namespace

void migrateLegacySmtpPassword(SmtpPasswordStore& store, std::function<void(QString notice)> done)
{
    migrateSettingsPassword(store, [&store, done](const QString& notice) {
        takeOverPasswordFile(store, [done, notice] { done(notice); });
    });
}
