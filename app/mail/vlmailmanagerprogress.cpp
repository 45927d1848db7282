#include "app/mail/vlmailmanagerprogress.h"

#include <cmath>

VLMailManagerProgress::VLMailManagerProgress(const std::atomic<bool>& shouldCancel,
                                             PercentHandler percentDone)
    : m_shouldCancel(shouldCancel)
    , m_percentDone(std::move(percentDone))
{}

bool VLMailManagerProgress::percentDone(double percent)
{
    const double whole = std::round(percent);
    if (whole != m_lastPercent && m_percentDone) {
        m_lastPercent = whole;
        m_percentDone(whole);
    }
    return shouldAbort();
}
