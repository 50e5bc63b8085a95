#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vlmx {
class IString;
}

namespace vlmx::engine {

// An "embobj:" name taken apart: "embobj:" + object + "#fs@" + decimal byte
// offset + ":/" + file system + "/" + path steps ("/" between them, a
// trailing "/" for a directory).
struct EmbeddedName {
    std::string object;
    int64_t offset = 0;
    std::string filesystem;
    std::vector<std::string> steps;
    bool directory = true;
};

// The file systems that "embobj:" names know.
inline constexpr std::string_view kIso9660Filesystem = "iso9660";
inline constexpr std::string_view kJolietFilesystem = "joliet";
inline constexpr std::string_view kUdfFilesystem = "udf";

// Parses strictly: the object an absolute path without NUL or control
// characters; the offset plain decimal digits (no sign, no leading zero, at
// most 18); a known file system; no empty step, ".", "..", NUL, "\" or
// control character in the path. Nothing is decoded, so no escape can turn
// into a step. False for anything else.
bool parseEmbeddedName(std::string_view text, EmbeddedName& out);
// The same for a listing pattern: a directory name followed by "*.*".
bool parseEmbeddedPattern(std::string_view text, EmbeddedName& out);
// Whether a name read from an image can be one step of a path.
bool isSafeStep(std::string_view step);
// The 8-bit text of an engine string; empty for null or a text holding NUL,
// which the 8-bit form would hide.
std::string wholeText(IString* text);
// The name's text again, for a directory ending with "/".
std::string embeddedNameText(const EmbeddedName& name);

}  // namespace vlmx::engine
