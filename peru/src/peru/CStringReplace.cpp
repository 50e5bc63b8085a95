// Replacing text and characters of CString. Every operation shares one
// two-pass scheme: find and measure every match, allocate the result once at
// its exact size, then copy the unmatched bytes with the replacement encoded
// between them. Matches are found left to right and never overlap; no list of
// matches is kept, each is found again in the second pass. Without a match
// the string itself is returned. When the string's encoding cannot store the
// replacement, the result is a UTF-8 string.

#include <cstring>
#include <memory>

#include "encodeText.h"
#include "peru/CString.h"
#include "peru/CStringCursor.h"
#include "textArguments.h"
#include "textFastPaths.h"
#include "textMatching.h"

namespace peru {

namespace {

// What every match is replaced by: one character, or a text read through a
// cursor that stands at its start.
class Replacement {
public:
    explicit Replacement(uint32_t c) : m_char(c) {}
    explicit Replacement(CStringCursor& text) : m_text(&text) {}

    EncodedTextSize measure(const ICharEncoding& encoding) const {
        if (m_text) {
            m_text->seek(StringPos::BEGIN);
            return measureEncodedText(*m_text, encoding);
        }
        EncodedTextSize size;
        const int charSize = encoding.getEncodedSize(m_char);
        if (charSize > 0) {
            size.bytes = charSize;
            size.count = 1;
        } else {
            size.unstorable = 1;
        }
        return size;
    }

    // Characters the encoding cannot store are left out.
    int write(const ICharEncoding& encoding, unsigned char* buffer, int bufferLength,
              int offset) const {
        if (m_text) {
            m_text->seek(StringPos::BEGIN);
            return encodeText(*m_text, encoding, buffer, bufferLength, offset);
        }
        if (encoding.getEncodedSize(m_char) <= 0) return offset;
        return encoding.encodeChar(m_char, buffer, bufferLength, offset);
    }

private:
    uint32_t m_char = 0;
    CStringCursor* m_text = nullptr;
};

// A finder answers the first match at or after a position of a string:
// StringPos find(const CString&, StringPos from, StringPos& matchEnd), with
// NOT_FOUND when there is none. A match that does not move forward ends the
// matching, so no finder can make the passes loop.
//
// The position of a character includes any undecodable bytes before it; the
// match begins at the character itself, so those bytes are kept.
template <class Finder>
bool nextMatch(const Finder& find, const CString& string, StringPos from, StringPos& begin,
               StringPos& end) {
    end = StringPos::NOT_FOUND;
    begin = find(string, from, end);
    if (begin.isEnd() || end.charIndex <= begin.charIndex || end.byteOffset <= begin.byteOffset)
        return false;
    const int validStart =
        string.encoding()->findValidChar(string.data(), string.byteLength(), begin.byteOffset);
    if (validStart > begin.byteOffset && validStart < end.byteOffset) begin.byteOffset = validStart;
    return true;
}

int copyBytes(unsigned char* buffer, int bufferLength, int offset, const unsigned char* from,
              int count) {
    if (count > bufferLength - offset) count = bufferLength - offset;
    if (count <= 0) return offset;
    std::memcpy(buffer + offset, from, size_t(count));
    return offset + count;
}

template <class Finder>
P<IString> replaceMatches(const CString& string, const Finder& find,
                          const Replacement& replacement) {
    int64_t count = 0;
    int64_t matchedBytes = 0;
    int64_t matchedChars = 0;
    StringPos begin;
    StringPos end;
    for (StringPos at = StringPos::BEGIN; nextMatch(find, string, at, begin, end); at = end) {
        ++count;
        matchedBytes += end.byteOffset - begin.byteOffset;
        matchedChars += end.charIndex - begin.charIndex;
    }
    if (count == 0) return P<IString>(const_cast<CString*>(&string));

    const ICharEncoding& encoding = *string.encoding();
    const EncodedTextSize size = replacement.measure(encoding);
    if (size.unstorable > 0 && encoding.getId() != ENCODING_UTF8) {
        const P<CString> widened = CString::widenToUTF8(&string);
        return replaceMatches(*widened, find, replacement);
    }

    const int64_t byteLength = string.byteLength() + count * size.bytes - matchedBytes;
    const int64_t length = string.length() + count * size.count - matchedChars;
    std::unique_ptr<unsigned char[]> buffer(allocateTerminatedText(byteLength, encoding));
    const int bufferLength = int(byteLength);
    int offset = 0;
    StringPos at = StringPos::BEGIN;
    for (; nextMatch(find, string, at, begin, end); at = end) {
        offset = copyBytes(buffer.get(), bufferLength, offset, string.data() + at.byteOffset,
                           begin.byteOffset - at.byteOffset);
        offset = replacement.write(encoding, buffer.get(), bufferLength, offset);
    }
    copyBytes(buffer.get(), bufferLength, offset, string.data() + at.byteOffset,
              string.byteLength() - at.byteOffset);

    // Undecodable bytes kept beside a match can join the bytes behind it into
    // other characters, so the length of such a text is counted again.
    const int resultLength = units::unitTextOf(string) ? int(length) : -1;
    P<IString> result(CString::create(__FILE__, __LINE__, buffer.get(), bufferLength, resultLength,
                                      true, string.encoding(), CString::adopt));
    buffer.release();
    return result;
}

// The fast path: the matches were found over the code units at once, the
// replacement is encoded once and the bytes between matches are copied. False
// when the replacement needs a wider encoding, which replaceMatches makes.
bool replaceFound(const CString& string, const UnitMatches& matches,
                  const Replacement& replacement, P<IString>& result) {
    if (matches.offsets.empty()) {
        result = P<IString>(const_cast<CString*>(&string));
        return true;
    }
    const ICharEncoding& encoding = *string.encoding();
    const EncodedTextSize size = replacement.measure(encoding);
    if (size.unstorable > 0 && encoding.getId() != ENCODING_UTF8) return false;
    std::unique_ptr<unsigned char[]> encoded(new unsigned char[size_t(size.bytes) + 1]);
    replacement.write(encoding, encoded.get(), int(size.bytes), 0);

    const auto count = int64_t(matches.offsets.size());
    const int64_t byteLength = string.byteLength() + count * (size.bytes - matches.patternBytes);
    const int64_t length = string.length() + count * (size.count - matches.patternLength);
    std::unique_ptr<unsigned char[]> buffer(allocateTerminatedText(byteLength, encoding));
    unsigned char* out = buffer.get();
    int32_t from = 0;
    for (const int32_t at : matches.offsets) {
        std::memcpy(out, string.data() + from, size_t(at - from));
        out += at - from;
        std::memcpy(out, encoded.get(), size_t(size.bytes));
        out += size.bytes;
        from = at + matches.patternBytes;
    }
    std::memcpy(out, string.data() + from, size_t(string.byteLength() - from));
    result = CString::create(__FILE__, __LINE__, buffer.get(), int(byteLength), int(length), true,
                             string.encoding(), CString::adopt);
    buffer.release();
    return true;
}

// Replacing every match of a pattern that case decides exactly.
P<IString> replaceExactly(const CString& string, const CStringCursor& pattern,
                          const Replacement& replacement) {
    UnitMatches matches;
    P<IString> result;
    if (fastFindAll(string, pattern, matches) && replaceFound(string, matches, replacement, result))
        return result;
    const auto find = [&](const CString& in, StringPos from, StringPos& matchEnd) {
        CStringCursor patternCursor = pattern;
        return findText(in, from, patternCursor, -1, true, &matchEnd);
    };
    return replaceMatches(string, find, replacement);
}

bool isEmptyText(const CStringCursor& text) {
    CStringCursor probe = text;
    uint32_t c = 0;
    return !probe.next(c);
}

// An empty pattern would match at every place without consuming anything:
// it matches nothing here, so the string comes back unchanged.
template <class Text>
P<IString> replaceText(const CString& string, const Text& pattern, const Replacement& replacement,
                       bool caseSensitive) {
    CStringCursor patternStart;
    const int32_t patternLength = openText(patternStart, pattern);
    if (isEmptyText(patternStart)) return P<IString>(const_cast<CString*>(&string));
    if (caseSensitive) return replaceExactly(string, patternStart, replacement);
    const auto find = [&](const CString& in, StringPos from, StringPos& matchEnd) {
        CStringCursor patternCursor = patternStart;
        return findText(in, from, patternCursor, patternLength, caseSensitive, &matchEnd);
    };
    return replaceMatches(string, find, replacement);
}

template <class Text, class ReplacementText>
P<IString> replaceTextByText(const CString& string, const Text& pattern,
                             const ReplacementText& replacementText, bool caseSensitive = true) {
    CStringCursor replacementCursor;
    openText(replacementCursor, replacementText);
    return replaceText(string, pattern, Replacement(replacementCursor), caseSensitive);
}

// Empty texts in the list never match, for the reason given at replaceText.
template <class T, class ReplacementText>
P<IString> replaceList(const CString& string, const TArrayRef<T>& patterns,
                       const ReplacementText& replacementText, bool caseSensitive = true) {
    CStringCursor replacementCursor;
    openText(replacementCursor, replacementText);
    const auto find = [&](const CString& in, StringPos from, StringPos& matchEnd) {
        return findAnyText(in, patterns, from, nullptr, caseSensitive, &matchEnd, false);
    };
    return replaceMatches(string, find, Replacement(replacementCursor));
}

template <class Chars>
P<IString> replaceSet(const CString& string, const Chars& chars, const Replacement& replacement,
                      bool caseSensitive = true) {
    CStringCursor set;
    openCharSet(set, chars);
    const auto find = [&](const CString& in, StringPos from, StringPos& matchEnd) {
        return findAnyChar(in, set, from, nullptr, caseSensitive, &matchEnd);
    };
    return replaceMatches(string, find, replacement);
}

template <class Chars>
P<IString> replaceSetByText(const CString& string, const Chars& chars, const String& text,
                            bool caseSensitive = true) {
    CStringCursor replacementCursor;
    openText(replacementCursor, text);
    return replaceSet(string, chars, Replacement(replacementCursor), caseSensitive);
}

} // namespace

P<IString> CString::replaceAll(const char16_t* pattern, const char16_t* replacement) const {
    return replaceTextByText(*this, pattern, replacement);
}

P<IString> CString::replaceAll(const char* pattern, const char* replacement) const {
    return replaceTextByText(*this, pattern, replacement);
}

P<IString> CString::replaceAll(const String& pattern, const String& replacement) const {
    return replaceTextByText(*this, pattern, replacement);
}

P<IString> CString::replaceAll(int c, int replacement) const {
    const auto pattern = static_cast<uint32_t>(c);
    CStringCursor patternCursor;
    patternCursor.initUTF32(&pattern, 1);
    return replaceExactly(*this, patternCursor, Replacement(static_cast<uint32_t>(replacement)));
}

P<IString> CString::replaceAny(const TArrayRef<const char16_t*>& patterns,
                               const char16_t* replacement) const {
    return replaceList(*this, patterns, replacement);
}

P<IString> CString::replaceAny(const TArrayRef<const char*>& patterns,
                               const char* replacement) const {
    return replaceList(*this, patterns, replacement);
}

P<IString> CString::replaceAny(const TArrayRef<String>& patterns, const String& replacement) const {
    return replaceList(*this, patterns, replacement);
}

P<IString> CString::replaceAnyOf(const TArrayRef<char16_t>& chars,
                                 const String& replacement) const {
    return replaceSetByText(*this, chars, replacement);
}

P<IString> CString::replaceAnyOf(const TArrayRef<char>& chars, const String& replacement) const {
    return replaceSetByText(*this, chars, replacement);
}

P<IString> CString::replaceAnyOf(const TArrayRef<uint32_t>& chars,
                                 const String& replacement) const {
    return replaceSetByText(*this, chars, replacement);
}

P<IString> CString::replaceAnyOf(const TArrayRef<char16_t>& chars, int replacement) const {
    return replaceSet(*this, chars, Replacement(static_cast<uint32_t>(replacement)));
}

P<IString> CString::replaceAnyOf(const TArrayRef<char>& chars, int replacement) const {
    return replaceSet(*this, chars, Replacement(static_cast<uint32_t>(replacement)));
}

P<IString> CString::replaceAnyOf(const TArrayRef<uint32_t>& chars, int replacement) const {
    return replaceSet(*this, chars, Replacement(static_cast<uint32_t>(replacement)));
}

P<IString> CString::replaceAllIgnoreCase(const char16_t* pattern,
                                         const char16_t* replacement) const {
    return replaceTextByText(*this, pattern, replacement, false);
}

P<IString> CString::replaceAllIgnoreCase(const char* pattern, const char* replacement) const {
    return replaceTextByText(*this, pattern, replacement, false);
}

P<IString> CString::replaceAllIgnoreCase(const String& pattern, const String& replacement) const {
    return replaceTextByText(*this, pattern, replacement, false);
}

P<IString> CString::replaceAllIgnoreCase(int c, int replacement) const {
    const auto find = [c](const CString& in, StringPos from, StringPos& matchEnd) {
        return findCharIgnoreCase(in, from, static_cast<uint32_t>(c), &matchEnd);
    };
    return replaceMatches(*this, find, Replacement(static_cast<uint32_t>(replacement)));
}

P<IString> CString::replaceAnyIgnoreCase(const TArrayRef<const char16_t*>& patterns,
                                         const char16_t* replacement) const {
    return replaceList(*this, patterns, replacement, false);
}

P<IString> CString::replaceAnyIgnoreCase(const TArrayRef<const char*>& patterns,
                                         const char* replacement) const {
    return replaceList(*this, patterns, replacement, false);
}

P<IString> CString::replaceAnyIgnoreCase(const TArrayRef<String>& patterns,
                                         const String& replacement) const {
    return replaceList(*this, patterns, replacement, false);
}

P<IString> CString::replaceAnyOfIgnoreCase(const TArrayRef<char16_t>& chars,
                                           const String& replacement) const {
    return replaceSetByText(*this, chars, replacement, false);
}

P<IString> CString::replaceAnyOfIgnoreCase(const TArrayRef<char>& chars,
                                           const String& replacement) const {
    return replaceSetByText(*this, chars, replacement, false);
}

P<IString> CString::replaceAnyOfIgnoreCase(const TArrayRef<uint32_t>& chars,
                                           const String& replacement) const {
    return replaceSetByText(*this, chars, replacement, false);
}

P<IString> CString::replaceAnyOfIgnoreCase(const TArrayRef<char16_t>& chars,
                                           int replacement) const {
    return replaceSet(*this, chars, Replacement(static_cast<uint32_t>(replacement)), false);
}

P<IString> CString::replaceAnyOfIgnoreCase(const TArrayRef<char>& chars, int replacement) const {
    return replaceSet(*this, chars, Replacement(static_cast<uint32_t>(replacement)), false);
}

P<IString> CString::replaceAnyOfIgnoreCase(const TArrayRef<uint32_t>& chars,
                                           int replacement) const {
    return replaceSet(*this, chars, Replacement(static_cast<uint32_t>(replacement)), false);
}

} // namespace peru
