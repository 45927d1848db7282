/*
 * Rounds the client's percentages: after 42.3 a 41.6 is not passed on, as both give 42, while a
 * first 0 is, since the last value starts at -1.
 */
#include "app/mail/vlmailmanagerprogress.h"

#include <cmath>

VLMailManagerProgress::VLMailManagerProgress(std::function<bool()> shouldCancel,
                                             PercentHandler percentDone)
    : m_shouldCancel(std::move(shouldCancel))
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
