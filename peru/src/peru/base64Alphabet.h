#pragma once
// The standard Base64 alphabet ("A-Za-z0-9+/") and the group coding shared by
// the text functions and the Base64 streams.

#include <cstdint>

namespace peru::base64 {

inline constexpr char ALPHABET[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr uint8_t NOT_IN_ALPHABET = 255;

// The six-bit value of an alphabet character, NOT_IN_ALPHABET for others.
constexpr uint8_t digitValue(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return NOT_IN_ALPHABET;
}

// Characters of the text of length bytes without "=" padding.
constexpr int64_t unpaddedLength(int64_t length) {
    return (8 * length + 5) / 6;
}

// Writes the unpadded text of the bytes (unpaddedLength characters): a left
// over byte gives two characters, two left over bytes give three.
inline void encodeUnpadded(const uint8_t* data, int64_t length, char* text) {
    const int64_t whole = length / 3 * 3;
    for (int64_t i = 0; i < whole; i += 3) {
        const uint8_t b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
        *text++ = ALPHABET[b0 >> 2];
        *text++ = ALPHABET[((b0 & 3) << 4) | (b1 >> 4)];
        *text++ = ALPHABET[((b1 & 15) << 2) | (b2 >> 6)];
        *text++ = ALPHABET[b2 & 63];
    }
    const int64_t leftOver = length - whole;
    if (leftOver == 0) return;
    const uint8_t b0 = data[whole];
    const uint8_t b1 = leftOver == 2 ? data[whole + 1] : 0;
    *text++ = ALPHABET[b0 >> 2];
    *text++ = ALPHABET[((b0 & 3) << 4) | (b1 >> 4)];
    if (leftOver == 2) *text = ALPHABET[(b1 & 15) << 2];
}

// The most bytes decodeLenient writes for a text of length characters.
constexpr int64_t decodedCapacity(int64_t length) {
    return length / 4 * 3 + 2;
}

// Decodes Base64 text as mail and certificate files carry it: a zero byte or
// the first "=" ends the data, so padding and whatever follows it are
// ignored; line breaks, blanks and every other character outside the
// alphabet are passed over. A final group of two or three characters gives
// one or two bytes, a single character none. Returns the bytes written.
inline int64_t decodeLenient(const uint8_t* text, int64_t length, uint8_t* out) {
    int64_t written = 0;
    uint32_t bits = 0;
    int digits = 0;
    for (int64_t i = 0; i < length && text[i] != 0 && text[i] != '='; ++i) {
        const uint8_t value = digitValue(static_cast<char>(text[i]));
        if (value == NOT_IN_ALPHABET) continue;
        bits = (bits << 6) | value;
        if (++digits < 4) continue;
        out[written++] = static_cast<uint8_t>(bits >> 16);
        out[written++] = static_cast<uint8_t>(bits >> 8);
        out[written++] = static_cast<uint8_t>(bits);
        bits = 0;
        digits = 0;
    }
    if (digits >= 2) out[written++] = static_cast<uint8_t>(bits >> (6 * digits - 8));
    if (digits == 3) out[written++] = static_cast<uint8_t>(bits >> 2);
    return written;
}

} // namespace peru::base64
