#pragma once
// The standard Base64 alphabet ("A-Za-z0-9+/"), shared by the text functions
// and the Base64 streams.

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

} // namespace peru::base64
