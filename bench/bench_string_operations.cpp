// Find, replace-all and compare on 1 MiB texts, as framework strings in UTF-8
// and UTF-16, each against the standard library doing the same job in the
// same run (counters ours_ms, peer_ms and ratio = ours / peer):
// std::string for UTF-8, std::u16string for UTF-16, converting both texts to
// std::u16string first for mixed encodings, and a std::u16string search over
// a copy folded beforehand for searches that ignore case.

#include <benchmark/benchmark.h>

#include <string>

#include "peerComparison.h"
#include "peru/String.h"
#include "peru/stringConv.h"

namespace {

// 1,048,576 bytes, the least length the built text reaches.
constexpr size_t TEXT_SIZE = 1 << 20;

// Words with accents, repeated to 1 MiB, ending in the word searched for.
const std::string& utf8Text() {
    // Built once and shared by every benchmark; the loop can overshoot TEXT_SIZE by less than one
    // copy of the words.
    static const std::string text = [] {
        const std::string words = "gr\xC3\xBC\xC3\x9F" "e caf\xC3\xA9 disc image track ";
        std::string built;
        while (built.size() < TEXT_SIZE) built += words;
        // The needle appears only here, at the very end, so each search must scan the whole text.
        built += "needle";
        return built;
    }();
    return text;
}

// A plain UTF-8 decoder, as a program without the framework would write it.
std::u16string toU16(const std::string& text) {
    std::u16string out;
    // One byte of UTF-8 never yields more than one UTF-16 unit, and four bytes yield two, so this
    // reserve is enough.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone sets the length, so the input is expected to be well-formed UTF-8.
        const int size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead's payload bits; with lead 0xD0 and continuation 0x90, c = 0x10,
        // then (0x10 << 6) | 0x10 = 0x410.
        char32_t c = size == 1 ? lead : lead & (0x7F >> size);
        for (int k = 1; k < size; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += size;
        // Code points above the BMP become surrogate pairs: 0x1F600 gives 0xD800 + 0x3D = 0xD83D
        // and 0xDC00 + 0x200 = 0xDE00.
        if (c > 0xFFFF) {
            out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

const std::u16string& utf16Text() {
    static const std::u16string text = toU16(utf8Text());
    return text;
}

peru::String frameworkUTF8() {
    const std::string& text = utf8Text();
    return peru::stringFromUTF8(text.c_str(), static_cast<int>(text.size()));
}

peru::String frameworkUTF16() {
    const std::u16string& text = utf16Text();
    return peru::stringFromWChar(text.c_str(), static_cast<int>(text.size()));
}

std::u16string unitsOf(const peru::String& text) {
    const peru::String wide = peru::toWCharString(text);
    // The length in units is the byte length halved, as 2-byte units.
    return std::u16string(static_cast<const char16_t*>(wide.getData()),
                          size_t(wide->getByteLength() / 2));
}

template <class Text>
Text replaceAllStd(const Text& text, const Text& pattern, const Text& replacement) {
    Text result;
    // A quarter of headroom, since each replacement here grows the text by two units.
    result.reserve(text.size() + text.size() / 4);
    size_t from = 0;
    // Searching resumes past each match, so matches never overlap; the pattern must not be empty,
    // or the search never advances.
    for (size_t found; (found = text.find(pattern, from)) != Text::npos; from = found + pattern.size()) {
        result.append(text, from, found - from);
        result += replacement;
    }
    result.append(text, from, Text::npos);
    return result;
}

void findUTF8(benchmark::State& state) {
    const peru::String text = frameworkUTF8();
    const peru::String needle("needle");
    const std::string& peer = utf8Text();
    benchPeer::againstPeer(
        state, [&] { benchmark::DoNotOptimize(text->indexOf(needle, 0)); },
        [&] { benchmark::DoNotOptimize(peer.find("needle")); });
}
BENCHMARK(findUTF8);

void findUTF16(benchmark::State& state) {
    const peru::String text = frameworkUTF16();
    const peru::String needle(u"needle");
    const std::u16string& peer = utf16Text();
    benchPeer::againstPeer(
        state, [&] { benchmark::DoNotOptimize(text->indexOf(needle, 0)); },
        [&] { benchmark::DoNotOptimize(peer.find(u"needle")); });
}
BENCHMARK(findUTF16);

// The first search in a string just made: ours checks its bytes once.
void findUTF8InNewString(benchmark::State& state) {
    const std::string& bytes = utf8Text();
    const peru::String needle("needle");
    benchPeer::againstPeer(
        state,
        [&] {
            // Both sides pay for making a fresh 1 MiB string in every iteration: ours builds it
            // from UTF-8, and the peer copies it.
            const peru::String text = peru::stringFromUTF8(bytes.c_str(), int(bytes.size()));
            benchmark::DoNotOptimize(text->indexOf(needle, 0));
        },
        [&] {
            const std::string text = bytes;
            benchmark::DoNotOptimize(text.find("needle"));
        });
}
BENCHMARK(findUTF8InNewString);

// A UTF-8 text searched for a UTF-16 pattern.
void findUTF8ForUTF16(benchmark::State& state) {
    const peru::String text = frameworkUTF8();
    const peru::String needle(u"needle");
    const std::string& bytes = utf8Text();
    benchPeer::againstPeer(
        state, [&] { benchmark::DoNotOptimize(text->indexOf(needle, 0)); },
        [&] { benchmark::DoNotOptimize(toU16(bytes).find(std::u16string(u"needle"))); });
}
BENCHMARK(findUTF8ForUTF16);

void findIgnoringCase(benchmark::State& state, const peru::String& text) {
    // The mixed case makes the search depend on case folding.
    const peru::String needle(u"NeEdLe");
    // Folded once, outside the timed lambdas, so the peer's time excludes the folding that ours
    // does while it searches.
    const std::u16string folded = unitsOf(text->toLowerCase());
    benchPeer::againstPeer(
        state, [&] { benchmark::DoNotOptimize(text->indexOfIgnoreCase(needle, 0)); },
        [&] { benchmark::DoNotOptimize(folded.find(u"needle")); });
}

void findIgnoreCaseUTF16(benchmark::State& state) {
    findIgnoringCase(state, frameworkUTF16());
}
BENCHMARK(findIgnoreCaseUTF16);

void findIgnoreCaseUTF8(benchmark::State& state) {
    findIgnoringCase(state, frameworkUTF8());
}
BENCHMARK(findIgnoreCaseUTF8);

void replaceAllUTF8(benchmark::State& state) {
    const peru::String text = frameworkUTF8();
    const peru::String pattern("disc"), replacement("medium");
    const std::string& peer = utf8Text();
    benchPeer::againstPeer(
        state,
        [&] {
            // Keeping the result alive through DoNotOptimize stops the replacement from being
            // discarded as unused.
            peru::String replaced = text.replace(pattern, replacement);
            benchmark::DoNotOptimize(replaced.get());
        },
        [&] { benchmark::DoNotOptimize(replaceAllStd<std::string>(peer, "disc", "medium")); });
}
BENCHMARK(replaceAllUTF8);

void replaceAllUTF16(benchmark::State& state) {
    const peru::String text = frameworkUTF16();
    const peru::String pattern(u"disc"), replacement(u"medium");
    const std::u16string& peer = utf16Text();
    benchPeer::againstPeer(
        state,
        [&] {
            peru::String replaced = text.replace(pattern, replacement);
            benchmark::DoNotOptimize(replaced.get());
        },
        [&] {
            benchmark::DoNotOptimize(replaceAllStd<std::u16string>(peer, u"disc", u"medium"));
        });
}
BENCHMARK(replaceAllUTF16);

// Two equal texts: every character is compared.
void compareUTF16(benchmark::State& state) {
    const peru::String first = frameworkUTF16();
    const peru::String second = frameworkUTF16();
    // Copies rather than references, so the two strings being compared are separate buffers, as
    // the framework strings are.
    const std::u16string peerFirst = utf16Text();
    const std::u16string peerSecond = utf16Text();
    benchPeer::againstPeer(
        state, [&] { benchmark::DoNotOptimize(first->compare(second, 0, -1)); },
        [&] { benchmark::DoNotOptimize(peerFirst.compare(peerSecond)); });
}
BENCHMARK(compareUTF16);

void compareUTF8(benchmark::State& state) {
    const peru::String first = frameworkUTF8();
    const peru::String second = frameworkUTF8();
    const std::string peerFirst = utf8Text();
    const std::string peerSecond = utf8Text();
    benchPeer::againstPeer(
        state, [&] { benchmark::DoNotOptimize(first->compare(second, 0, -1)); },
        [&] { benchmark::DoNotOptimize(peerFirst.compare(peerSecond)); });
}
BENCHMARK(compareUTF8);

// The same text in the two encodings.
void compareUTF8WithUTF16(benchmark::State& state) {
    const peru::String utf8 = frameworkUTF8();
    const peru::String utf16 = frameworkUTF16();
    const std::string& peerUTF8 = utf8Text();
    const std::u16string& peerUTF16 = utf16Text();
    benchPeer::againstPeer(
        state, [&] { benchmark::DoNotOptimize(utf8->compare(utf16, 0, -1)); },
        [&] { benchmark::DoNotOptimize(toU16(peerUTF8).compare(std::u16string(peerUTF16))); });
}
BENCHMARK(compareUTF8WithUTF16);

} // namespace
