#pragma once
// Helpers of the character-encoding tests: byte buffers allocated with exactly
// their length (so that AddressSanitizer reports any read past the data), and
// a reference UTF-8 encoder independent of the encodings under test.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "peru/ICharEncoding.h"

// ASSERT_EQ for the exhaustive loops: the gtest machinery runs only when the
// two values (of the same type) differ, which keeps those loops fast under the
// sanitizers. Further text may be streamed after it.
#define CHECK_SAME(actual, expected)                     \
    if (auto a_ = (actual), e_ = (expected); a_ == e_) { \
    } else                                               \
        ASSERT_EQ(a_, e_) << #actual " == " #expected " "

namespace peru::test {

using Byte = ICharEncoding::Byte;

// Bytes on the heap in an allocation of exactly their length.
class ExactBytes {
public:
    ExactBytes(std::initializer_list<int> bytes) : ExactBytes(std::vector<Byte>(bytes.begin(), bytes.end())) {}
    explicit ExactBytes(const std::vector<Byte>& bytes)
        : m_bytes(new Byte[bytes.size()]), m_length(static_cast<int>(bytes.size())) {
        if (!bytes.empty()) std::memcpy(m_bytes.get(), bytes.data(), bytes.size());
    }
    explicit ExactBytes(int length) : m_bytes(new Byte[length]()), m_length(length) {}

    const Byte* data() const { return m_bytes.get(); }
    Byte* data() { return m_bytes.get(); }
    int length() const { return m_length; }
    Byte operator[](int i) const { return m_bytes[i]; }

private:
    std::unique_ptr<Byte[]> m_bytes;
    int m_length;
};

// 16-bit units as little-endian bytes.
inline std::vector<Byte> unitsLE16(std::initializer_list<uint32_t> units) {
    std::vector<Byte> bytes;
    for (uint32_t unit : units) {
        bytes.push_back(static_cast<Byte>(unit & 0xFF));
        bytes.push_back(static_cast<Byte>(unit >> 8));
    }
    return bytes;
}

// 32-bit units as little-endian bytes.
inline std::vector<Byte> unitsLE32(std::initializer_list<uint32_t> units) {
    std::vector<Byte> bytes;
    for (uint32_t unit : units) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<Byte>(unit >> shift));
    }
    return bytes;
}

// The standard UTF-8 form of c (surrogate code points encoded like any other
// value up to 0x10FFFF), written bit by bit from the definition.
inline std::vector<Byte> referenceUTF8(uint32_t c) {
    int bits = 0;
    for (uint32_t v = c; v; v >>= 1) ++bits;
    int size = bits <= 7 ? 1 : bits <= 11 ? 2 : bits <= 16 ? 3 : 4;
    std::vector<Byte> bytes(size);
    if (size == 1) {
        bytes[0] = static_cast<Byte>(c);
        return bytes;
    }
    for (int i = size - 1; i > 0; --i) {
        bytes[i] = static_cast<Byte>(0x80 + (c % 64));
        c /= 64;
    }
    static const Byte leadMarks[5] = {0, 0, 0xC0, 0xE0, 0xF0};
    bytes[0] = static_cast<Byte>(leadMarks[size] + c);
    return bytes;
}

} // namespace peru::test
