/*
 * Keeps a running, exponentially weighted mean of the progress rate, and projects the finish time
 * from the last accepted sample. add rejects samples that come too soon; estimate divides what
 * remains by the rate. Times come from timeGetTime in seconds.
 */
#include "vexcda/controls/CRateEstimator.h"

#include <algorithm>

#include <win32/winbase.h>

// The window size is clamped to at least 1, so the weight divisor in add is never zero; m_lastTime
// starts at construction, so the first sample is measured from then.
CRateEstimator::CRateEstimator(int windowSize, double minimumSpacing, double total, double extraSeconds)
    : m_windowSize(std::max(windowSize, 1)),
      m_minimumSpacing(minimumSpacing),
      m_total(total),
      m_extraSeconds(extraSeconds),
      m_lastTime(now()) {}

double CRateEstimator::now() { return timeGetTime() / 1000.0; }

void CRateEstimator::add(double value) {
    const double time = now();
    const double elapsed = time - m_lastTime;
    // A spacing of zero still needs time to have passed: no rate without it.
    if (elapsed < m_minimumSpacing || elapsed <= 0.0) return;
    const double sampleRate = (value - m_lastValue) / elapsed;
    ++m_count;
    if (m_count == 1) {
        m_rate = sampleRate;
    } else {
        // With window 2, rates 0.1 then 0.3 give 0.5 × 0.3 + 0.5 × 0.1 = 0.2.
        const double weight = 1.0 / std::min(m_count, m_windowSize);
        m_rate = sampleRate * weight + (1.0 - weight) * m_rate;
    }
    m_lastTime = time;
    m_lastValue = value;
}

double CRateEstimator::estimate() const {
    if (m_rate <= 0.0) return -1.0;
    // For example, value 0.5, total 10, extra 3 and rate 0.25 give (5 + 3) / 0.25 = 32 seconds
    // after the last sample.
    const double remaining = ((1.0 - m_lastValue) * m_total + m_extraSeconds) / m_rate;
    // A last value above 1 makes the remainder negative.
    if (remaining < 0.0) return -1.0;
    return m_lastTime + remaining;
}
