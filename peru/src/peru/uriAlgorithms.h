#pragma once
// The text algorithms of CURI on UTF-16 text: percent escaping and decoding,
// dot-segment removal, the path merge of resolution, and the split of a path
// into file name, name, extension and parent path.

#include <cstdint>
#include <optional>
#include <string>

namespace peru::uri {

using Text = std::u16string;
// An absent component is nullopt; a present one may be empty.
using OptText = std::optional<Text>;

// Characters of code 128 or above, letters, digits, "-_.!~*'()" and the
// characters of allowed stay; every other one becomes %XX.
Text escape(const Text& text, const char* allowed);
// Escapes and their UTF-8 sequences of characters of code lowerBound or above
// become the characters; malformed escapes stay as written. Only well-formed
// UTF-8 makes one character of several escapes; any other escaped byte of
// 128 or above is its Windows-1252 character.
Text decode(const Text& text, uint32_t lowerBound);
// "%XX" for every byte of the UTF-8 form of the code point.
Text encodeCodePoint(uint32_t codePoint);
// Every character of code 128 or above written as %XX of its UTF-8 bytes.
Text escapeNonASCII(const Text& text);

// Removes "." and ".." segments. In a path that begins with "/", ".."
// segments that would climb above the root are dropped.
Text removeDotSegments(const Text& path);
// The base path cut after its last "/", followed by the reference path.
OptText mergePaths(const OptText& basePath, const OptText& referencePath);

struct DerivedPath {
    OptText fileName;
    OptText name;
    OptText extension;
    OptText parentPath;
};
DerivedPath derivePath(const OptText& rawPath);

} // namespace peru::uri
