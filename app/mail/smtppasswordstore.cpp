#include "app/mail/smtppasswordstore.h"

#include "kit/defaults.h"
#include "kit/kxdata.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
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

// Whether an error means that no keyring answered, so the file may take the password. A
// keyring that answered with a failure (locked, refused) never sends it to the file.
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

bool writeFallbackFile(const QString& password, QString* error)
{
    const QString path = SmtpPasswordStore::fallbackFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    QSaveFile file(path);
    const bool ok = QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) &&
                    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                    file.write(password.toUtf8()) >= 0 && file.commit();
    if (!ok)
        *error = u"The password could not be written to \u201c%1\u201d."_s.arg(path);
    return ok;
}

std::optional<QString> readFallbackFile(QString* error)
{
    QFile file(SmtpPasswordStore::fallbackFilePath());
    if (!file.exists())
        return QString();
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"The password file \u201c%1\u201d cannot be read."_s.arg(file.fileName());
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

bool removeFallbackFile(QString* error)
{
    QFile file(SmtpPasswordStore::fallbackFilePath());
    if (!file.exists() || file.remove())
        return true;
    *error = u"The password file \u201c%1\u201d cannot be removed."_s.arg(file.fileName());
    return false;
}

} // namespace

SmtpPasswordStore::SmtpPasswordStore(QObject* parent)
    : QObject(parent)
{}

QString SmtpPasswordStore::fallbackFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/Velmora/smtp-password"_s;
}

void SmtpPasswordStore::writePassword(const QString& password, DoneHandler done)
{
    auto* job = startJob<QKeychain::WritePasswordJob>(
        this, [this, password, done](QKeychain::WritePasswordJob* job) {
            QString error;
            bool stored = false;
            bool ok = false;
            if (job->error() == QKeychain::NoError) {
                m_backend = Backend::Keyring;
                stored = true;
                // The keyring holds it now; a copy in the file would outlive a later change.
                ok = removeFallbackFile(&error);
            } else if (keyringAbsent(job->error())) {
                m_backend = Backend::File;
                stored = ok = writeFallbackFile(password, &error);
            } else {
                m_backend = Backend::Keyring;
                error = job->errorString();
            }
            keepForSession(stored ? std::nullopt : std::optional(password));
            done(ok, error);
        });
    job->setTextData(password);
    job->start();
}

void SmtpPasswordStore::readPassword(ReadHandler done)
{
    auto* job =
        startJob<QKeychain::ReadPasswordJob>(this, [this, done](QKeychain::ReadPasswordJob* job) {
            if (job->error() == QKeychain::NoError) {
                m_backend = Backend::Keyring;
                done(job->textData(), QString());
                return;
            }
            if (job->error() != QKeychain::EntryNotFound && !keyringAbsent(job->error())) {
                m_backend = Backend::Keyring;
                done(std::nullopt, job->errorString());
                return;
            }
            // Nothing in the keyring: the file of a time without one may hold it.
            m_backend = job->error() == QKeychain::EntryNotFound ? Backend::Keyring : Backend::File;
            QString error;
            const std::optional<QString> password = readFallbackFile(&error);
            done(password, error);
        });
    job->start();
}

void SmtpPasswordStore::deletePassword(DoneHandler done)
{
    auto* job = startJob<QKeychain::DeletePasswordJob>(
        this, [this, done](QKeychain::DeletePasswordJob* job) {
            QString error;
            const bool fileRemoved = removeFallbackFile(&error);
            const QKeychain::Error result = job->error();
            const bool absent = keyringAbsent(result);
            m_backend = absent ? Backend::File : Backend::Keyring;
            if (result == QKeychain::NoError || result == QKeychain::EntryNotFound || absent) {
                // No password is set now; none is kept or asked for.
                if (fileRemoved)
                    keepForSession(std::nullopt);
                done(fileRemoved, error);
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
            const bool missing = !password || password->isEmpty();
            if (userName.isEmpty() || !missing || !isPasswordUnstored()) {
                done(password, error);
                return;
            }
            // A password is set but lives nowhere but in memory, perhaps since a moment ago.
            if (m_sessionPassword)
                done(*m_sessionPassword, QString());
            else
                askForPassword(userName, host, done);
        });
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
    if (entered)
        m_sessionPassword = entered;
    for (const LoginHandler& done : std::exchange(m_waitingLogins, {}))
        done(entered, QString());
}

void migrateLegacySmtpPassword(SmtpPasswordStore& store, std::function<void(QString notice)> done)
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
    store.writePassword(password, [dropLegacy, done](bool ok, const QString&) {
        // Kept for the next start when the store failed, so nothing is lost.
        if (ok)
            dropLegacy();
        done(QString());
    });
}
