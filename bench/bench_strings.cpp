// Costs of the string value: wrapping literals, sharing copies, hashing and
// converting between encodings.

#include <benchmark/benchmark.h>

#include "peru/String.h"
#include "peru/stringConv.h"

namespace {

// Builds a String from a literal on every iteration; passing get() to DoNotOptimize keeps the
// construction from being optimized away.
void wrapLiteral(benchmark::State& state) {
    for (auto _ : state) {
        peru::String text("a literal is wrapped without copying");
        benchmark::DoNotOptimize(text.get());
    }
}
BENCHMARK(wrapLiteral);

// Default-constructed String, the floor against which the other construction costs can be read.
void defaultString(benchmark::State& state) {
    for (auto _ : state) {
        peru::String text;
        benchmark::DoNotOptimize(text.get());
    }
}
BENCHMARK(defaultString);

// The source is built once outside the loop, so each iteration times only the copy construction.
void copyString(benchmark::State& state) {
    const peru::String text("shared");
    for (auto _ : state) {
        peru::String copy = text;
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(copyString);

// The text is converted from UTF-8 with multi-byte sequences once; the loop times hashCode alone.
void hashCode(benchmark::State& state) {
    const peru::String text = peru::stringFromUTF8("Gr\xC3\xBC\xC3\x9F" "e aus einem l\xC3\xA4ngeren Text");
    for (auto _ : state) benchmark::DoNotOptimize(text->hashCode());
}
BENCHMARK(hashCode);

// Only the conversion to the wide form is timed, because the UTF-8 source is built before the
// loop.
void utf8ToWide(benchmark::State& state) {
    const peru::String text = peru::stringFromUTF8("/home/user/Music/\xC3\x84rzte - Song.mp3");
    for (auto _ : state) {
        peru::String wide = peru::toWCharString(text);
        benchmark::DoNotOptimize(wide.get());
    }
}
BENCHMARK(utf8ToWide);

} // namespace
