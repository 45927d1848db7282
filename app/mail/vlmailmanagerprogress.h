#pragma once

#include <functional>

// The link between an SMTP delivery on its worker thread and the task that runs it: turns the
// bytes sent into whole percents, told only when they change, and answers whether to give up
// from the task's cancel request. Both functions are called on the delivering thread.
class VLMailManagerProgress
{
public:
    using PercentHandler = std::function<void(double percent)>;

    VLMailManagerProgress(std::function<bool()> shouldCancel, PercentHandler percentDone);

    // The client's percent-done callback; true when the delivery is to be given up.
    bool percentDone(double percent);
    // The client's abort check.
    bool shouldAbort() const { return m_shouldCancel(); }

private:
    std::function<bool()> m_shouldCancel;
    PercentHandler m_percentDone;
    double m_lastPercent = -1;
};
