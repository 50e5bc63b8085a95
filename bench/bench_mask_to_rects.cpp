// Turning a 2000 x 2000 window-shape mask into rectangles, as a shaped
// window does whenever it changes size: a skin with rounded corners and cut-
// outs along the edges, and a checkerboard of 8-pixel squares as a hard case.
// pixman builds a region from the same mask, packed beforehand into the one-
// bit image it reads, in the same run; its time and the ratio are reported.

#include <benchmark/benchmark.h>

#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "peru/CObject.h"
#include "peru/gui/CMaskToRects.h"
#include "peru/gui/IShapeMask.h"

namespace {

using peru::gui::CMaskToRects;
using peru::gui::CSize;

constexpr int SIDE = 2000;

class CMask : public peru::CObject, public virtual peru::gui::IShapeMask {
public:
    explicit CMask(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    CSize getSize() const override { return CSize(SIDE, SIDE); }
    const uint8_t* getData() const override { return m_bytes.data(); }

private:
    std::vector<uint8_t> m_bytes;
};

std::vector<uint8_t> skin() {
    std::vector<uint8_t> bytes(size_t(SIDE) * SIDE, 1);
    const auto clear = [&bytes](int x, int y) { bytes[size_t(y) * SIDE + x] = 0; };
    const int radius = 40;
    for (int y = 0; y < radius; ++y) {
        for (int x = 0; x < radius; ++x) {
            const int dx = radius - x, dy = radius - y;
            if (dx * dx + dy * dy <= radius * radius) continue;
            clear(x, y);
            clear(SIDE - 1 - x, y);
            clear(x, SIDE - 1 - y);
            clear(SIDE - 1 - x, SIDE - 1 - y);
        }
    }
    // A notch at the top and tabs cut out of the left edge.
    for (int y = 0; y < 30; ++y) {
        for (int x = 900; x < 1100; ++x) clear(x, y);
    }
    for (int tab = 0; tab < 10; ++tab) {
        for (int y = 300 + tab * 150; y < 360 + tab * 150; ++y) {
            for (int x = 0; x < 12; ++x) clear(x, y);
        }
    }
    return bytes;
}

std::vector<uint8_t> checkerboard() {
    std::vector<uint8_t> bytes(size_t(SIDE) * SIDE);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) bytes[size_t(y) * SIDE + x] = ((x / 8) + (y / 8)) % 2;
    }
    return bytes;
}

// The mask as pixman's one-bit alpha image: rows of 32-bit words, pixel x in
// bit x % 32 of word x / 32 on this little-endian machine.
std::vector<uint32_t> packBits(const std::vector<uint8_t>& bytes, int& stride) {
    const int wordsPerRow = (SIDE + 31) / 32;
    stride = wordsPerRow * 4;
    std::vector<uint32_t> words(size_t(wordsPerRow) * SIDE, 0);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            if (bytes[size_t(y) * SIDE + x]) words[size_t(y) * wordsPerRow + x / 32] |= 1u << (x % 32);
        }
    }
    return words;
}

// Seconds per region that pixman takes for the mask, and its rectangle count.
double pixmanSeconds(const std::vector<uint8_t>& bytes, int64_t runs, int& rectangles) {
    int stride = 0;
    std::vector<uint32_t> bits = packBits(bytes, stride);
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_a1, SIDE, SIDE, bits.data(), stride);
    const auto start = std::chrono::steady_clock::now();
    for (int64_t run = 0; run < runs; ++run) {
        pixman_region32_t region;
        pixman_region32_init_from_image(&region, image);
        rectangles = pixman_region32_n_rects(&region);
        pixman_region32_fini(&region);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pixman_image_unref(image);
    return seconds / double(runs);
}

void convert(benchmark::State& state, std::vector<uint8_t> (*make)()) {
    const std::vector<uint8_t> bytes = make();
    const CMask mask(bytes);
    CMaskToRects converter;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        converter.convert(mask);
        benchmark::DoNotOptimize(converter.getCount());
    }
    const double ours =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    int pixmanRectangles = 0;
    const double pixman = pixmanSeconds(bytes, std::max<int64_t>(state.iterations(), 3), pixmanRectangles);
    state.counters["rectangles"] = converter.getCount();
    state.counters["pixman_rectangles"] = pixmanRectangles;
    state.counters["pixman_ms"] = pixman * 1000;
    state.counters["ratio_to_pixman"] = ours / pixman;
    state.SetBytesProcessed(int64_t(state.iterations()) * SIDE * SIDE);
}

void skinMask(benchmark::State& state) { convert(state, skin); }
void checkerboardMask(benchmark::State& state) { convert(state, checkerboard); }

BENCHMARK(skinMask)->Unit(benchmark::kMillisecond);
BENCHMARK(checkerboardMask)->Unit(benchmark::kMillisecond);

}  // namespace
