#pragma once

#include <atomic>
#include <utility>

namespace kx {

// Asked on one thread, seen by work on another, which looks at it between its records and
// stops there.
class Cancellation
{
public:
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
};

// Whether the work was asked to stop; never without a cancellation.
inline bool isCancelled(const Cancellation* cancellation)
{
    return cancellation && cancellation->isCancelled();
}

// While one lives, work of this thread that its callers cannot hand a cancellation to, such as
// the record parser deep below a document's reading, looks at this one between its records.
class CancellationScope
{
public:
    explicit CancellationScope(const Cancellation* cancellation)
        : m_outer(std::exchange(current(), cancellation))
    {}
    ~CancellationScope() { current() = m_outer; }
    CancellationScope(const CancellationScope&) = delete;
    CancellationScope& operator=(const CancellationScope&) = delete;

    // Whether the cancellation of this thread's innermost scope was asked; false outside any.
    static bool isCancelled() { return kx::isCancelled(current()); }

private:
    static const Cancellation*& current()
    {
        static thread_local const Cancellation* cancellation = nullptr;
        return cancellation;
    }

    const Cancellation* m_outer;
};

} // namespace kx
