// Find, replace-all and compare on 1 MiB texts, as framework strings in UTF-8
// and UTF-16 and as the standard library's strings, so changes to the string
// layer can see what they cost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "peru/String.h"
#include "peru/stringConv.h"

namespace {

constexpr size_t TEXT_SIZE = 1 << 20;

// Words with accents, repeated to 1 MiB, ending in the word searched for.
std::string utf8Text() {
    static const std::string text = [] {
        const std::string words = "gr\xC3\xBC\xC3\x9F" "e caf\xC3\xA9 disc image track ";
        std::string built;
        while (built.size() < TEXT_SIZE) built += words;
        built += "needle";
        return built;
    }();
    return text;
}

std::u16string utf16Text() {
    static const std::u16string text = [] {
        const std::u16string words = u"grüße café disc image track ";
        std::u16string built;
        while (built.size() * 2 < TEXT_SIZE) built += words;
        built += u"needle";
        return built;
    }();
    return text;
}

peru::String frameworkUTF8() {
    const std::string text = utf8Text();
    return peru::stringFromUTF8(text.c_str(), static_cast<int>(text.size()));
}

peru::String frameworkUTF16() {
    const std::u16string text = utf16Text();
    return peru::stringFromWChar(text.c_str(), static_cast<int>(text.size()));
}

void findUTF8(benchmark::State& state) {
    const peru::String text = frameworkUTF8();
    const peru::String needle("needle");
    for (auto _ : state) benchmark::DoNotOptimize(text->indexOf(needle, 0));
}
BENCHMARK(findUTF8);

void findUTF16(benchmark::State& state) {
    const peru::String text = frameworkUTF16();
    const peru::String needle(u"needle");
    for (auto _ : state) benchmark::DoNotOptimize(text->indexOf(needle, 0));
}
BENCHMARK(findUTF16);

void findStdString(benchmark::State& state) {
    const std::string text = utf8Text();
    for (auto _ : state) benchmark::DoNotOptimize(text.find("needle"));
}
BENCHMARK(findStdString);

void findStdU16String(benchmark::State& state) {
    const std::u16string text = utf16Text();
    for (auto _ : state) benchmark::DoNotOptimize(text.find(u"needle"));
}
BENCHMARK(findStdU16String);

void replaceAllUTF8(benchmark::State& state) {
    const peru::String text = frameworkUTF8();
    const peru::String pattern("disc"), replacement("medium");
    for (auto _ : state) {
        peru::String replaced = text.replace(pattern, replacement);
        benchmark::DoNotOptimize(replaced.get());
    }
}
BENCHMARK(replaceAllUTF8);

void replaceAllUTF16(benchmark::State& state) {
    const peru::String text = frameworkUTF16();
    const peru::String pattern(u"disc"), replacement(u"medium");
    for (auto _ : state) {
        peru::String replaced = text.replace(pattern, replacement);
        benchmark::DoNotOptimize(replaced.get());
    }
}
BENCHMARK(replaceAllUTF16);

template <class Text>
Text replaceAllStd(const Text& text, const Text& pattern, const Text& replacement) {
    Text result;
    result.reserve(text.size() + text.size() / 4);
    size_t from = 0;
    for (size_t found; (found = text.find(pattern, from)) != Text::npos; from = found + pattern.size()) {
        result.append(text, from, found - from);
        result += replacement;
    }
    result.append(text, from, Text::npos);
    return result;
}

void replaceAllStdString(benchmark::State& state) {
    const std::string text = utf8Text();
    for (auto _ : state) benchmark::DoNotOptimize(replaceAllStd<std::string>(text, "disc", "medium"));
}
BENCHMARK(replaceAllStdString);

void replaceAllStdU16String(benchmark::State& state) {
    const std::u16string text = utf16Text();
    for (auto _ : state) {
        benchmark::DoNotOptimize(replaceAllStd<std::u16string>(text, u"disc", u"medium"));
    }
}
BENCHMARK(replaceAllStdU16String);

// The same text in the two encodings: every character is compared.
void compareUTF8WithUTF16(benchmark::State& state) {
    const peru::String utf8 = frameworkUTF8();
    const peru::String utf16 = peru::toWCharString(utf8);
    for (auto _ : state) benchmark::DoNotOptimize(utf8->compare(utf16, 0, -1));
}
BENCHMARK(compareUTF8WithUTF16);

void compareUTF16(benchmark::State& state) {
    const peru::String first = frameworkUTF16();
    const peru::String second = peru::stringFromWChar(utf16Text().c_str());
    for (auto _ : state) benchmark::DoNotOptimize(first->compare(second, 0, -1));
}
BENCHMARK(compareUTF16);

void compareStdU16String(benchmark::State& state) {
    const std::u16string first = utf16Text();
    const std::u16string second = utf16Text();
    for (auto _ : state) benchmark::DoNotOptimize(first.compare(second));
}
BENCHMARK(compareStdU16String);

} // namespace
