#pragma once
// Estimates when a job reaches its end from the progress values it reports
// (0 to 1): the rate of progress is averaged over the last samples (a
// running mean over at most N samples), samples closer together than the
// minimum spacing are ignored. Times are seconds of the system clock
// (timeGetTime / 1000), counted from the same origin as timeGetTime.

class CRateEstimator {
public:
    // windowSize N of the running mean; minimumSpacing in seconds; total: the
    // amount the progress value 1 stands for; extraSeconds added to what
    // remains.
    CRateEstimator(int windowSize, double minimumSpacing, double total, double extraSeconds);

    void add(double value);
    // The time (seconds, as timeGetTime / 1000) at which the job ends; -1
    // before a positive rate is known or when the end would lie before the
    // last sample.
    double estimate() const;

    int GetSampleCount() const { return m_count; }
    // -1 before the first accepted sample.
    double GetRate() const { return m_rate; }

private:
    static double now();

    int m_windowSize;
    double m_minimumSpacing;
    double m_total;
    double m_extraSeconds;
    int m_count = 0;
    double m_rate = -1.0;
    double m_lastTime;
    double m_lastValue = 0.0;
};
