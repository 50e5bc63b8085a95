#pragma once
// Text arguments of every kind for the tests of the string operations that
// take text: a String in any of the five encodings, a zero-terminated 8-bit
// text (read as Latin-1) and a zero-terminated UTF-16 text, all made from
// the same UTF-32 text, so one table of cases runs against every kind.

#include <ostream>
#include <string>
#include <vector>

#include "encodedTestStrings.h"
#include "peru/String.h"

namespace peru {

// Positions print as (charIndex, byteOffset) in failure messages.
inline void PrintTo(const StringPos& pos, std::ostream* out) {
    *out << "(" << pos.charIndex << ", " << pos.byteOffset << ")";
}

} // namespace peru

namespace peru::test {

enum class TextKind { String, Latin1Text, UTF16Text };

// Whether encoding stores every character of text as it is: Latin-1 only
// U+0000-U+00FF, the code page and UTF-16 no surrogate code points and
// nothing above U+10FFFF, UTF-8 nothing above U+10FFFF.
inline bool canHold(Encoding encoding, const std::u32string& text) {
    for (char32_t c : text) {
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        switch (encoding) {
        case Encoding::Latin1:
            if (c > 0xFF) return false;
            break;
        case Encoding::CodePage:
        case Encoding::UTF16:
            if (surrogate || c > 0x10FFFF) return false;
            break;
        case Encoding::UTF8:
            if (c > 0x10FFFF) return false;
            break;
        case Encoding::UTF32: break;
        }
    }
    return true;
}

inline std::string latin1Bytes(const std::u32string& text) {
    std::string bytes;
    for (char32_t c : text)
        bytes.push_back(static_cast<char>(c));
    return bytes;
}

inline std::u16string utf16Units(const std::u32string& text) {
    const std::vector<unsigned char> bytes = encodedBytes(Encoding::UTF16, text);
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
    }
    return units;
}

// One text argument; keeps its storage alive while it is used.
class TextArg {
public:
    TextArg(TextKind kind, Encoding encoding, const std::u32string& text)
        : m_kind(kind), m_encoding(encoding), m_latin1(latin1Bytes(text)),
          m_utf16(utf16Units(text)),
          m_string(kind == TextKind::String ? makeString(encoding, text) : String()) {}

    // Calls operation with the argument in its form: const String&,
    // const char* or const char16_t*.
    template <class Operation>
    auto apply(Operation&& operation) const {
        switch (m_kind) {
        case TextKind::Latin1Text: return operation(m_latin1.c_str());
        case TextKind::UTF16Text: return operation(m_utf16.c_str());
        case TextKind::String: break;
        }
        return operation(m_string);
    }

    std::string describe() const {
        switch (m_kind) {
        case TextKind::Latin1Text: return "Latin-1 text";
        case TextKind::UTF16Text: return "UTF-16 text";
        case TextKind::String: break;
        }
        return std::string(encodingName(m_encoding)) + " String";
    }

private:
    TextKind m_kind;
    Encoding m_encoding;
    std::string m_latin1;
    std::u16string m_utf16;
    String m_string;
};

// Every kind of argument that can hold text unchanged.
inline std::vector<TextArg> allTextArgs(const std::u32string& text) {
    std::vector<TextArg> args;
    for (Encoding encoding : allEncodings) {
        if (canHold(encoding, text)) args.emplace_back(TextKind::String, encoding, text);
    }
    if (canHold(Encoding::Latin1, text))
        args.emplace_back(TextKind::Latin1Text, Encoding::Latin1, text);
    if (canHold(Encoding::UTF16, text))
        args.emplace_back(TextKind::UTF16Text, Encoding::UTF16, text);
    return args;
}

// All elements of an array. TArrayRef's own array constructor loses to its
// pointer constructor in overload resolution, and the pointer constructor
// counts up to the first zero element.
template <class T, size_t N>
TArrayRef<T> wholeArray(const T (&elements)[N]) {
    return TArrayRef<T>(elements, int32_t(N));
}

// A string that wraps storage, which gets exactly the bytes of text in
// encoding and nothing behind them, so that reading past the string's bytes
// is caught by the address sanitizer. text must not be empty.
inline String wrapExactBytes(Encoding encoding, const std::u32string& text,
                             std::vector<unsigned char>& storage) {
    storage = encodedBytes(encoding, text);
    const int byteLength = static_cast<int>(storage.size());
    const void* data = storage.data();
    switch (encoding) {
    case Encoding::CodePage:
        return P<IString>(
            new CCPString(static_cast<const char*>(data), byteLength, -1, CString::wrap), adoptRef);
    case Encoding::UTF8:
        return P<IString>(
            new CUTF8String(static_cast<const unsigned char*>(data), byteLength, -1, CString::wrap),
            adoptRef);
    case Encoding::UTF16:
        return P<IString>(
            new CWCharString(static_cast<const char16_t*>(data), byteLength, -1, CString::wrap),
            adoptRef);
    case Encoding::UTF32:
        return P<IString>(
            new CUTF32String(static_cast<const uint32_t*>(data), byteLength / 4, CString::wrap),
            adoptRef);
    case Encoding::Latin1:
        return P<IString>(
            new CLatin1String(static_cast<const char*>(data), byteLength, CString::wrap), adoptRef);
    }
    return String(null);
}

// The position of character index of text in a string of encoding.
inline StringPos positionIn(Encoding encoding, const std::u32string& text, int index) {
    return StringPos(
        index, static_cast<int32_t>(encodedBytes(encoding, text.substr(0, size_t(index))).size()));
}

} // namespace peru::test
