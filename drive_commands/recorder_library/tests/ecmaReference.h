#pragma once
// ECMA-130's codes computed from their definitions, bit by bit and in the
// Galois field, as the tests' own reference for the library's table-driven
// routines.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace drive_commands::test {

// The EDC polynomial x^32 + x^31 + x^16 + x^15 + x^4 + x^3 + x + 1 of
// ECMA-130 14.3, applied least significant bit first: the term x^e sits at
// bit 31 - e of the register.
inline uint32_t edcBitByBit(const uint8_t* data, size_t size) {
    uint32_t feedbackMask = 0;
    for (int exponent : {31, 16, 15, 4, 3, 1, 0})
        feedbackMask |= 1u << (31 - exponent);
    uint32_t edc = 0;
    for (size_t i = 0; i < size; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            const uint32_t in = (data[i] >> bit) & 1;
            const bool feedback = (edc ^ in) & 1;
            edc >>= 1;
            if (feedback)
                edc ^= feedbackMask;
        }
    }
    return edc;
}

// Multiplication in GF(2^8) with the field polynomial x^8 + x^4 + x^3 + x^2 + 1.
inline uint8_t gfMultiply(uint8_t a, uint8_t b) {
    uint32_t product = 0;
    uint32_t x = a;
    for (int bit = 0; bit < 8; ++bit) {
        if (b & (1 << bit))
            product ^= x;
        x <<= 1;
        if (x & 0x100)
            x ^= 0x11D;
    }
    return static_cast<uint8_t>(product);
}

// Whether v0 ... v(n-1) is a word of the RS code whose check matrix is
// [1 ... 1; alpha^(n-1) ... alpha 1]: both syndromes are 0.
inline bool isCodeword(const std::vector<uint8_t>& word) {
    uint8_t sum = 0;
    uint8_t weighted = 0;
    for (uint8_t symbol : word) {
        sum ^= symbol;
        weighted = gfMultiply(weighted, 2) ^ symbol;
    }
    return sum == 0 && weighted == 0;
}

}  // namespace drive_commands::test
