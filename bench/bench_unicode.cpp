// Costs of the Unicode table: case mapping and classification over a mixed
// text of ASCII, Latin, Greek, Cyrillic, CJK and supplementary characters.

#include <benchmark/benchmark.h>

#include <vector>

#include "peru/CUnicodeTable.h"

namespace {

// Returns 1000 code points: the 20-entry sample repeated 50 times, mixing single-byte, BMP and
// above-0xFFFF values so every table range is exercised.
std::vector<int> mixedText() {
    const int sample[] = {'H', 'e', 'l', 'l', 'o', ' ', 0xC4, 0xDF, 0x3A3, 0x3B1, 0x416,
                          0x436, 0x4E00, 0x4E8C, 0x13A0, 0x1F600, 0x10400, 'Z', '9', '!'};
    std::vector<int> text;
    for (int repeat = 0; repeat < 50; ++repeat)
        text.insert(text.end(), std::begin(sample), std::end(sample));
    return text;
}

void toLowerMixed(benchmark::State& state) {
    const std::vector<int> text = mixedText();
    const peru::CUnicodeTable& table = peru::getUnicodeTable();
    for (auto _ : state) {
        int sum = 0;
        // Summing the results and handing the sum to DoNotOptimize keeps each toLower call from
        // being removed.
        for (int cp : text) sum += table.toLower(cp);
        benchmark::DoNotOptimize(sum);
    }
    // Items are code points (iterations × 1000), so the reported rate is per character.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(toLowerMixed);

void getCategoryMixed(benchmark::State& state) {
    const std::vector<int> text = mixedText();
    const peru::CUnicodeTable& table = peru::getUnicodeTable();
    for (auto _ : state) {
        int sum = 0;
        // Same shape as toLowerMixed, so the two rates compare lookup against classification
        // directly.
        for (int cp : text) sum += table.getCategory(cp);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(getCategoryMixed);

} // namespace
