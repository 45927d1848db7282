#pragma once

#include <atomic>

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

} // namespace kx
