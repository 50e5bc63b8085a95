#pragma once
// Packs bit fields of 0 to 64 bits into a growing byte buffer, most
// significant bit first (bit order 1) or least significant bit first (any
// other order). Unused bits of the last byte are 0; there is no flush.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/P.h"

namespace peru {

class CMemoryBlock;

class CBitWriter : public CObject {
public:
    static constexpr int32_t MOST_SIGNIFICANT_FIRST = 1;
    static constexpr int32_t LEAST_SIGNIFICANT_FIRST = 2;

    // The buffer grows by growth bytes at a time; a growth below 1 raises
    // CInvalidArgError.
    explicit CBitWriter(int32_t bitOrder = LEAST_SIGNIFICANT_FIRST, int32_t growth = 8192);
    ~CBitWriter() override;

    CBitWriter(const CBitWriter&) = delete;
    CBitWriter& operator=(const CBitWriter&) = delete;

    // Appends the low count bits of the value. A count above 64 raises
    // CInvalidArgError; growing beyond the 2^31 bits the writer can count
    // raises COutOfmemoryException, with nothing written.
    void writeBits(uint64_t value, int32_t count);
    int32_t getByteCount() const;
    // The first byte; valid until a writeBits that grows the buffer. Null
    // before anything was written.
    const uint8_t* getData() const;
    // The bytes the buffer holds before it must grow again.
    int32_t getCapacity() const;

private:
    int32_t m_bitOrder;
    P<CMemoryBlock> m_block;
    int32_t m_growth;
    int32_t m_index = -1;    // the current byte
    int32_t m_freeBits = 0;  // unfilled bits of the current byte, 0 to 8
    int32_t m_bitsWritten = 0;
};

} // namespace peru
