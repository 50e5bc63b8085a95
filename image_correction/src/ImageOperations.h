#pragma once

#include "Image.h"
#include "Kernels.h"
#include "ThreadPool.h"
#include "ToneCurves.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zep {

// The image operations of one engine instance and the pool their pixel work
// runs on. Each operation cuts its work into one part per pool thread (bytes
// for applyToBytes, row bands otherwise) and returns when all parts are done,
// so tasks may read what the operation's frame holds. Results do not depend on
// the number of threads.
class ImageOperations {
public:
    // Convolutions use the pool above this many pixels, the median filter above
    // an eighth of it; smaller images are processed on the calling thread.
    static constexpr std::uint64_t kParallelThreshold = 1000000;

    // threadCount 0: one per hardware thread.
    explicit ImageOperations(unsigned threadCount = 0);

    std::size_t threadCount() const { return pool_.threadCount(); }

    // Replaces every byte of the buffer (alpha included) by function(byte),
    // then makes a four-channel image fully opaque.
    template <class ByteFunction>
    void applyToBytes(Image& image, const ByteFunction& function);
    // Replaces r, g and b of every pixel by function(pixel); alpha is kept.
    template <class PixelFunction>
    void applyToPixels(Image& image, const PixelFunction& function);

    void gamma(Image& image, float gamma);
    void exposure(Image& image, float factor);
    void specializedSCurve(Image& image, float power, float pivot);
    void linearContrastStretch(Image& image, float low, float high, bool absolute, int channel);
    void hue(Image& image, float shift);
    void saturation(Image& image, float amount, bool multiplicative);
    void temperature(Image& image, int kelvin);
    bool whiteBalanceGrayWorld(Image& image, bool check, float target);
    bool whiteBalanceSimplest(Image& image, bool check, float lowFraction, float highFraction);

    void boxBlur(Image& image, int size);
    void gaussianBlur(Image& image, int size, float sigma);
    // Sizes from 1 to kMaxMedianSize; 0 leaves the image unchanged.
    void medianFilter(Image& image, std::uint32_t size);
    void sharpen(Image& image, float amount);
    void unsharpMasking(Image& image);
    void customKernel(Image& image, const Kernel2D& kernel);

    void darksCurve(Image& image, float strength);
    void highlightsCurve(Image& image, float strength);
    void lightsCurve(Image& image, float strength);
    void midtonesCurve(Image& image, float strength);
    void sCurve(Image& image, float strength);
    void shadowsCurve(Image& image, float strength);
    void shadowsCurve2(Image& image, float strength);
    void customCurve(Image& image, const std::vector<CurvePoint>& points);

private:
    // Runs part(begin, end) for threadCount() consecutive parts of [0, total),
    // the last one taking the remainder, and waits for all of them.
    template <class Part>
    void runInParts(std::uint64_t total, const Part& part);
    // The row bands of a filter: on the pool, or on the calling thread below
    // the threshold.
    template <class Band>
    void runRows(const Image& image, bool pooled, const Band& band);

    // Maps r, g and b of every pixel through their tables; alpha is kept.
    void applyTables(Image& image, const ToneTable& red, const ToneTable& green, const ToneTable& blue);
    void convolveSeparable(Image& image, const Kernel1D& kernel);
    void convolve(Image& image, const Kernel2D& kernel);

    ThreadPool pool_;
};

template <class Part>
void ImageOperations::runInParts(std::uint64_t total, const Part& part) {
    const std::uint64_t parts = pool_.threadCount();
    const std::uint64_t size = total / parts;
    try {
        for (std::uint64_t i = 0; i < parts; ++i) {
            const std::uint64_t begin = i * size;
            const std::uint64_t end = i + 1 == parts ? total : begin + size;
            pool_.enqueue([&part, begin, end] { part(begin, end); });
        }
    } catch (...) {
        // The queued parts read this frame: they end before it does.
        pool_.waitAllQuietly();
        throw;
    }
    pool_.waitAll();
}

template <class Band>
void ImageOperations::runRows(const Image& image, bool pooled, const Band& band) {
    if (pooled)
        runInParts(image.height, band);
    else
        band(0, image.height);
}

template <class ByteFunction>
void ImageOperations::applyToBytes(Image& image, const ByteFunction& function) {
    // A byte function depends on the byte alone: one table of its 256 results.
    std::array<std::uint8_t, 256> table;
    for (int level = 0; level < 256; ++level)
        table[level] = function(static_cast<std::uint8_t>(level));
    const std::uint64_t total = image.byteCount();
    std::uint8_t* data = image.data;
    runInParts(total, [&table, data](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t k = begin; k < end; ++k)
            data[k] = table[data[k]];
    });
    if (image.hasAlpha && total > 3) {
        for (std::uint64_t k = 3; k < total; k += 4)
            data[k] = 255;
    }
}

template <class PixelFunction>
void ImageOperations::applyToPixels(Image& image, const PixelFunction& function) {
    runInParts(image.height, [&image, &function](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t y = begin; y < end; ++y) {
            for (std::uint32_t x = 0; x < image.width; ++x) {
                const auto row = static_cast<std::uint32_t>(y);
                image.setPixel(x, row, function(image.getPixel(x, row)));
            }
        }
    });
}

}  // namespace zep
