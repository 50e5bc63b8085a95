// Reading a composed image: a concatenation of many small extents must cost
// time in proportion to its bytes, whatever the number of parts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "streams/streamFactories.h"
#include "vlmx/IReadStream.h"

namespace {

using vlmx::IReadStream;

// An image of `count` extents of 2048 bytes, read through in 64 KiB pieces.
void readConcatenation(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t> extent(2048, 0x5A);
    std::vector<IReadStream*> parts;
    for (int32_t i = 0; i < count; ++i)
        parts.push_back(vlmx::engine::createMemoryReadStream(extent.data(), 2048, nullptr, nullptr));
    IReadStream* image = vlmx::engine::createConcatenatedReadStream(parts.data(), count, nullptr);
    std::vector<uint8_t> buffer(64 * 1024);
    for (auto _ : state) {
        image->Rewind();
        while (image->ReadSome(buffer.data(), static_cast<uint32_t>(buffer.size())) > 0) {
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * count * 2048);
    state.SetComplexityN(count);
    image->Release();
    for (IReadStream* part : parts)
        part->Release();
}
BENCHMARK(readConcatenation)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);

// Skipping to random extents: each skip finds its part by binary search.
void skipAcrossConcatenation(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    std::vector<uint8_t> extent(2048, 0x5A);
    std::vector<IReadStream*> parts;
    for (int32_t i = 0; i < count; ++i)
        parts.push_back(vlmx::engine::createMemoryReadStream(extent.data(), 2048, nullptr, nullptr));
    IReadStream* image = vlmx::engine::createConcatenatedReadStream(parts.data(), count, nullptr);
    uint8_t byte = 0;
    uint64_t next = 12345;
    for (auto _ : state) {
        next = next * 6364136223846793005ULL + 1442695040888963407ULL;
        const int64_t target = static_cast<int64_t>(next % static_cast<uint64_t>(image->GetLength()));
        image->Rewind();
        image->Skip(target);
        benchmark::DoNotOptimize(image->ReadEx(&byte, 1));
    }
    image->Release();
    for (IReadStream* part : parts)
        part->Release();
}
BENCHMARK(skipAcrossConcatenation)->RangeMultiplier(10)->Range(100, 100000);

}  // namespace
