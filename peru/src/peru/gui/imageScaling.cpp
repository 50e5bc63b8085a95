/*
 * These are the pixel scalers. Nearest and bilinear step through the source in 16.16 fixed point
 * on the stored bytes and split the rows across threads. The linear-light path turns bytes into
 * linear floats through a shared table and filters with per-axis taps built once per call. Each
 * axis holds flat index and weight arrays with a first/count slice per target position, and rows
 * and columns combine as a separable 2-D filter. It then goes back to bytes through a gamma table.
 * Both tables are built by whichever call first needs one.
 */
#include "imageScaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "parallelRows.h"

namespace peru::gui::scaling {

namespace {

// Uses 64-bit arithmetic with the signed stride, so bottom-up blocks step backwards.
const uint8_t* sourceRow(const SourcePixels& source, int row) {
    return source.firstRow + int64_t(row) * source.stride;
}

uint8_t* targetRow(const TargetPixels& target, int row) {
    return target.firstRow + int64_t(row) * target.stride;
}

// 16.16 step that maps the first and last target index onto the first and
// last source index.
uint32_t cornerStep(int sourceSize, int targetSize) {
    // A single target pixel samples source index 0.
    if (targetSize <= 1) return 0;
    // 5 source onto 3 target gives (327680 - 65536) / 2 = 131072, which is 2.0, so the targets
    // read 0, 2 and 4.
    return uint32_t(((int32_t(sourceSize) << 16) - 65536) / (targetSize - 1));
}

// 16.16 step of positions index x S / N: the top-left corners line up.
uint32_t cornerAlignedStep(int sourceSize, int targetSize) {
    if (targetSize <= 1) return 0;
    // 4 onto 3 gives 262144 / 3 = 87381, about 1.333, so the positions are 0, 1.333 and 2.667.
    return uint32_t((int64_t(sourceSize) << 16) / targetSize);
}

// Blends a toward b by weight/256, shifting each term separately. a 100, b 200 and weight 128 give
// 100 + 100 - 50 = 150.
int interpolate(int a, int b, int weight) { return a + ((b * weight) >> 8) - ((a * weight) >> 8); }

// For target position i, the taps are entries first[i] to first[i] + count[i] - 1 of indices and
// weights. span[i] is the sum of those weights for the area filter, and 1 for sinc.
struct Taps {
    std::vector<int> first;  // index into indices/weights of each target position
    std::vector<int> count;
    std::vector<int> indices;
    std::vector<float> weights;
    std::vector<float> span;  // area path: length of the source span
};

// Cuts [start, end) at the integer boundaries; at least one tap, never past
// the last source index.
void addAreaTaps(Taps& taps, float start, float end, int sourceSize) {
    const int first = int(taps.indices.size());
    float t = start;
    // Start 1.5 and end 3.0 give tap 1 with weight 0.5 and tap 2 with weight 1.0.
    while (t < end) {
        const float floor = std::floor(t);
        const float next = floor + 1.0f;
        taps.indices.push_back(std::min(int(floor), sourceSize - 1));
        taps.weights.push_back(std::min(end, next) - t);
        t = next;
    }
    float span = end - start;
    // When no cut was made or the span is not positive, the taps become one full-weight tap at the
    // clamped start with span 1.
    if (int(taps.indices.size()) == first || !(span > 0.0f)) {
        taps.indices.resize(size_t(first));
        taps.weights.resize(size_t(first));
        taps.indices.push_back(std::clamp(int(start), 0, sourceSize - 1));
        taps.weights.push_back(1.0f);
        span = 1.0f;
    }
    taps.first.push_back(first);
    taps.count.push_back(int(taps.indices.size()) - first);
    taps.span.push_back(span);
}

Taps areaColumnTaps(int sourceSize, int targetSize, float ratio) {
    Taps taps;
    float edge = 0.0f;
    for (int x = 0; x < targetSize; ++x) {
        const float start = edge;
        edge += ratio;
        // The end is capped at the source width, so no tap reaches past the last column.
        addAreaTaps(taps, start, std::min(edge, float(sourceSize)), sourceSize);
    }
    return taps;
}

Taps areaRowTaps(int sourceSize, int targetSize, float ratio) {
    Taps taps;
    for (int y = 0; y < targetSize; ++y) {
        const float start = float(y) * ratio;
        const float end = std::min(float(y + 1) * ratio, float(sourceSize));
        addAreaTaps(taps, start, end, sourceSize);
    }
    return taps;
}

// Equals sin(x)/x times sin(x/2)/(x/2): a sinc windowed by a wider sinc, reaching zero at u = ±2.
float sincWeight(float u) {
    if (u == 0.0f) return 1.0f;
    const double pi = double(3.1415927f);
    const double x = pi * double(u);
    return float(2.0 * std::sin(x) * std::sin(x / 2.0) / (x * x));
}

Taps sincTaps(int sourceSize, int targetSize, float ratio) {
    Taps taps;
    for (int i = 0; i < targetSize; ++i) {
        // Target i centres on source position (i + 0.5) x ratio. Taps cover about 2 source pixels
        // either side, and each distance is divided by 1.25 before weighting.
        const float t = (float(i) + 0.5f) * ratio;
        const int first = std::max(0, int(t - 2.0f));
        const int end = std::min(sourceSize, int(std::ceil(t + 2.0f)));
        const int begin = int(taps.indices.size());
        float sum = 0.0f;
        for (int j = first; j < end; ++j) {
            const float weight = sincWeight((float(j) + 0.5f - t) / 1.25f);
            taps.indices.push_back(j);
            taps.weights.push_back(weight);
            sum += weight;
        }
        // Normalising makes the weights sum to 1, so flat areas keep their value, including near
        // the edges where fewer taps remain.
        if (sum != 0.0f) {
            for (size_t k = size_t(begin); k < taps.weights.size(); ++k) taps.weights[k] /= sum;
        }
        taps.first.push_back(begin);
        taps.count.push_back(int(taps.indices.size()) - begin);
        taps.span.push_back(1.0f);
    }
    return taps;
}

// The single-precision weights leave sums a few units in the last place
// below their exact value; without the small allowance a white image would
// come out 254 instead of 255.
uint8_t toGamma(double value) {
    constexpr double allowance = 1.0 + 1.0 / (1 << 20);
    // A value of 1.0 gives index 200000 x (1 + 2^-20), which truncates to 200000, the first entry
    // that holds 255.
    const int64_t index = int64_t(value * GAMMA_SCALE * allowance);
    // Indices above GAMMA_SCALE map to 255 and negatives to entry 0.
    return gammaTable()[std::clamp<int64_t>(index, 0, GAMMA_TABLE_SIZE - 1)];
}

void scaleArea(const SourcePixels& source, const TargetPixels& target, float ratioX, float ratioY) {
    const float* linear = linearTable();
    const Taps columns = areaColumnTaps(source.width, target.width, ratioX);
    const Taps rows = areaRowTaps(source.height, target.height, ratioY);
    for (int y = 0; y < target.height; ++y) {
        uint8_t* out = targetRow(target, y);
        const int rowFirst = rows.first[size_t(y)];
        const int rowCount = rows.count[size_t(y)];
        for (int x = 0; x < target.width; ++x) {
            const int columnFirst = columns.first[size_t(x)];
            const int columnCount = columns.count[size_t(x)];
            double sums[4] = {0.0, 0.0, 0.0, 0.0};
            for (int r = rowFirst; r < rowFirst + rowCount; ++r) {
                const uint8_t* row = sourceRow(source, rows.indices[size_t(r)]);
                const float rowWeight = rows.weights[size_t(r)];
                for (int c = columnFirst; c < columnFirst + columnCount; ++c) {
                    const uint8_t* pixel = row + int64_t(columns.indices[size_t(c)]) * 4;
                    const float weight = rowWeight * columns.weights[size_t(c)];
                    // Each weight is the product of the row and column overlaps. Alpha also passes
                    // through the linear and gamma tables.
                    for (int k = 0; k < 4; ++k) sums[k] += double(weight * linear[pixel[k]]);
                }
            }
            // Dividing by the covered area turns the sum into an average. Shrinking by 2 gives
            // spans 2 and 2, so scale is 0.25.
            const float scale = 1.0f / (rows.span[size_t(y)] * columns.span[size_t(x)]);
            for (int k = 0; k < 4; ++k) out[x * 4 + k] = toGamma(sums[k] * double(scale));
        }
    }
}

void scaleSinc(const SourcePixels& source, const TargetPixels& target, float ratioX, float ratioY) {
    const float* linear = linearTable();
    const Taps columns = sincTaps(source.width, target.width, ratioX);
    const Taps rows = sincTaps(source.height, target.height, ratioY);
    for (int y = 0; y < target.height; ++y) {
        uint8_t* out = targetRow(target, y);
        const int rowFirst = rows.first[size_t(y)];
        const int rowCount = rows.count[size_t(y)];
        for (int x = 0; x < target.width; ++x) {
            const int columnFirst = columns.first[size_t(x)];
            const int columnCount = columns.count[size_t(x)];
            double sums[4] = {0.0, 0.0, 0.0, 0.0};
            for (int r = rowFirst; r < rowFirst + rowCount; ++r) {
                const uint8_t* row = sourceRow(source, rows.indices[size_t(r)]);
                // Each source row is filtered horizontally first, then the row results are
                // weighted vertically.
                double rowSums[4] = {0.0, 0.0, 0.0, 0.0};
                for (int c = columnFirst; c < columnFirst + columnCount; ++c) {
                    const uint8_t* pixel = row + int64_t(columns.indices[size_t(c)]) * 4;
                    const float weight = columns.weights[size_t(c)];
                    for (int k = 0; k < 4; ++k) rowSums[k] += double(weight * linear[pixel[k]]);
                }
                const double rowWeight = rows.weights[size_t(r)];
                for (int k = 0; k < 4; ++k) sums[k] += rowWeight * rowSums[k];
            }
            // Sinc weights can be negative, so sums can overshoot; they are clamped to 0..1 before
            // conversion.
            for (int k = 0; k < 4; ++k) out[x * 4 + k] = toGamma(std::clamp(sums[k], 0.0, 1.0));
        }
    }
}

std::once_flag tablesBuilt;
std::unique_ptr<float[]> linearValues;
std::unique_ptr<uint8_t[]> gammaValues;

void buildTables() {
    linearValues.reset(new float[256]);
    // Maps each byte to linear light with exponent 2.2.
    for (int i = 0; i < 256; ++i) linearValues[i] = float(std::pow(i / 255.0, 2.2));
    gammaValues.reset(new uint8_t[GAMMA_TABLE_SIZE]);
    // Entries up to GAMMA_SCALE apply exponent 1/2.2 and truncate, and the rest are 255.
    for (int j = 0; j < GAMMA_TABLE_SIZE; ++j) {
        gammaValues[j] = j <= GAMMA_SCALE
                             ? uint8_t(std::pow(double(j) / GAMMA_SCALE, 0.45454545454545453) * 255)
                             : 255;
    }
}

}  // namespace

const float* linearTable() {
    // call_once builds both tables together, once per process, and any thread returning from it
    // sees them complete.
    std::call_once(tablesBuilt, buildTables);
    return linearValues.get();
}

const uint8_t* gammaTable() {
    std::call_once(tablesBuilt, buildTables);
    return gammaValues.get();
}

void scaleNearest(const SourcePixels& source, const TargetPixels& target, int threadCount) {
    const uint32_t stepX = cornerStep(source.width, target.width);
    const uint32_t stepY = cornerStep(source.height, target.height);
    parallelRows(target.height, threadCount, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            // Uses 64 bits for the row. With cornerStep, the last target row lands exactly on the
            // last source row.
            const uint8_t* row = sourceRow(source, int((uint64_t(y) * stepY) >> 16));
            uint8_t* out = targetRow(target, y);
            uint32_t position = 0;
            for (int x = 0; x < target.width; ++x, position += stepX) {
                std::memcpy(out + x * 4, row + int64_t(position >> 16) * 4, 4);
            }
        }
    });
}

void scaleBilinear(const SourcePixels& source, const TargetPixels& target, int threadCount) {
    const uint32_t stepX = cornerAlignedStep(source.width, target.width);
    const uint32_t stepY = cornerAlignedStep(source.height, target.height);
    // maxX clamps the right neighbour at the edge, and maxY makes the last row blend with itself.
    const uint32_t maxX = source.width > 1 ? uint32_t(source.width - 1) : 0;
    const int maxY = source.height - 1;
    parallelRows(target.height, threadCount, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const uint32_t positionY = uint32_t(y) * stepY;
            const int sy = int(positionY >> 16);
            // The top 8 bits of the fraction are the weight: position 1.75 (0x1C000) gives row 1
            // and weight 192.
            const int wy = int((positionY >> 8) & 255);
            const uint8_t* row0 = sourceRow(source, sy);
            const uint8_t* row1 = sy < maxY ? sourceRow(source, sy + 1) : row0;
            uint8_t* out = targetRow(target, y);
            uint32_t positionX = 0;
            for (int x = 0; x < target.width; ++x, positionX += stepX) {
                const int wx = int((positionX >> 8) & 255);
                const int64_t x0 = std::min(positionX >> 16, maxX) * 4;
                const int64_t x1 = std::min((positionX >> 16) + 1, maxX) * 4;
                for (int c = 0; c < 3; ++c) {
                    const int top = interpolate(row0[x0 + c], row0[x1 + c], wx);
                    const int bottom = interpolate(row1[x0 + c], row1[x1 + c], wx);
                    out[x * 4 + c] = uint8_t(interpolate(top, bottom, wy));
                }
                // Alpha is not blended but copied from the left pixel of the top row.
                out[x * 4 + 3] = row0[x0 + 3];
            }
        }
    });
}

void scaleLinearLight(const SourcePixels& source, const TargetPixels& target) {
    // An empty target needs no work, and the ratios below would divide by zero.
    if (target.width <= 0 || target.height <= 0) return;
    const float ratioX = float(source.width) / float(target.width);
    const float ratioY = float(source.height) / float(target.height);
    // Shrinking on either axis selects the area filter for both axes, even when the other axis
    // grows.
    if (ratioX > 1.0f || ratioY > 1.0f) {
        scaleArea(source, target, ratioX, ratioY);
    } else {
        scaleSinc(source, target, ratioX, ratioY);
    }
}

}  // namespace peru::gui::scaling
