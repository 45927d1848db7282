#pragma once

#include "document/vlresource.h"
#include "kit/kxerror.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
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

// Reads a participant source on a worker of the global thread pool, so the window keeps
// answering, under a window-modal progress dialog on the window. Its Cancel closes the dialog
// at once and drops what the reading gives; the reading itself runs to its end, which the
// readers' limits bound. The result comes back to the window's thread.
class ParticipantSourceReading : public QObject
{
    Q_OBJECT

public:
    using Read = std::function<ParticipantSourceRead()>;
    using Done = std::function<void(ParticipantSourceRead read)>;

    // Starts reading; done is called with the result on this thread unless the reading was
    // cancelled. Read runs on the worker and must use nothing this thread changes meanwhile;
    // done, and whatever it holds, is released on this thread once the worker has finished.
    static void start(QWidget* window, Read read, Done done);
    // The readings started whose worker has not reported back.
    static int running();

private:
    ParticipantSourceReading(QWidget* window, Done done);
    void finish(ParticipantSourceRead read);

    QPointer<QProgressDialog> m_progress;
    Done m_done;
    bool m_cancelled = false;
};
