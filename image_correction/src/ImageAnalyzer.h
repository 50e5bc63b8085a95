#pragma once

#include <array>
#include <cstdint>

namespace zep {

class Image;

// Statistics of one image for the profiles' decisions. Four 256-bin histograms
// (R, G, B and L, the truncated mean of the three) are counted at creation and
// at reset; every statistic is computed from them on first request and cached
// until reset, with -1 as the mark of an unknown value (so a statistic whose
// value is -1 is computed again on every request). Operations applied in
// between do not update it.
class ImageAnalyzer {
public:
    enum Channel { R = 0, G = 1, B = 2, L = 3 };
    static constexpr int kChannels = 4;
    static constexpr int kLevels = 256;

    explicit ImageAnalyzer(const Image& image, double lowFraction = 0.01, double highFraction = 0.01);

    void reset();

    double mean(Channel channel);
    double variance(Channel channel);
    double standardDeviation(Channel channel);
    int minLevel(Channel channel);
    int maxLevel(Channel channel);
    // quarter 1, 2 or 3: the first level whose cumulative share reaches 0.25,
    // 0.5 or 0.75; -1 if none does.
    int quartile(int quarter, Channel channel);
    double contrast();
    double contrastRms();
    double minS() { return hsvStatistic(minS_); }
    double maxS() { return hsvStatistic(maxS_); }
    double meanS() { return hsvStatistic(meanS_); }
    double minV() { return hsvStatistic(minV_); }
    double maxV() { return hsvStatistic(maxV_); }
    double meanV() { return hsvStatistic(meanV_); }
    bool allowsSimplestBalance();

    std::uint64_t histogram(Channel channel, int level) const { return histogram_[channel][level]; }
    double distribution(Channel channel, int level);

private:
    using Table = std::array<std::array<double, kLevels>, kChannels>;

    void forget();
    void count();
    void computeMeans();
    void computeVariances();
    void computeExtremes();
    void computeQuartiles();
    void computeHsv();
    double hsvStatistic(const double& field);
    void computeDistribution();
    void computeCumulative();

    const Image& image_;
    std::uint64_t pixelCount_;
    std::array<std::array<std::uint64_t, kLevels>, kChannels> histogram_{};
    Table distribution_{};
    Table cumulative_{};
    std::array<double, kChannels> mean_{};
    std::array<double, kChannels> variance_{};
    std::array<int, kChannels> maxLevel_{};
    std::array<int, kChannels> minLevel_{};
    std::array<std::array<int, kChannels>, 3> quartile_{};
    double minS_ = -1;
    double maxS_ = -1;
    double meanS_ = -1;
    double minV_ = -1;
    double maxV_ = -1;
    double meanV_ = -1;
    double lowFraction_;
    double highFraction_;
    bool distributionReady_ = false;
    bool cumulativeReady_ = false;
};

}  // namespace zep
