#pragma once
// Reads bit fields of 0 to 32 bits from a byte buffer the caller owns, most
// significant bit first (bit order 1) or least significant bit first (any
// other order). Reading past the buffer raises CEndOfStreamError.

#include <cstdint>

#include "peru/CObject.h"

namespace peru {

class CBitReader : public CObject {
public:
    static constexpr int32_t MOST_SIGNIFICANT_FIRST = 1;
    static constexpr int32_t LEAST_SIGNIFICANT_FIRST = 2;

    // The buffer is neither copied nor freed. A negative size, a null buffer
    // of positive size or a start bit outside 0 to 8 * size raise
    // CInvalidArgError.
    CBitReader(const uint8_t* data = nullptr, int32_t size = 0,
               int32_t bitOrder = LEAST_SIGNIFICANT_FIRST, int64_t startBit = 0);

    void reset(const uint8_t* data, int32_t size, int32_t bitOrder, int64_t startBit);
    // The next count bits as a number; 0 for a count of 0 or less. A count
    // above 32 raises CInvalidArgError; more bits than are left raise
    // CEndOfStreamError and consume nothing.
    uint32_t readBits(int32_t count);
    // Bits consumed from the start of the buffer.
    int64_t getBitPosition() const;
    int32_t getSize() const { return m_size; }

private:
    int32_t m_bitOrder = LEAST_SIGNIFICANT_FIRST;
    const uint8_t* m_data = nullptr;
    int32_t m_size = 0;
    int32_t m_index = 0;    // the current byte
    int32_t m_bitsLeft = 8; // unread bits of the current byte, 1 to 8
};

} // namespace peru
