/*
 * Runs a task's work on a worker thread for each run and brings progress and outcome back to the
 * main thread as calls queued to the task. runTask starts a run, the worker polls that run's
 * cancel flag, and finishRun joins the thread, takes over the outcome and tells the delegate. As
 * the calls are queued to one object, start, progress and end arrive in that order. The main
 * thread alone changes the task's fields and the list of runs, so of these only the cancel flag is
 * atomic.
 */
#include "app/tasks/vltask.h"

#include "kit/notificationcenter.h"
#include "kit/strings.h"

#include <QCoreApplication>

#include <algorithm>
#include <exception>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

QString localizedText(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

// The whole percent that step is of steps, halves rounded up.
qint64 percentAtStep(qint64 step, qint64 steps)
{
    // With 1000 steps, step 4 gives 1800 / 2000 = 0 and step 5 gives 2000 / 2000 = 1.
    return (200 * step + steps) / (2 * steps);
}

// The first step whose whole percent is above percent.
qint64 firstStepAbovePercent(qint64 percent, qint64 steps)
{
    // Adding 199 rounds the division up: for 0 percent of 1000 steps, 1199 / 200 is 5, the first
    // step that percentAtStep turns into 1.
    return ((2 * percent + 1) * steps + 199) / 200;
}

bool isEndState(VLTask::State state)
{
    return state == VLTask::Error || state == VLTask::Cancelled || state == VLTask::Done;
}

} // namespace

// One run of a task's work: its thread and the cancel request the work polls.
struct VLTask::Run
{
    // Shared on its own, so that the worker can hold the flag without holding the Run that owns
    // its thread.
    std::shared_ptr<std::atomic<bool>> cancelRequest = std::make_shared<std::atomic<bool>>(false);
    std::thread thread;
};

VLTaskWorkContext::VLTaskWorkContext(std::shared_ptr<const std::atomic<bool>> cancelRequest,
                                     std::function<void(int)> progressSink)
    : m_cancelRequest(std::move(cancelRequest))
    , m_progressSink(std::move(progressSink))
{}

void VLTaskWorkContext::reportProgress(double percent)
{
    const int whole = qRound(std::clamp(percent, 0.0, 100.0));
    if (whole == m_lastPercent)
        return;
    m_lastPercent = whole;
    m_progressSink(whole);
}

VLTask::VLTask(VLTaskDelegate* delegate)
    : m_statusString(localizedText(u"Waiting"_s))
{
    setDelegate(delegate);
}

VLTask::~VLTask()
{
    // Only a task that nobody shares can go while its work runs: the work stops first, so
    // that it never reports to a task that is gone.
    if (m_run)
        m_run->cancelRequest->store(true);
    joinRun();
}

std::vector<std::shared_ptr<VLTask::Run>>& VLTask::runningWorks()
{
    static std::vector<std::shared_ptr<Run>> runs;
    return runs;
}

void VLTask::stopAllWorks()
{
    std::vector<std::shared_ptr<Run>>& runs = runningWorks();
    // All runs are flagged before the first join, so they wind down side by side, not one after
    // another.
    for (const std::shared_ptr<Run>& run : runs)
        run->cancelRequest->store(true);
    for (const std::shared_ptr<Run>& run : runs) {
        if (run->thread.joinable())
            run->thread.join();
    }
    runs.clear();
}

void VLTask::joinRun()
{
    if (!m_run)
        return;
    // After stopAllWorks the thread is joined already, and a second join would throw.
    if (m_run->thread.joinable())
        m_run->thread.join();
    std::erase(runningWorks(), m_run);
    m_run.reset();
}

VLTaskDelegate* VLTask::delegate() const
{
    return m_delegateIsObject && !m_delegateObject ? nullptr : m_delegate;
}

void VLTask::setDelegate(VLTaskDelegate* delegate)
{
    m_delegate = delegate;
    // The cast finds the QObject side of the delegate, if it has one. A delegate without one is
    // not tracked and must be unset before it goes.
    m_delegateObject = dynamic_cast<QObject*>(delegate);
    m_delegateIsObject = !m_delegateObject.isNull();
}

bool VLTask::shouldCancel() const
{
    return m_run && m_run->cancelRequest->load();
}

void VLTask::setShouldCancel(bool shouldCancel)
{
    if (m_run)
        m_run->cancelRequest->store(shouldCancel);
}

void VLTask::runTask()
{
    if (m_state == Running || m_endReportPending)
        return;
    // Observers hear of the start after runTask has returned.
    QMetaObject::invokeMethod(this, &VLTask::reportWillStart, Qt::QueuedConnection);
    m_state = Running;
    m_progress = 0;
    // Stays null for a task that no shared_ptr owns; its destructor then stops the work.
    m_keepAlive = weak_from_this().lock();
    joinRun();
    m_run = std::make_shared<Run>();
    runningWorks().push_back(m_run);

    const auto progressSink = [this](int percent) {
        QMetaObject::invokeMethod(
            this, [this, percent] { applyProgress(percent); }, Qt::QueuedConnection);
    };
    // makeWork and the text lookup run here on the main thread, while the captures are built and
    // before the thread exists.
    m_run->thread =
        std::thread([this, work = makeWork(), cancelRequest = m_run->cancelRequest, progressSink,
                     unknownError = localizedText(u"UnknownTaskError"_s)] {
            VLTaskWorkContext context(cancelRequest, progressSink);
            // This preset outcome stands when the work throws something other than a
            // std::exception.
            Outcome outcome{Error, unknownError, unknownError};
            try {
                outcome = work(context);
            } catch (const std::exception& exception) {
                const QString text = QString::fromLocal8Bit(exception.what());
                outcome = {Error, text, text};
            } catch (...) {}
            QMetaObject::invokeMethod(
                this, [this, outcome] { finishRun(outcome); }, Qt::QueuedConnection);
        });
}

void VLTask::cancelTask()
{
    if (m_state == Cancelled || m_state == Done || m_endReportPending)
        return;
    if (m_state == Running) {
        setShouldCancel(true);
        return;
    }
    // A waiting or failed task has no work to wait for, so its state changes now and only the
    // report is queued. Until that is delivered, the pending flag turns away runTask and
    // cancelTask.
    m_state = Cancelled;
    queueEndReport();
}

void VLTask::queueEndReport()
{
    m_endReportPending = true;
    if (!m_keepAlive)
        m_keepAlive = weak_from_this().lock();
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared and the keep-alive moved out before the delegate hears, so that
            // a runTask from within taskDidFinish is accepted and sets its own.
            m_endReportPending = false;
            std::shared_ptr<VLTask> keepAlive = std::move(m_keepAlive);
            reportDidFinish();
            releaseLater(std::move(keepAlive));
        },
        Qt::QueuedConnection);
}

void VLTask::finishRun(const Outcome& outcome)
{
    // Queuing this call was the worker's last act, so the join hardly waits.
    joinRun();
    // The delegate may start the task again while it hears of this end.
    std::shared_ptr<VLTask> keepAlive = std::move(m_keepAlive);
    Q_ASSERT(isEndState(outcome.state));
    m_state = isEndState(outcome.state) ? outcome.state : Error;
    m_statusString = outcome.statusString;
    m_lastError = outcome.lastError;
    workDidEnd();
    reportDidFinish();
    releaseLater(std::move(keepAlive));
}

// The task may go with its last owner; that happens once its report has returned.
void VLTask::releaseLater(std::shared_ptr<VLTask> keepAlive)
{
    // The lambda is empty because its capture does the work: the reference goes with the delivered
    // event, when the reporting method has left the stack.
    if (keepAlive)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [keepAlive = std::move(keepAlive)] {},
            Qt::QueuedConnection);
}

void VLTask::applyProgress(int percent)
{
    m_progress = percent;
    reportProgress();
}

void VLTask::reportWillStart()
{
    if (VLTaskDelegate* observer = delegate()) {
        NotificationCenter::defaultCenter().post(VLTaskStateDidChange, this);
        observer->taskWillStart(this);
    }
}

void VLTask::reportDidFinish()
{
    if (VLTaskDelegate* observer = delegate()) {
        NotificationCenter::defaultCenter().post(VLTaskStateDidChange, this);
        observer->taskDidFinish(this);
    }
}

void VLTask::reportProgress()
{
    if (VLTaskDelegate* observer = delegate()) {
        NotificationCenter::defaultCenter().post(VLTaskProgressDidChange, this);
        observer->taskDidReachProgress(this);
    }
}

VLTask::Work VLTask::makeWork()
{
    return [steps = m_stepCount, status = m_statusString,
            error = m_lastError](VLTaskWorkContext& context) {
        return countSteps(steps, context, status, error);
    };
}

VLTask::Outcome VLTask::countSteps(qint64 steps, VLTaskWorkContext& context,
                                   const QString& statusString, const QString& lastError)
{
    qint64 step = 0;
    qint64 percent = 0;
    while (step < steps) {
        // Between two changes of the whole percent the loop only polls the cancel request.
        const qint64 nextReport = std::min(steps, firstStepAbovePercent(percent, steps));
        for (; step < nextReport; ++step) {
            if (context.isCancelRequested())
                return {Cancelled, statusString, lastError};
        }
        // The last step sends no report of its own: 3 steps report 33 and 67, while 1000 steps
        // reach 100 early, at step 995.
        if (step < steps) {
            percent = percentAtStep(step, steps);
            context.reportProgress(static_cast<double>(percent));
        }
    }
    return {Done, statusString, lastError};
}
