#include "app/mail/smtppasswordstore.h"

#include "kit/defaults.h"
#include "kit/kxdata.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <qt6keychain/keychain.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString service = u"Velmora"_s;
const QString key = u"SMTPPassword"_s;
const QString legacyKey = u"KXDefaultSMTPPassword"_s;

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
            if (job->error() == QKeychain::NoError) {
                m_backend = Backend::Keyring;
                // The keyring holds it now; a copy in the file would outlive a later change.
                const bool removed = removeFallbackFile(&error);
                done(removed, error);
            } else if (keyringAbsent(job->error())) {
                m_backend = Backend::File;
                const bool written = writeFallbackFile(password, &error);
                done(written, error);
            } else {
                m_backend = Backend::Keyring;
                done(false, job->errorString());
            }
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
            if (result == QKeychain::NoError || result == QKeychain::EntryNotFound || absent)
                done(fileRemoved, error);
            else
                done(false, job->errorString());
        });
    job->start();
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
