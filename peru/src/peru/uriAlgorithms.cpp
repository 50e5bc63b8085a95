/*
 * Percent-escapes and decodes 16-bit-unit text for URIs and normalises and splits URI paths.
 * escape and escapeNonASCII write %XX escapes, the latter of each non-ASCII character's UTF-8
 * bytes, and decode reads escapes back, taking runs of escaped bytes as one UTF-8 sequence where
 * they form one. mergePaths joins a reference to the directory of a base and hands the result to
 * removeDotSegments, which drops "." segments first and then each ".." with the segment before it.
 * derivePath splits a path into parent path, name, file name and extension.
 */
#include "uriAlgorithms.h"

#include <cstring>

#include "peru/CCPCharEncoding.h"
#include "peru/CUTF8CharEncoding.h"
#include "peru/encodingPrimitives.h"

namespace peru::uri {

namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The byte of the escape "%XX" at position, or -1 when there is none.
int escapedByte(const Text& text, size_t position) {
    // Two characters must follow the '%': "%4" at the end of the text is not an escape and is
    // copied as it stands.
    if (position + 2 >= text.size() || text[position] != u'%') return -1;
    const int high = hexValue(text[position + 1]);
    const int low = hexValue(text[position + 2]);
    if (high < 0 || low < 0) return -1;
    return high * 16 + low;
}

void appendEscapedByte(Text& out, unsigned byte) {
    out += u'%';
    out += static_cast<char16_t>(HEX_DIGITS[byte >> 4]);
    out += static_cast<char16_t>(HEX_DIGITS[byte & 0x0F]);
}

void appendCodePoint(Text& out, uint32_t codePoint) {
    if (codePoint <= 0xFFFF) {
        out += static_cast<char16_t>(codePoint);
        return;
    }
    // Above U+FFFF a surrogate pair is written: U+1F600 becomes D83D DE00.
    const uint32_t offset = codePoint - 0x10000;
    out += static_cast<char16_t>(0xD800 | (offset >> 10));
    out += static_cast<char16_t>(0xDC00 | (offset & 0x3FF));
}

bool isUnreserved(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    // c != 0 is needed because strchr also finds the terminating NUL of its set.
    return c != 0 && std::strchr("-_.!~*'()", static_cast<char>(c)) != nullptr;
}

bool isSegment(const Text& path, size_t start, size_t end, const char16_t* segment) {
    return path.compare(start, end - start, segment) == 0;
}

size_t segmentEnd(const Text& path, size_t start) {
    const size_t slash = path.find(u'/', start);
    return slash == Text::npos ? path.size() : slash;
}

Text removeSingleDots(const Text& path) {
    Text out;
    size_t start = 0;
    // start may equal path.size(), so the empty segment after a final slash is still visited:
    // "a/." becomes "a/" and "./a" becomes "a".
    while (start <= path.size()) {
        const size_t end = segmentEnd(path, start);
        if (isSegment(path, start, end, u".")) {
            start = end + 1;
            continue;
        }
        out.append(path, start, end - start);
        if (end < path.size()) out += u'/';
        start = end + 1;
    }
    return out;
}

// The first ".." segment starting at or after from; npos when there is none.
size_t findDoubleDot(const Text& path, size_t from) {
    size_t start = from;
    // A from inside a segment moves to the start of the next one, so only whole segments are
    // compared.
    if (start > 0 && start <= path.size() && path[start - 1] != u'/') {
        start = path.find(u'/', start);
        if (start == Text::npos) return Text::npos;
        ++start;
    }
    while (start <= path.size()) {
        const size_t end = segmentEnd(path, start);
        if (isSegment(path, start, end, u"..")) return start;
        if (end >= path.size()) return Text::npos;
        start = end + 1;
    }
    return Text::npos;
}

} // namespace

Text escape(const Text& text, const char* allowed) {
    Text out;
    out.reserve(text.size());
    for (char16_t c : text) {
        // Units from 0x80 up are kept, which also confines isUnreserved and strchr to ASCII; '%'
        // is escaped even when allowed lists it, so a space gives "%20" and "%" gives "%25".
        const bool keep = c >= 0x80 || isUnreserved(c) ||
                          (c != 0 && c != u'%' && std::strchr(allowed, static_cast<char>(c)));
        if (keep)
            out += c;
        else
            appendEscapedByte(out, c);
    }
    return out;
}

Text decode(const Text& text, uint32_t lowerBound) {
    Text out;
    out.reserve(text.size());
    size_t position = 0;
    while (position < text.size()) {
        const int byte = escapedByte(text, position);
        if (byte < 0) {
            out += text[position++];
            continue;
        }
        uint32_t codePoint = static_cast<uint32_t>(byte);
        size_t consumed = 3;
        if (byte >= 0x80) {
            // Only a well-formed sequence (RFC 3629: no over-long forms, no
            // surrogates, nothing above U+10FFFF) is one character; any other
            // byte stands alone as its Windows-1252 character, the platform's
            // rule for malformed bytes. So no escape can turn into ".", "/"
            // or NUL by an over-long form.
            const int sequenceLength = utf8SequenceLength(static_cast<unsigned char>(byte));
            unsigned char bytes[4] = {static_cast<unsigned char>(byte)};
            int gathered = 1;
            // Bytes are gathered while escapes follow, up to the length the lead byte asks for; a
            // shorter run goes to the decoder as it is.
            while (gathered < sequenceLength) {
                const int next = escapedByte(text, position + 3 * gathered);
                if (next < 0) break;
                bytes[gathered++] = static_cast<unsigned char>(next);
            }
            const int length = getCPCharEncoding()->decodeCharStrict(codePoint, bytes, gathered, 0);
            consumed = 3 * static_cast<size_t>(length);
        }
        // An escape decoding below lowerBound stays escaped: with lowerBound 0x80, "%2F" stays
        // "%2F".
        if (codePoint >= lowerBound)
            appendCodePoint(out, codePoint);
        else
            out.append(text, position, consumed);
        position += consumed;
    }
    return out;
}

Text encodeCodePoint(uint32_t codePoint) {
    unsigned char bytes[4];
    const int length = getUTF8CharEncoding()->encodeChar(codePoint, bytes, 4, 0);
    Text out;
    for (int i = 0; i < length; ++i) appendEscapedByte(out, bytes[i]);
    return out;
}

Text escapeNonASCII(const Text& text) {
    Text out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            out += unit;
            continue;
        }
        uint32_t codePoint = unit;
        // Only a high surrogate followed by a low one is joined into one code point; any other
        // unit is encoded alone.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            codePoint = 0x10000 + ((unit - 0xD800u) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        }
        out += encodeCodePoint(codePoint);
    }
    return out;
}

Text removeDotSegments(const Text& path) {
    Text out = removeSingleDots(path);
    const bool absolute = !out.empty() && out[0] == u'/';
    // protectedEnd ends a prefix of ".." segments with no parent left to remove; searches start
    // there and never look back into it.
    size_t protectedEnd = 0;
    for (;;) {
        const size_t start = findDoubleDot(out, protectedEnd);
        if (start == Text::npos) return out;
        const size_t end = start + 2;
        const size_t removeEnd = end < out.size() ? end + 1 : end;
        // For "/../a", start is 1 and "../" is erased, giving "/a".
        if (absolute && start == 1) {
            // The root is its own parent: "/.." stays at "/".
            out.erase(1, removeEnd - 1);
            continue;
        }
        // A ".." at the start of the unprotected part has nothing before it to remove, so it joins
        // the prefix: "../a" is returned unchanged.
        if (start == protectedEnd || (start == protectedEnd + 1 && out[protectedEnd] == u'/')) {
            protectedEnd = end;
            continue;
        }
        // start - 2 skips the slash before the "..": for "a/b/../c" the slash found is at 1, so
        // "b/../" is erased, giving "a/c".
        const size_t previousSlash = out.rfind(u'/', start - 2);
        size_t previousStart = previousSlash == Text::npos ? 0 : previousSlash + 1;
        if (protectedEnd > previousStart) previousStart = protectedEnd;
        if (isSegment(out, previousStart, start - 1, u"..")) {
            protectedEnd = end;
            continue;
        }
        out.erase(previousStart, removeEnd - previousStart);
    }
}

OptText mergePaths(const OptText& basePath, const OptText& referencePath) {
    // With no base path the reference is returned without dot-segment removal.
    if (!basePath) return referencePath;
    const size_t lastSlash = basePath->rfind(u'/');
    // The base keeps everything up to its last slash: base "/a/b" with reference "c" gives "/a/c";
    // a base without a slash adds nothing.
    Text merged = lastSlash == Text::npos ? Text() : basePath->substr(0, lastSlash + 1);
    if (referencePath) merged += *referencePath;
    return removeDotSegments(merged);
}

DerivedPath derivePath(const OptText& rawPath) {
    DerivedPath derived;
    if (!rawPath) return derived;
    const Text& path = *rawPath;
    // A path ending in a slash gets a name and parent but no file name or extension; "/" gets only
    // its parent and "a/" nothing.
    if (!path.empty() && path.back() == u'/') {
        if (path.size() == 1) {
            derived.parentPath = path;
            return derived;
        }
        const size_t slash = path.rfind(u'/', path.size() - 2);
        if (slash == Text::npos) return derived;
        // For "/x/y/", the earlier slash is at 2, so name is "y" and parentPath "/x/".
        derived.name = path.substr(slash + 1, path.size() - 1 - (slash + 1));
        derived.parentPath = path.substr(0, slash + 1);
        return derived;
    }
    const size_t slash = path.rfind(u'/');
    derived.fileName = slash == Text::npos ? path : path.substr(slash + 1);
    derived.name = derived.fileName;
    // The extension starts at the last dot and includes it: "y.tar.gz" gives ".gz".
    const size_t dot = derived.fileName->rfind(u'.');
    if (dot != Text::npos) derived.extension = derived.fileName->substr(dot);
    if (slash != Text::npos) derived.parentPath = path.substr(0, slash + 1);
    return derived;
}

} // namespace peru::uri
