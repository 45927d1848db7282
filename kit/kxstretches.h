#pragma once

#include <QtGlobal>

#include <algorithm>
#include <future>
#include <thread>
#include <type_traits>
#include <vector>

namespace kx {

// What work(from, to) gives for each stretch of the items [0, count), in the stretches'
// order. A long run is cut into one stretch per processor, at most maximumStretches and none
// shorter than minimumStretch; the first is worked on the calling thread and the others side
// by side on threads of their own, or later on the calling thread when none can be started.
// The work must only read what the stretches share.
template <class Work>
auto inStretches(qsizetype count, qsizetype minimumStretch, unsigned maximumStretches,
                 const Work& work)
    -> std::vector<std::invoke_result_t<const Work&, qsizetype, qsizetype>>
{
    using Result = std::invoke_result_t<const Work&, qsizetype, qsizetype>;
    const qsizetype stretches = std::clamp<qsizetype>(
        count / minimumStretch, 1,
        std::max(1u, std::min(std::thread::hardware_concurrency(), maximumStretches)));
    const qsizetype stretch = (count + stretches - 1) / stretches;
    std::vector<std::future<Result>> others;
    for (qsizetype from = stretch; from < count; from += stretch) {
        others.push_back(std::async(std::launch::async | std::launch::deferred, std::cref(work),
                                    from, std::min(count, from + stretch)));
    }
    std::vector<Result> results;
    results.reserve(others.size() + 1);
    results.push_back(work(0, std::min(count, stretch)));
    for (std::future<Result>& other : others)
        results.push_back(other.get());
    return results;
}

} // namespace kx
