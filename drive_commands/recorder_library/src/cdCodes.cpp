#include "drive_commands/recorder_library/cdCodes.h"

#include <array>

namespace drive_commands {
namespace {

constexpr std::array<uint32_t, 256> makeEdcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xD8018001u : value >> 1;
        table[i] = value;
    }
    return table;
}

// i times the primitive element alpha of GF(2^8) with the field polynomial
// x^8 + x^4 + x^3 + x^2 + 1.
constexpr uint8_t timesAlpha(uint32_t i) {
    const uint32_t shifted = i << 1;
    return static_cast<uint8_t>((shifted & 0x100) ? shifted ^ 0x11D : shifted);
}

// Entry i: ((i XOR a(i)) << 8) OR a(i) with a(i) = i times alpha, the step of
// dividing by the generator (x + 1)(x + alpha).
constexpr std::array<uint16_t, 256> makeParityTable() {
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t a = timesAlpha(i);
        table[i] = static_cast<uint16_t>(((i ^ a) << 8) | a);
    }
    return table;
}

constexpr std::array<uint32_t, 256> kEdcTable = makeEdcTable();
constexpr std::array<uint16_t, 256> kParityTable = makeParityTable();

uint16_t accumulate(uint16_t parity, uint8_t byte) {
    return static_cast<uint16_t>(((parity & 0xFF) << 8) ^ kParityTable[(parity >> 8) ^ byte]);
}

}  // namespace

uint32_t ComputeEdc(const uint8_t* bytes, size_t n) {
    uint32_t edc = 0;
    for (size_t i = 0; i < n; ++i)
        edc = (edc >> 8) ^ kEdcTable[(bytes[i] ^ edc) & 0xFF];
    return edc;
}

uint16_t ParityAccumulate(const uint8_t* bytes, size_t start, size_t count, size_t step) {
    uint16_t parity = 0;
    for (size_t k = 0; k < count; ++k)
        parity = accumulate(parity, bytes[start + k * step]);
    return parity;
}

uint16_t ParityAccumulateWrapped(const uint8_t* bytes, size_t length, size_t start, size_t count, size_t step) {
    if (length == 0)
        return 0;
    uint16_t parity = 0;
    size_t position = start % length;
    for (size_t k = 0; k < count; ++k) {
        parity = accumulate(parity, bytes[position]);
        position = (position + step) % length;
    }
    return parity;
}

}  // namespace drive_commands
