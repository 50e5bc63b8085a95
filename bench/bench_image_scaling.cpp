// Scaling a 4000 x 3000 picture to 400 x 300 with each filter of
// CRGBAImage::scale: nearest neighbour, bilinear and linear light.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"

namespace {

using peru::gui::CRGBAImage;
using peru::gui::CRGBAPixelFormat;
using peru::gui::CSize;

const std::vector<uint8_t>& picture() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> pixels(size_t(4000) * 3000 * 4);
        std::mt19937 random(1);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            const uint32_t value = random();
            std::memcpy(&pixels[i], &value, 4);
        }
        return pixels;
    }();
    return bytes;
}

void scaleDown(benchmark::State& state) {
    const int mode = int(state.range(0));
    const CRGBAPixelFormat rgba(32, 8, 0, 8, 8, 8, 16, 8, 24);
    const std::vector<uint8_t>& source = picture();
    for (auto _ : state) {
        // The borrowed block is only read: scaling puts a new block in place.
        CRGBAImage image(const_cast<uint8_t*>(source.data()), CSize(4000, 3000), rgba, 0, false);
        image.scale(CSize(400, 300), mode);
        benchmark::DoNotOptimize(image.getPixels());
    }
}

BENCHMARK(scaleDown)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode")->Unit(benchmark::kMillisecond);

}  // namespace
