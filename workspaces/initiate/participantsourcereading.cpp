#include "workspaces/initiate/participantsourcereading.h"

#include "kit/defaults.h"
#include "kit/strings.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProgressDialog>
#include <QSet>
#include <QThreadPool>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// The readings whose worker has not reported back.
QSet<ParticipantSourceReading*> unfinished;

// Never destroyed, so that nothing waits for its workers as the process ends beyond the wait
// of the application's end, which has a bound.
QThreadPool& readingWorkers()
{
    static QThreadPool* workers = new QThreadPool;
    return *workers;
}

} // namespace

void ParticipantSourceReading::start(QWidget* window, Read read, Done done)
{
    [[maybe_unused]] static const bool endsWithTheApplication = [] {
        connect(qApp, &QCoreApplication::aboutToQuit, qApp, &ParticipantSourceReading::endAll);
        return true;
    }();
    // Not owned by the window: the worker reports back to it even when the window is gone.
    auto* reading = new ParticipantSourceReading(window, std::move(done));
    unfinished.insert(reading);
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
    return int(unfinished.size());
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
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    m_progress->setMinimumDuration(0);
    connect(m_progress, &QProgressDialog::canceled, this, &ParticipantSourceReading::cancel);
    // The window goes with its document, which the reading was for, and takes the progress
    // window along: there is nothing left to close.
    connect(m_progress, &QObject::destroyed, this, [this] { m_cancellation->cancel(); });
    // Shown, not opened: opening would make it modal to the window.
    m_progress->show();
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
    unfinished.remove(this);
    if (m_progress) {
        // Closing a progress dialog tells of a cancel.
        m_progress->disconnect(this);
        m_progress->close();
    }
    if (!m_cancellation->isCancelled())
        m_done(std::move(read));
    deleteLater();
}

void ParticipantSourceReading::endAll()
{
    for (ParticipantSourceReading* reading : std::as_const(unfinished))
        reading->cancel();
    // A worker that outlasts the wait keeps its reading, and what the reading holds for it.
    if (!readingWorkers().waitForDone(endWaitMs))
        return;
    // Their reports would come through the event loop, which has ended.
    qDeleteAll(std::exchange(unfinished, {}));
}
