/*
 * Takes apart and rebuilds "embobj:" names that point into a file system stored at a byte offset
 * inside an object. parseEmbeddedName peels the text from the front one marker at a time (scheme,
 * "#fs@", ":/", file-system name, then each step), checks each piece before going on, and writes
 * out only once every piece has passed. parseEmbeddedPattern reuses it for names ending in "*.*".
 * embeddedNameText writes the same layout back, so parsing a name and writing it again gives the
 * same text.
 */
#include "imaging/embeddedName.h"

#include <algorithm>

#include "vlmx/IString.h"

namespace vlmx::engine {
namespace {

constexpr std::string_view kScheme = "embobj:";
constexpr std::string_view kFilesystemMark = "#fs@";
constexpr std::string_view kRootMark = ":/";
constexpr std::string_view kAllEntries = "*.*";
// Eighteen digits at most, so the largest offset, 999999999999999999, stays below the int64_t
// maximum and the digit loop cannot overflow.
constexpr size_t kMaxOffsetDigits = 18;

// Counts bytes below 0x20, NUL included; the cast keeps bytes of 0x80 and up, which are negative
// as signed char, from being counted.
bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool parseOffset(std::string_view digits, int64_t& out) {
    // Refuses "" and leading zeros such as "007", so each offset has one spelling; "0" alone
    // passes.
    if (digits.empty() || digits.size() > kMaxOffsetDigits || (digits.size() > 1 && digits[0] == '0'))
        return false;
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    // out is written only on success, so a failed parse leaves the caller's value as it was.
    out = value;
    return true;
}

bool isKnownFilesystem(std::string_view name) {
    return name == kIso9660Filesystem || name == kJolietFilesystem || name == kUdfFilesystem;
}

}  // namespace

bool isSafeStep(std::string_view step) {
    return !step.empty() && step != "." && step != ".." && step.find('/') == std::string_view::npos &&
           step.find('\\') == std::string_view::npos && !hasControlCharacter(step);
}

bool parseEmbeddedName(std::string_view text, EmbeddedName& out) {
    // substr clamps to the text's length, so a text shorter than the scheme simply compares
    // unequal.
    if (text.substr(0, kScheme.size()) != kScheme)
        return false;
    text.remove_prefix(kScheme.size());
    const size_t mark = text.find(kFilesystemMark);
    if (mark == std::string_view::npos)
        return false;
    // Built in a local so that out stays untouched unless the whole text passes.
    EmbeddedName name;
    name.object = std::string(text.substr(0, mark));
    // The object must be an absolute path longer than "/" alone, e.g. "/a".
    if (name.object.size() < 2 || name.object[0] != '/' || hasControlCharacter(name.object))
        return false;
    text.remove_prefix(mark + kFilesystemMark.size());
    const size_t root = text.find(kRootMark);
    // The offset runs from after "#fs@" up to the first ":/", so "#fs@12:/udf/x" gives 12.
    if (root == std::string_view::npos || !parseOffset(text.substr(0, root), name.offset))
        return false;
    text.remove_prefix(root + kRootMark.size());
    const size_t slash = text.find('/');
    // The file-system name must be followed by "/", even when no steps follow.
    if (slash == std::string_view::npos || !isKnownFilesystem(text.substr(0, slash)))
        return false;
    name.filesystem = std::string(text.substr(0, slash));
    text.remove_prefix(slash + 1);
    // Each pass takes the text up to the next "/" as one step, and the flag ends true only when
    // the last step had a trailing "/". With no steps the default true stays, so "…:/udf/" names
    // the root directory.
    while (!text.empty()) {
        const size_t end = text.find('/');
        const std::string_view step = text.substr(0, end);
        if (!isSafeStep(step))
            return false;
        name.steps.emplace_back(step);
        name.directory = end != std::string_view::npos;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    out = std::move(name);
    return true;
}

bool parseEmbeddedPattern(std::string_view text, EmbeddedName& out) {
    if (text.size() < kAllEntries.size() || text.substr(text.size() - kAllEntries.size()) != kAllEntries)
        return false;
    EmbeddedName name;
    if (!parseEmbeddedName(text.substr(0, text.size() - kAllEntries.size()), name) || !name.directory)
        return false;
    out = std::move(name);
    return true;
}

std::string wholeText(IString* text) {
    // Refuses null, a missing 8-bit or 16-bit text, or a negative length.
    if (!text || !text->getText() || !text->getWideText() || text->getLength() < 0)
        return {};
    const std::u16string_view wide(text->getWideText(), static_cast<size_t>(text->getLength()));
    // The 16-bit text is checked over its full length; a NUL there would cut the 8-bit copy short,
    // so the whole text is refused rather than truncated.
    return wide.find(u'\0') == std::u16string_view::npos ? std::string(text->getText()) : std::string();
}

std::string embeddedNameText(const EmbeddedName& name) {
    std::string text = std::string(kScheme) + name.object + std::string(kFilesystemMark) +
                       std::to_string(name.offset) + std::string(kRootMark) + name.filesystem + "/";
    for (size_t i = 0; i < name.steps.size(); ++i) {
        text += name.steps[i];
        // A "/" goes between steps and, for a directory, after the last one.
        if (i + 1 < name.steps.size() || name.directory)
            text += "/";
    }
    return text;
}

}  // namespace vlmx::engine
