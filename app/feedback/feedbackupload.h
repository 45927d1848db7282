#pragma once

#include "app/tasks/vltask.h"
#include "app/web/webservice.h"

#include <QStringList>
#include <QUrl>

#include <chrono>

// One feedback upload as the feedback task's work runs it on its worker thread: folders are
// packed by /usr/bin/zip into a private folder (removed afterwards), paths where nothing exists
// any more are left out, and the form goes out as one POST whose file parts stream from disk,
// in an event loop of the calling thread that polls the cancel request. No cache or cookie
// outlives it.
struct FeedbackUpload
{
    // Invalid when nothing may be sent; problem then says why.
    QUrl url;
    QString problem;
    WebParameters fields;
    QStringList attachments;
    std::chrono::milliseconds transferTimeout{30000};
    // Localised texts, taken on the main thread: "%1 %2" status and reason, "%1" seconds.
    QString httpStatusFormat;
    QString noAnswerInTimeFormat;

    // Ends in state 4 "Done" on the status 200, in state 3 "Canceled" when asked to stop, and
    // otherwise in state 2 "Error: The data could not be sent!" with the reason as last error.
    VLTask::Outcome run(VLTaskWorkContext& context) const;
};
