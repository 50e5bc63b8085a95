// The neighbourhood filters of ImageOperations. Each reads the image as it was
// before the call, collects its results in a work buffer and writes r, g and b
// of every pixel once at the end; alpha is never touched. Positions outside
// the image take the nearest edge pixel.
//
// A weighted sample is the float product of the sample and the weight,
// truncated toward zero. Where the samples are bytes, each weight's 256
// products are tabulated once, so the pixel loops only add integers.

#include "ImageOperations.h"
#include "NumericConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace zep {

namespace {

constexpr std::size_t kColours = 3;

using Products = std::array<std::int32_t, 256>;

std::int32_t weighted(float value, float weight) {
    return truncateTo<std::int32_t>(value * weight);
}

Products productsOf(float weight) {
    Products products;
    for (int level = 0; level < 256; ++level)
        products[level] = weighted(static_cast<float>(level), weight);
    return products;
}

// Sums are kept as 32-bit integers between the passes.
std::int32_t narrowed(std::int64_t sum) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::uint8_t limited(std::int64_t sum) {
    if (sum >= 256)
        return 255;
    if (sum < 0)
        return 0;
    return static_cast<std::uint8_t>(sum);
}

std::uint32_t clampedIndex(std::int64_t position, std::uint32_t size) {
    if (position < 0)
        return 0;
    if (position > static_cast<std::int64_t>(size) - 1)
        return size - 1;
    return static_cast<std::uint32_t>(position);
}

// Three values per pixel; refused as out of memory when width * height *
// channels reaches 2^30, as the engine always has.
template <class Value>
std::unique_ptr<Value[]> workBuffer(const Image& image) {
    if (image.pixelCount() * image.channels >= (std::uint64_t{1} << 30))
        throw std::bad_alloc();
    return std::make_unique_for_overwrite<Value[]>(image.pixelCount() * kColours);
}

// The r, g and b samples of row y for the positions -before ... width - 1 +
// after, positions outside the row taking the edge pixel: padded[p] is the
// sample of column p - before.
void padRow(const Image& image, std::uint32_t y, std::int64_t before, std::int64_t after,
            std::vector<std::uint8_t>& padded) {
    const std::int64_t positions = image.width + before + after;
    padded.resize(static_cast<std::size_t>(positions) * kColours);
    std::uint8_t* target = padded.data();
    const auto copyPixel = [&](std::int64_t p, std::uint32_t x) {
        const std::uint8_t* sample = image.sampleAddress(x, y);
        std::uint8_t* out = target + static_cast<std::size_t>(p) * kColours;
        out[0] = sample[0];
        out[1] = sample[1];
        out[2] = sample[2];
    };
    const std::int64_t firstInside = std::clamp<std::int64_t>(before, 0, positions);
    const std::int64_t endInside = std::clamp<std::int64_t>(before + image.width, 0, positions);
    for (std::int64_t p = 0; p < firstInside; ++p)
        copyPixel(p, 0);
    if (image.channels == kColours && endInside > firstInside) {
        std::memcpy(target + firstInside * kColours,
                    image.sampleAddress(static_cast<std::uint32_t>(firstInside - before), y),
                    static_cast<std::size_t>(endInside - firstInside) * kColours);
    } else {
        for (std::int64_t p = firstInside; p < endInside; ++p)
            copyPixel(p, static_cast<std::uint32_t>(p - before));
    }
    for (std::int64_t p = endInside; p < positions; ++p)
        copyPixel(p, image.width - 1);
}

// Writes the results of rows [begin, end) into the image.
void writeBack(Image& image, const std::uint8_t* results, std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t y = begin; y < end; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::uint8_t* result = results + (y * image.width + x) * kColours;
            image.setPixel(x, static_cast<std::uint32_t>(y), {result[0], result[1], result[2]});
        }
    }
}

// One tap of a convolution over byte samples: its weight, the weighted values
// of the 256 levels, and where its samples start in the padded rows.
struct Tap {
    float weight;
    const std::int32_t* products;
    const std::uint8_t* samples;
};

// Whether byte samples can be weighted with plain float arithmetic into 32-bit
// sums: finite weights whose weighted 255s add up to less than 2^30.
bool plainWeights(const std::vector<float>& weights) {
    double largestSum = 0;
    for (float weight : weights) {
        if (!std::isfinite(weight))
            return false;
        largestSum += 255.0 * std::abs(double(weight));
    }
    return largestSum < 1073741824.0;
}

// Sums the taps for `count` consecutive samples into target: as 32-bit sums,
// or limited to samples when nothing else follows. Plain taps go through
// float arithmetic a row at a time, which vectorises; the others look their
// products up.
template <class Sum>
void sumTaps(const std::vector<Tap>& taps, bool plain, std::vector<std::int32_t>& scratch, Sum* target,
             std::size_t count) {
    if (!plain) {
        for (std::size_t i = 0; i < count; ++i) {
            std::int64_t sum = 0;
            for (const Tap& tap : taps)
                sum += tap.products[tap.samples[i]];
            if constexpr (std::is_same_v<Sum, std::uint8_t>)
                target[i] = limited(sum);
            else
                target[i] = narrowed(sum);
        }
        return;
    }
    scratch.assign(count, 0);
    std::int32_t* sums = scratch.data();
    for (const Tap& tap : taps) {
        const std::uint8_t* samples = tap.samples;
        const float weight = tap.weight;
        for (std::size_t i = 0; i < count; ++i)
            sums[i] += static_cast<std::int32_t>(static_cast<float>(samples[i]) * weight);
    }
    // Plain sums lie within 32 bits: narrowing keeps them, limiting clamps.
    for (std::size_t i = 0; i < count; ++i) {
        if constexpr (std::is_same_v<Sum, std::uint8_t>)
            target[i] = static_cast<std::uint8_t>(std::clamp(sums[i], 0, 255));
        else
            target[i] = sums[i];
    }
}

// The 256 weighted values of each weight of a kernel.
std::vector<Products> productTables(const Kernel1D& weights) {
    std::vector<Products> tables;
    tables.reserve(weights.size());
    for (float weight : weights)
        tables.push_back(productsOf(weight));
    return tables;
}

// Pass 2 of the separable convolution weights 32-bit sums. When no product can
// leave the 32-bit range (finite weights, bounded sums) it needs no checked
// conversion.
template <bool kChecked>
void sumWeightedRows(const std::vector<const std::int32_t*>& sources, const Kernel1D& kernel, std::int64_t* row,
                     std::size_t count) {
    std::fill_n(row, count, 0);
    for (std::size_t k = 0; k < sources.size(); ++k) {
        const std::int32_t* source = sources[k];
        const float weight = kernel[k];
        for (std::size_t i = 0; i < count; ++i) {
            const float product = static_cast<float>(source[i]) * weight;
            row[i] += kChecked ? truncateTo<std::int32_t>(product) : static_cast<std::int32_t>(product);
        }
    }
}

}  // namespace

void ImageOperations::convolveSeparable(Image& image, const Kernel1D& kernel) {
    const bool pooled = image.pixelCount() > kParallelThreshold;
    const auto buffer = workBuffer<std::int32_t>(image);
    std::int32_t* sums = buffer.get();
    const std::int64_t length = static_cast<std::int64_t>(kernel.size());
    const std::int64_t centre = length / 2;
    const std::uint32_t width = image.width;
    const std::uint32_t height = image.height;
    const std::size_t rowSamples = std::size_t{width} * kColours;

    const std::vector<Products> products = productTables(kernel);
    double largestSum = 0;
    double largestWeight = 0;
    bool finite = true;
    for (std::size_t k = 0; k < kernel.size(); ++k) {
        const auto [low, high] = std::minmax_element(products[k].begin(), products[k].end());
        largestSum += std::max(std::abs(double(*low)), std::abs(double(*high)));
        largestWeight = std::max(largestWeight, double(std::abs(kernel[k])));
        finite = finite && std::isfinite(kernel[k]);
    }
    const bool checked = !finite || !(largestSum * largestWeight < 1073741824.0);

    const bool plain = plainWeights(kernel);
    runRows(image, pooled, [&](std::uint64_t begin, std::uint64_t end) {
        std::vector<std::uint8_t> padded;
        std::vector<std::int32_t> scratch;
        std::vector<Tap> taps(kernel.size());
        for (std::uint64_t y = begin; y < end; ++y) {
            padRow(image, static_cast<std::uint32_t>(y), centre, length - 1 - centre, padded);
            for (std::size_t k = 0; k < taps.size(); ++k)
                taps[k] = {kernel[k], products[k].data(), padded.data() + k * kColours};
            sumTaps(taps, plain, scratch, sums + y * rowSamples, rowSamples);
        }
    });

    runRows(image, pooled, [&](std::uint64_t begin, std::uint64_t end) {
        std::vector<std::int64_t> row(rowSamples);
        std::vector<const std::int32_t*> sources(kernel.size());
        for (std::uint64_t y = begin; y < end; ++y) {
            for (std::int64_t k = 0; k < length; ++k)
                sources[k] = sums + clampedIndex(static_cast<std::int64_t>(y) + k - centre, height) * rowSamples;
            if (checked)
                sumWeightedRows<true>(sources, kernel, row.data(), rowSamples);
            else
                sumWeightedRows<false>(sources, kernel, row.data(), rowSamples);
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::int64_t* sum = &row[x * kColours];
                image.setPixel(x, static_cast<std::uint32_t>(y), {limited(sum[0]), limited(sum[1]), limited(sum[2])});
            }
        }
    });
}

// The outer list of the kernel runs along x and is centred with half the
// inner length, an inner list along y centred with half the outer length: a
// square kernel applies transposed relative to its printed rows. Weights of 0
// add nothing and are left out.
void ImageOperations::convolve(Image& image, const Kernel2D& kernel) {
    const bool pooled = image.pixelCount() > kParallelThreshold;
    const auto buffer = workBuffer<std::uint8_t>(image);
    std::uint8_t* results = buffer.get();
    const std::int64_t outer = static_cast<std::int64_t>(kernel.size());
    const std::int64_t inner = static_cast<std::int64_t>(kernel.front().size());
    const std::uint32_t height = image.height;
    const std::size_t rowSamples = std::size_t{image.width} * kColours;

    std::vector<std::vector<Products>> products;
    std::vector<float> weights;
    for (const auto& list : kernel) {
        products.push_back(productTables(list));
        weights.insert(weights.end(), list.begin(), list.end());
    }
    const bool plain = plainWeights(weights);

    runRows(image, pooled, [&](std::uint64_t begin, std::uint64_t end) {
        std::vector<std::vector<std::uint8_t>> padded(static_cast<std::size_t>(inner));
        std::vector<std::int32_t> scratch;
        std::vector<Tap> taps;
        for (std::uint64_t y = begin; y < end; ++y) {
            taps.clear();
            for (std::int64_t l = 0; l < inner; ++l) {
                const std::uint32_t sourceY = clampedIndex(static_cast<std::int64_t>(y) + l - outer / 2, height);
                padRow(image, sourceY, inner / 2, outer - 1 - inner / 2, padded[l]);
                for (std::int64_t k = 0; k < outer; ++k) {
                    if (kernel[k][l] != 0)
                        taps.push_back({kernel[k][l], products[k][l].data(), padded[l].data() + k * kColours});
                }
            }
            sumTaps(taps, plain, scratch, results + y * rowSamples, rowSamples);
        }
    });

    runRows(image, pooled, [&](std::uint64_t begin, std::uint64_t end) { writeBack(image, results, begin, end); });
}

void ImageOperations::boxBlur(Image& image, int size) {
    convolveSeparable(image, boxKernel(size));
}

void ImageOperations::gaussianBlur(Image& image, int size, float sigma) {
    convolveSeparable(image, gaussianKernel(size, sigma));
}

void ImageOperations::sharpen(Image& image, float amount) {
    convolve(image, sharpenKernel(amount));
}

void ImageOperations::unsharpMasking(Image& image) {
    convolve(image, unsharpMaskingKernel());
}

void ImageOperations::customKernel(Image& image, const Kernel2D& kernel) {
    if (!isValidKernel(kernel))
        throw std::invalid_argument("a kernel needs 1 to 64 lists of 1 to 64 weights, all of the same length");
    convolve(image, kernel);
}

namespace {

// The median of each window comes from a histogram of its samples that slides
// along the row: one column of n samples leaves and one enters per pixel. The
// median is the element at index n^2 / 2 of the sorted window.
class MedianWindow {
public:
    explicit MedianWindow(std::uint32_t size) : size_(size), middle_(std::size_t{size} * size / 2) {}

    // Fills the window of pixel 0 from padded rows (padded[m][p] the sample of
    // column p - n / 2 of window row m).
    void start(const std::vector<std::vector<std::uint8_t>>& padded) {
        for (auto& histogram : fine_)
            histogram.fill(0);
        for (auto& histogram : coarse_)
            histogram.fill(0);
        for (std::uint32_t p = 0; p < size_; ++p)
            addColumn(padded, p, 1);
    }

    // Moves the window of pixel x to pixel x + 1.
    void slide(const std::vector<std::vector<std::uint8_t>>& padded, std::uint32_t x) {
        addColumn(padded, x, -1);
        addColumn(padded, x + size_, 1);
    }

    std::uint8_t median(std::size_t channel) const {
        const auto& coarse = coarse_[channel];
        const auto& fine = fine_[channel];
        std::size_t below = 0;
        std::size_t bucket = 0;
        while (below + coarse[bucket] <= middle_)
            below += coarse[bucket++];
        std::size_t level = bucket * 16;
        while (below + fine[level] <= middle_)
            below += fine[level++];
        return static_cast<std::uint8_t>(level);
    }

private:
    void addColumn(const std::vector<std::vector<std::uint8_t>>& padded, std::uint32_t p, int delta) {
        for (const auto& row : padded) {
            const std::uint8_t* sample = row.data() + std::size_t{p} * kColours;
            for (std::size_t c = 0; c < kColours; ++c) {
                fine_[c][sample[c]] += delta;
                coarse_[c][sample[c] >> 4] += delta;
            }
        }
    }

    std::uint32_t size_;
    std::size_t middle_;
    std::array<std::array<std::int32_t, 256>, kColours> fine_{};
    std::array<std::array<std::int32_t, 16>, kColours> coarse_{};
};

std::uint8_t medianOf3(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// The 3 x 3 median of a row from its three padded window rows: each padded
// column is sorted once, and the median of nine is the median of the largest
// low, the median middle and the smallest high of the three columns.
class Median3Row {
public:
    void operator()(const std::vector<std::vector<std::uint8_t>>& padded, std::uint8_t* target, std::uint32_t width) {
        const std::size_t positions = padded[0].size();
        low_.resize(positions);
        middle_.resize(positions);
        high_.resize(positions);
        for (std::size_t i = 0; i < positions; ++i) {
            const std::uint8_t a = padded[0][i];
            const std::uint8_t b = padded[1][i];
            const std::uint8_t c = padded[2][i];
            low_[i] = std::min({a, b, c});
            middle_[i] = medianOf3(a, b, c);
            high_[i] = std::max({a, b, c});
        }
        for (std::size_t i = 0; i < std::size_t{width} * kColours; ++i) {
            const std::uint8_t low = std::max({low_[i], low_[i + kColours], low_[i + 2 * kColours]});
            const std::uint8_t middle = medianOf3(middle_[i], middle_[i + kColours], middle_[i + 2 * kColours]);
            const std::uint8_t high = std::min({high_[i], high_[i + kColours], high_[i + 2 * kColours]});
            target[i] = medianOf3(low, middle, high);
        }
    }

private:
    std::vector<std::uint8_t> low_;
    std::vector<std::uint8_t> middle_;
    std::vector<std::uint8_t> high_;
};

}  // namespace

void ImageOperations::medianFilter(Image& image, std::uint32_t size) {
    if (size == 0)
        return;
    if (size > kMaxMedianSize)
        throw std::length_error("median window out of range");
    const bool pooled = image.pixelCount() > (kParallelThreshold >> 3);
    const auto buffer = workBuffer<std::uint8_t>(image);
    std::uint8_t* medians = buffer.get();
    const std::int64_t half = size / 2;
    const std::uint32_t width = image.width;
    const std::uint32_t height = image.height;

    runRows(image, pooled, [&](std::uint64_t begin, std::uint64_t end) {
        std::vector<std::vector<std::uint8_t>> padded(size);
        auto window = std::make_unique<MedianWindow>(size);
        Median3Row median3;
        for (std::uint64_t y = begin; y < end; ++y) {
            for (std::uint32_t m = 0; m < size; ++m)
                padRow(image, clampedIndex(static_cast<std::int64_t>(y) + m - half, height), half, size - 1 - half,
                       padded[m]);
            std::uint8_t* target = medians + y * width * kColours;
            if (size == 3) {
                median3(padded, target, width);
                continue;
            }
            window->start(padded);
            for (std::uint32_t x = 0; x < width; ++x) {
                for (std::size_t c = 0; c < kColours; ++c)
                    target[x * kColours + c] = window->median(c);
                if (x + 1 < width)
                    window->slide(padded, x);
            }
        }
    });

    runRows(image, pooled, [&](std::uint64_t begin, std::uint64_t end) { writeBack(image, medians, begin, end); });
}

}  // namespace zep
