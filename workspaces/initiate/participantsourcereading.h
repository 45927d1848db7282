#pragma once

#include "document/vlresource.h"
#include "kit/kxcancellation.h"
#include "kit/kxerror.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QProgressDialog;
class QWidget;

// What reading a participant source gave: the candidates, or nothing and the error (when
// there is one).
struct ParticipantSourceRead
{
    std::optional<QList<VLResource>> candidates;
    KXError error;
};

// Reads a participant source on a worker, so the window keeps answering, under a
// window-modal progress dialog on the window. Its Cancel closes the dialog at once, drops what
// the reading gives and asks the reading to stop at its next record; so does the application's
// end. The workers are not those of the global thread pool, which the application waits for
// as it ends: it never waits for a reading. The result comes back to the window's thread.
class ParticipantSourceReading : public QObject
{
    Q_OBJECT

public:
    // Runs on the worker, looking at the cancellation between its records. It reads the
    // defaults as they were at the start (Defaults::SnapshotReads) and must use nothing else
    // that this thread changes meanwhile.
    using Read = std::function<ParticipantSourceRead(const kx::Cancellation& cancellation)>;
    using Done = std::function<void(ParticipantSourceRead read)>;

    // Starts reading; done is called with the result on this thread unless the reading was
    // cancelled. Done, and whatever it holds, is released on this thread once the worker has
    // finished.
    static void start(QWidget* window, Read read, Done done);
    // The readings started whose worker has not reported back.
    static int running();

private:
    ParticipantSourceReading(QWidget* window, Done done);
    void cancel();
    void finish(ParticipantSourceRead read);

    QPointer<QProgressDialog> m_progress;
    Done m_done;
    const std::shared_ptr<kx::Cancellation> m_cancellation = std::make_shared<kx::Cancellation>();
};
