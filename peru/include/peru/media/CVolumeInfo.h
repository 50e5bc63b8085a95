#pragma once
// The input levels of one captured block: the absolute value of the block's
// first sample of the first and of the second channel, each divided by the
// full scale of the sample size (0 to 1). A mono block gives the first
// channel's value twice.

namespace peru::media {

class CVolumeInfo {
public:
    CVolumeInfo(double first, double second) : m_first(first), m_second(second) {}

    double getFirst() const { return m_first; }
    double getSecond() const { return m_second; }

private:
    double m_first;
    double m_second;
};

} // namespace peru::media
