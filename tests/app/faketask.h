#pragma once

#include "app/tasks/vltask.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

// A task whose work waits until the test tells it how to end, or until it is asked to stop.
class FakeTask : public VLTask
{
public:
    enum Command { None, Finish, Fail, Throw };

    // Shared by the task and its works, each of which takes one command.
    struct Control
    {
        std::mutex mutex;
        std::condition_variable changed;
        Command command = None;
        std::string text;
        std::atomic<int> runs = 0;
        std::atomic<bool> returned = false;
    };

    // Ends the current work: done, failed with the text as last error, or by throwing it.
    void order(Command command, const std::string& text = {})
    {
        {
            const std::lock_guard lock(m_control->mutex);
            m_control->command = command;
            m_control->text = text;
        }
        m_control->changed.notify_all();
    }

    int runs() const { return m_control->runs; }
    // Tasks with the same non-empty work name and version do the same work; a later one of
    // another version does the work anew, as a corrected mail does.
    void setWorkName(const QString& name, int version = 0)
    {
        m_workName = name;
        m_workVersion = version;
    }
    bool doesSameWorkAs(const VLTask& other) const override
    {
        return replacesWorkOf(other) &&
               static_cast<const FakeTask&>(other).m_workVersion == m_workVersion;
    }
    bool replacesWorkOf(const VLTask& older) const override
    {
        const auto* fake = dynamic_cast<const FakeTask*>(&older);
        return fake && !m_workName.isEmpty() && fake->m_workName == m_workName;
    }
    // Whether the last work has returned, its end report possibly still queued. Waits
    // without running the event loop.
    bool waitUntilWorkReturned() const
    {
        for (int waited = 0; waited < 5000 && !m_control->returned; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_control->returned;
    }

protected:
    Work makeWork() override
    {
        m_control->returned = false;
        return [control = m_control](VLTaskWorkContext& context) -> Outcome {
            ++control->runs;
            std::unique_lock lock(control->mutex);
            while (control->command == None && !context.isCancelRequested())
                control->changed.wait_for(lock, std::chrono::milliseconds(1));
            const Command command = std::exchange(control->command, None);
            const QString text = QString::fromStdString(control->text);
            control->returned = true;
            switch (command) {
            case Finish:
                return {Done, QStringLiteral("Sent"), {}};
            case Fail:
                return {Error, QStringLiteral("Failed"), text};
            case Throw:
                throw std::runtime_error(control->text);
            case None:
                break;
            }
            return {Cancelled, QStringLiteral("Canceled"), {}};
        };
    }

private:
    std::shared_ptr<Control> m_control = std::make_shared<Control>();
    QString m_workName;
    int m_workVersion = 0;
};

// Runs the event loop until the condition holds, for at most 5 seconds.
template <typename Condition> bool waitFor(Condition condition)
{
    return QTest::qWaitFor(condition, 5000);
}
