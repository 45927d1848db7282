#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class VLTask;

inline const QString VLTaskStateDidChange = QStringLiteral("VLTaskStateDidChange");
inline const QString VLTaskProgressDidChange = QStringLiteral("VLTaskProgressDidChange");

// Told on the main thread when a task starts, makes progress and ends.
class VLTaskDelegate
{
public:
    virtual ~VLTaskDelegate() = default;
    virtual void taskWillStart(VLTask* task) = 0;
    virtual void taskDidFinish(VLTask* task) = 0;
    virtual void taskDidReachProgress(VLTask* task) = 0;
};

// What a task's work may use on its worker thread: the cancel request and a way to report
// progress. Both are safe to call from there; nothing else of the task is.
class VLTaskWorkContext
{
public:
    // progressSink receives whole percents, each one only when it differs from the last.
    VLTaskWorkContext(std::shared_ptr<const std::atomic<bool>> cancelRequest,
                      std::function<void(int percent)> progressSink);

    bool isCancelRequested() const { return m_cancelRequest->load(std::memory_order_relaxed); }
    // Reports the progress (0 to 100) when its whole percent changed since the last report.
    void reportProgress(double percent);

private:
    std::shared_ptr<const std::atomic<bool>> m_cancelRequest;
    std::function<void(int)> m_progressSink;
    int m_lastPercent = 0;
};

// A background task: a state, a progress, an image, a title, a status line and the text of
// its last error, shown in the activity list. Only the main thread changes these; the task's
// work runs on a worker thread of its own and reports back through queued calls, so a task
// counts as running until its end report has been handled there.
//
// A task that does other work overrides makeWork(). It runs on the main thread when the task
// starts and returns the work for the worker thread, which must capture copies of everything
// it needs (never the task itself):
//
//     VLTask::Work VLSendMailTask::makeWork()
//     {
//         setStatusString(Strings::text(u"LocalizeableStrings"_s, u"Sending"_s));
//         return [message = m_message](VLTaskWorkContext& context) -> Outcome {
//             ... send, calling context.reportProgress() and polling
//             ... context.isCancelRequested() as it goes
//             return {VLTask::Done, status, {}};
//         };
//     }
//
// The returned outcome (state 2, 3 or 4, status line, last error) becomes the task's once the
// end report reaches the main thread. A work that throws ends its task in state 2 with the
// exception's text as status and last error.
//
// Tasks are shared: a task made with std::make_shared keeps itself alive while its work runs
// and until its end report has been handled, whoever else lets go of it.
class VLTask : public QObject, public std::enable_shared_from_this<VLTask>
{
    Q_OBJECT

public:
    enum State : qint32 { Waiting = 0, Running = 1, Error = 2, Cancelled = 3, Done = 4 };

    struct Outcome
    {
        State state;
        QString statusString;
        QString lastError;
    };
    using Work = std::function<Outcome(VLTaskWorkContext&)>;

    static constexpr qint64 defaultStepCount = 1'000'000'000;

    // State 0, progress 0, the status "Waiting".
    explicit VLTask(VLTaskDelegate* delegate = nullptr);
    ~VLTask() override;

    // Starts the work on a worker thread of its own, whatever the state, except while the task
    // runs or its end is still to be reported.
    virtual void runTask();
    // A task that does not run ends cancelled at once; a running one is asked to stop and
    // ends when its work notices. An ended task stays as it is.
    virtual void cancelTask();
    // Whether the other task would do the same work again, such as sending the same mail
    // byte for byte, so that only one of them is to run. None in the base.
    virtual bool doesSameWorkAs(const VLTask&) const { return false; }
    // Whether this task, made after the older one, does the older one's work anew, perhaps in
    // a newer form (a meeting's minutes sent again to the same people after a correction), so
    // that the older one is not to run. Doing the same work counts.
    virtual bool replacesWorkOf(const VLTask& older) const { return doesSameWorkAs(older); }

    // Post "VLTaskStateDidChange" or "VLTaskProgressDidChange" with the task as sender, then
    // tell the delegate; nothing without a delegate. Main thread.
    void reportWillStart();
    void reportDidFinish();
    void reportProgress();

    State state() const { return m_state; }
    // Main thread; the task list sets failed tasks back to waiting with it.
    void setState(State state) { m_state = state; }
    double progress() const { return m_progress; }
    void setProgress(double progress) { m_progress = progress; }
    bool shouldCancel() const;
    void setShouldCancel(bool shouldCancel);
    QIcon image() const { return m_image; }
    void setImage(const QIcon& image) { m_image = image; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString statusString() const { return m_statusString; }
    void setStatusString(const QString& status) { m_statusString = status; }
    QString lastError() const { return m_lastError; }
    void setLastError(const QString& error) { m_lastError = error; }
    VLTaskDelegate* delegate() const;
    // Not owned: a delegate that is a QObject reads as null once it is destroyed.
    void setDelegate(VLTaskDelegate* delegate);

    // The base's work counts this many steps (1,000,000,000 unless set).
    void setStepCount(qint64 steps) { m_stepCount = steps; }
    // The base's work: counts the steps, reporting each change of the whole percent before a
    // step and polling the cancel request after each; ends in state 3 when asked to stop, else
    // in state 4, with the status line and last error handed in.
    static Outcome countSteps(qint64 steps, VLTaskWorkContext& context, const QString& statusString,
                              const QString& lastError);

    // Asks every running work to stop and waits for their threads; the application calls it
    // when it quits. Their end reports stay queued. Main thread.
    static void stopAllWorks();

protected:
    // The work for the worker thread, asked for on the main thread as the task starts; the
    // base's counts its steps.
    virtual Work makeWork();
    // Main thread, once the work's thread has ended and its outcome is the task's, before the
    // end is reported: what the work left for the task may be taken over here.
    virtual void workDidEnd() {}

private:
    struct Run;

    static std::vector<std::shared_ptr<Run>>& runningWorks();
    void joinRun();
    void queueEndReport();
    void finishRun(const Outcome& outcome);
    void applyProgress(int percent);
    static void releaseLater(std::shared_ptr<VLTask> keepAlive);

    State m_state = Waiting;
    double m_progress = 0;
    QIcon m_image;
    QString m_title;
    QString m_statusString;
    QString m_lastError;
    VLTaskDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    qint64 m_stepCount = defaultStepCount;
    std::shared_ptr<Run> m_run;
    bool m_endReportPending = false;
    // Set while the work runs or the end report waits, so the task outlives both.
    std::shared_ptr<VLTask> m_keepAlive;
};
