// Turning a 2000 x 2000 window-shape mask into rectangles, as a shaped
// window does whenever it changes size: a skin with rounded corners and cut-
// outs along the edges, and a checkerboard of 8-pixel squares as a hard case.

#include <benchmark/benchmark.h>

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

void convert(benchmark::State& state, std::vector<uint8_t> (*make)()) {
    const CMask mask(make());
    CMaskToRects converter;
    for (auto _ : state) {
        converter.convert(mask);
        benchmark::DoNotOptimize(converter.getCount());
    }
    state.counters["rectangles"] = converter.getCount();
    state.SetBytesProcessed(int64_t(state.iterations()) * SIDE * SIDE);
}

void skinMask(benchmark::State& state) { convert(state, skin); }
void checkerboardMask(benchmark::State& state) { convert(state, checkerboard); }

BENCHMARK(skinMask)->Unit(benchmark::kMillisecond);
BENCHMARK(checkerboardMask)->Unit(benchmark::kMillisecond);

}  // namespace
