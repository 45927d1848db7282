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

// Reads a participant source on a worker, so the window keeps answering, with a progress
// window over the window that blocks nothing: the window's menus, shortcuts and close button
// go on working. Its Cancel closes it at once, drops what the reading gives and asks the
// reading to stop at its next record; so does closing the window. The application's end
// cancels every reading and waits for their workers, at most endWaitMs, so that none runs on
// while the process ends; the workers are not those of the global thread pool, which the
// application waits for without a bound. The result comes back to the window's thread.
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
    // How long the application's end waits for cancelled readings to stop: far longer than a
    // record takes to read.
    static constexpr int endWaitMs = 5000;

    ParticipantSourceReading(QWidget* window, Done done);
    void cancel();
    void finish(ParticipantSourceRead read);
    // At the application's end: cancels every reading, waits for the workers and releases the
    // readings while the application still exists.
    static void endAll();

    QPointer<QProgressDialog> m_progress;
    Done m_done;
    const std::shared_ptr<kx::Cancellation> m_cancellation = std::make_shared<kx::Cancellation>();
};
