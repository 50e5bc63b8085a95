/*
 * A test picks an Encoding, builds a string object of the matching class with makeString, and
 * checks results with expectText and expectTerminated. All the expected bytes come from
 * encodedBytes, not from the library being tested. encodingName labels failures, encodingId maps
 * each case to the library's encoding constant, and allEncodings lets a test loop over all five.
 * Code-page strings are built from UTF-8 bytes here, and every multi-byte unit is written low byte
 * first.
 */
#pragma once
// Test strings in each of the five encodings, and an independent encoder that
// gives the bytes a text must have in an encoding, to check results against.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "peru/CCPString.h"
#include "peru/CLatin1String.h"
#include "peru/CUTF32String.h"
#include "peru/CUTF8String.h"
#include "peru/CWCharString.h"
#include "peru/ICharEncoding.h"
#include "peru/String.h"

namespace peru::test {

enum class Encoding { CodePage, UTF8, UTF16, UTF32, Latin1 };

inline const char* encodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::CodePage: return "CodePage";
    case Encoding::UTF8: return "UTF8";
    case Encoding::UTF16: return "UTF16";
    case Encoding::UTF32: return "UTF32";
    case Encoding::Latin1: return "Latin1";
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
    return "?";
}

inline int32_t encodingId(Encoding encoding) {
    switch (encoding) {
    case Encoding::CodePage: return ENCODING_CODE_PAGE;
    case Encoding::UTF8: return ENCODING_UTF8;
    case Encoding::UTF16: return ENCODING_UTF16;
    case Encoding::UTF32: return ENCODING_UTF32;
    case Encoding::Latin1: return ENCODING_LATIN1;
    }
    return 0;
}

// Lists the values in the same order as the enum.
inline constexpr Encoding allEncodings[] = {Encoding::CodePage, Encoding::UTF8, Encoding::UTF16,
                                            Encoding::UTF32, Encoding::Latin1};

// Covers values up to 0x10FFFF, and surrogate values are encoded like any other. Example: U+00E9
// gives 0xC3 0xA9, that is 0xC0|(0xE9>>6 = 3) and 0x80|(0xE9&0x3F = 0x29).
inline void appendUTF8(std::vector<unsigned char>& bytes, char32_t c) {
    if (c < 0x80) {
        bytes.push_back(static_cast<unsigned char>(c));
    } else if (c < 0x800) {
        bytes.push_back(static_cast<unsigned char>(0xC0 | (c >> 6)));
        bytes.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        bytes.push_back(static_cast<unsigned char>(0xE0 | (c >> 12)));
        bytes.push_back(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
        bytes.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
    } else {
        bytes.push_back(static_cast<unsigned char>(0xF0 | (c >> 18)));
        bytes.push_back(static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F)));
        bytes.push_back(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
        bytes.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
    }
}

// Low byte first: unit 0x20AC with size 2 gives 0xAC 0x20.
inline void appendUnit(std::vector<unsigned char>& bytes, uint32_t unit, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(unit >> (8 * i)));
}

// The bytes of text in encoding (little-endian units), without terminator.
// The text must hold only characters the encoding stores; Latin-1 gets "?"
// for characters above U+00FF.
inline std::vector<unsigned char> encodedBytes(Encoding encoding, const std::u32string& text) {
    std::vector<unsigned char> bytes;
    for (char32_t c : text) {
        switch (encoding) {
        case Encoding::CodePage:
        // Code-page strings also get the UTF-8 bytes.
        case Encoding::UTF8: appendUTF8(bytes, c); break;
        case Encoding::UTF16:
            if (c > 0xFFFF) {
                // A surrogate pair. U+1F600 minus 0x10000 is 0xF600, and shifting that right by 10
                // gives 0x3D, so the high unit is 0xD83D. The low ten bits are 0x200, so the low
                // unit is 0xDE00.
                appendUnit(bytes, 0xD800 | ((c - 0x10000) >> 10), 2);
                appendUnit(bytes, 0xDC00 | (c & 0x3FF), 2);
            } else {
                appendUnit(bytes, c, 2);
            }
            break;
        case Encoding::UTF32: appendUnit(bytes, c, 4); break;
        case Encoding::Latin1: bytes.push_back(c < 0x100 ? static_cast<unsigned char>(c) : '?'); break;
        }
    }
    return bytes;
}

// A new string object holding text in encoding (a copy, zero-terminated).
inline String makeString(Encoding encoding, const std::u32string& text) {
    std::vector<unsigned char> bytes = encodedBytes(encoding, text);
    const int byteLength = static_cast<int>(bytes.size());
    // Four zero bytes end the data for every unit size, up to one UTF-32 unit, while byteLength
    // still excludes them.
    bytes.resize(bytes.size() + 4);  // never a null pointer, even for the empty text
    const void* data = bytes.data();
    switch (encoding) {
    case Encoding::CodePage:
        // Each constructor gets the byte count, except UTF-32, which gets the unit count (bytes /
        // 4). The bytes vector is freed on return.
        return P<IString>(new CCPString(static_cast<const char*>(data), byteLength), adoptRef);
    case Encoding::UTF8:
        return P<IString>(new CUTF8String(static_cast<const unsigned char*>(data), byteLength), adoptRef);
    case Encoding::UTF16:
        return P<IString>(new CWCharString(static_cast<const char16_t*>(data), byteLength), adoptRef);
    case Encoding::UTF32:
        return P<IString>(new CUTF32String(static_cast<const uint32_t*>(data), byteLength / 4), adoptRef);
    case Encoding::Latin1:
        return P<IString>(new CLatin1String(static_cast<const char*>(data), byteLength), adoptRef);
    }
    // Reached only for an Encoding outside the enumerators.
    return String(null);
}

// string holds exactly text in encoding.
inline void expectText(const IString& string, Encoding encoding, const std::u32string& text) {
    const std::vector<unsigned char> expected = encodedBytes(encoding, text);
    EXPECT_EQ(string.getEncodingId(), encodingId(encoding)) << "expected " << encodingName(encoding);
    // The expected length is the number of code points in text, so a surrogate pair or a
    // multi-byte UTF-8 sequence counts as one.
    EXPECT_EQ(string.getLength(), static_cast<int>(text.size()));
    // An ASSERT here, so the byte comparison below never reads past the data when the lengths
    // differ.
    ASSERT_EQ(string.getByteLength(), static_cast<int>(expected.size()));
    const auto* data = static_cast<const unsigned char*>(string.getData());
    EXPECT_EQ(std::vector<unsigned char>(data, data + expected.size()), expected);
}

// string is zero-terminated and the terminator really follows its bytes.
inline void expectTerminated(const IString& string) {
    ASSERT_TRUE(string.isZeroTerminated());
    const auto* data = static_cast<const unsigned char*>(string.getData());
    // The terminator is one unit wide: 2 bytes for UTF-16, 4 for UTF-32, 1 for the rest.
    const int size = string.getEncodingId() == ENCODING_UTF16   ? 2
                     : string.getEncodingId() == ENCODING_UTF32 ? 4
                                                                : 1;
    // Reads the unit right after the counted bytes, which must be all zero.
    for (int i = 0; i < size; ++i) EXPECT_EQ(data[string.getByteLength() + i], 0) << "terminator byte " << i;
}

} // namespace peru::test
