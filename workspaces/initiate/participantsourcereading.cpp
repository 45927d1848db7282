#include "workspaces/initiate/participantsourcereading.h"

#include "kit/strings.h"

#include <QMetaObject>
#include <QProgressDialog>
#include <QThreadPool>

using namespace Qt::Literals::StringLiterals;

namespace {

int readingsRunning = 0;

} // namespace

void ParticipantSourceReading::start(QWidget* window, Read read, Done done)
{
    // Not owned by the window: the worker reports back to it even when the window is gone.
    auto* reading = new ParticipantSourceReading(window, std::move(done));
    ++readingsRunning;
    QThreadPool::globalInstance()->start([reading, read = std::move(read)] {
        ParticipantSourceRead result = read();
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
    connect(m_progress, &QProgressDialog::canceled, this, [this] {
        // What done holds may be what the worker reads into; it goes with the reading.
        m_cancelled = true;
        m_progress->disconnect(this);
        m_progress->close();
    });
    m_progress->open();
}

void ParticipantSourceReading::finish(ParticipantSourceRead read)
{
    --readingsRunning;
    if (m_progress) {
        // Closing a progress dialog tells of a cancel.
        m_progress->disconnect(this);
        m_progress->close();
    }
    if (!m_cancelled)
        m_done(std::move(read));
    deleteLater();
}
