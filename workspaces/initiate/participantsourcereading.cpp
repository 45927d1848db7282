#include "workspaces/initiate/participantsourcereading.h"

#include "kit/defaults.h"
#include "kit/strings.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProgressDialog>
#include <QThreadPool>

using namespace Qt::Literals::StringLiterals;

namespace {

int readingsRunning = 0;

// Never destroyed, so that nothing waits for its workers as the process ends.
QThreadPool& readingWorkers()
{
    static QThreadPool* workers = new QThreadPool;
    return *workers;
}

} // namespace

void ParticipantSourceReading::start(QWidget* window, Read read, Done done)
{
    // Not owned by the window: the worker reports back to it even when the window is gone.
    auto* reading = new ParticipantSourceReading(window, std::move(done));
    ++readingsRunning;
    readingWorkers().start([reading, cancellation = reading->m_cancellation,
                            defaults = Defaults::shared().snapshot(), read = std::move(read)] {
        ParticipantSourceRead result;
        {
            const Defaults::SnapshotReads reads(defaults);
            result = read(*cancellation);
        }
        QMetaObject::invokeMethod(
            reading,
            [reading, result = std::move(result)]() mutable { reading->finish(std::move(result)); },
            Qt::QueuedConnection);
    });
}

int ParticipantSourceReading::running()
{
    return readingsRunning;
}

ParticipantSourceReading::ParticipantSourceReading(QWidget* window, Done done)
    : m_done(std::move(done))
{
    const QString strings = u"VLParticipantsViewStrings"_s;
    m_progress = new QProgressDialog(Strings::text(strings, u"ReadingParticipants"_s),
                                     Strings::text(strings, u"Cancel"_s), 0, 0, window);
    // Screen readers name the dialog by its title.
    m_progress->setWindowTitle(Strings::text(strings, u"ImportParticipants"_s));
    m_progress->setAttribute(Qt::WA_DeleteOnClose);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    m_progress->setMinimumDuration(0);
    connect(m_progress, &QProgressDialog::canceled, this, &ParticipantSourceReading::cancel);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ParticipantSourceReading::cancel);
    m_progress->open();
}

void ParticipantSourceReading::cancel()
{
    // What done holds may be what the worker reads into; it goes with the reading.
    m_cancellation->cancel();
    if (m_progress) {
        m_progress->disconnect(this);
        m_progress->close();
    }
}

void ParticipantSourceReading::finish(ParticipantSourceRead read)
{
    --readingsRunning;
    if (m_progress) {
        // Closing a progress dialog tells of a cancel.
        m_progress->disconnect(this);
        m_progress->close();
    }
    if (!m_cancellation->isCancelled())
        m_done(std::move(read));
    deleteLater();
}
