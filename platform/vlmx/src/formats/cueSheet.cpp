/*
 * Reads a narrow form of cue sheet. The text is split into lines at CR or LF, each line into words
 * by wordsOf, and the keywords run through a small state machine. FILE, then TRACK, then INDEX
 * must each come once and in that order; descriptive keywords are skipped. Any other keyword, a
 * malformed line or a missing INDEX rejects the whole sheet.
 */
#include "formats/cueSheet.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace vlmx::engine {
namespace {

constexpr size_t kMaxNameBytes = 255;

std::string upper(std::string_view word) {
    std::string result(word);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

// Tab counts as a control character here, but wordsOf consumes tabs as blanks before this test.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The words of a line: bare words end at blanks, quoted ones at the next
// quote (no escapes). Nothing for an unclosed quote or a control character.
std::optional<std::vector<std::string>> wordsOf(std::string_view line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c == ' ' || c == '\t') {
            ++at;
            continue;
        }
        if (isControl(static_cast<unsigned char>(c)))
            return std::nullopt;
        if (c == '"') {
            const size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            // A pair of quotes with nothing between them yields an empty word.
            words.emplace_back(line.substr(at + 1, close - at - 1));
            at = close + 1;
            continue;
        }
        // A bare word also ends at a quote: a"b" gives the words a and b.
        const size_t end = line.find_first_of(" \t\"", at);
        words.emplace_back(line.substr(at, end == std::string_view::npos ? line.size() - at : end - at));
        at = end == std::string_view::npos ? line.size() : end;
    }
    for (const std::string& word : words)
        if (std::any_of(word.begin(), word.end(), [](unsigned char c) { return isControl(c); }))
            return std::nullopt;
    return words;
}

bool isPlainFileName(const std::string& name) {
    // Keeps the name to one entry in the sheet's folder, with no separators and no step outside
    // it.
    return !name.empty() && name.size() <= kMaxNameBytes && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

// Lines that describe the disc or track and change nothing the engine reads.
bool isPassedOver(const std::string& keyword) {
    static const char* const kKeywords[] = {"REM", "CATALOG", "TITLE", "PERFORMER", "SONGWRITER", "FLAGS"};
    return std::any_of(std::begin(kKeywords), std::end(kKeywords),
                       [&](const char* known) { return keyword == known; });
}

}  // namespace

std::optional<CueSheet> parseCueSheet(const char* text, size_t size) {
    if (!text || size > kMaxCueSheetBytes)
        return std::nullopt;
    std::string_view all(text, size);
    // A NUL is refused anywhere, so no name or word can hold one.
    if (all.find('\0') != std::string_view::npos)
        return std::nullopt;
    // A leading UTF-8 byte order mark is skipped.
    if (all.substr(0, 3) == "\xEF\xBB\xBF")
        all.remove_prefix(3);
    CueSheet sheet;
    bool haveFile = false, haveTrack = false, haveIndex = false;
    for (size_t start = 0; start < all.size();) {
        // For CR LF, the LF yields an empty line between the two. That line has no words and is
        // skipped, so "A\r\nB" reads as A, then B.
        const size_t end = std::min(all.find_first_of("\r\n", start), all.size());
        const std::string_view line = all.substr(start, end - start);
        start = end + 1;
        const auto words = wordsOf(line);
        if (!words)
            return std::nullopt;
        if (words->empty())
            continue;
        // Only keywords and the BINARY and mode words are case-blind; "01" and "00:00:00" must
        // match exactly.
        const std::string keyword = upper(words->front());
        if (isPassedOver(keyword))
            continue;
        if (keyword == "FILE") {
            if (haveFile || words->size() != 3 || upper((*words)[2]) != "BINARY" || !isPlainFileName((*words)[1]))
                return std::nullopt;
            sheet.binName = (*words)[1];
            haveFile = true;
        } else if (keyword == "TRACK") {
            // TRACK is accepted only after FILE, and only as track 01.
            if (!haveFile || haveTrack || words->size() != 3 || (*words)[1] != "01")
                return std::nullopt;
            const std::string mode = upper((*words)[2]);
            if (mode == "MODE1/2048")
                sheet.sectorBytes = 2048;
            else if (mode == "MODE1/2352")
                sheet.sectorBytes = 2352;
            else
                return std::nullopt;
            haveTrack = true;
        } else if (keyword == "INDEX") {
            if (!haveTrack || haveIndex || words->size() != 3 || (*words)[1] != "01" || (*words)[2] != "00:00:00")
                return std::nullopt;
            haveIndex = true;
        } else {
            return std::nullopt;
        }
    }
    // FILE and TRACK without INDEX still reject the sheet.
    if (!haveIndex)
        return std::nullopt;
    return sheet;
}

}  // namespace vlmx::engine
