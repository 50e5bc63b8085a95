/*
 * Appends bit fields to a growing CMemoryBlock, most or least significant bit first within each
 * byte. m_index is the byte being filled and m_freeBits the room left in it. When the buffer is
 * full, it grows by m_growth bytes, up to a limit of INT32_MAX/8 bytes. m_bitsWritten is the
 * high-water mark that getByteCount reports.
 */
#include "peru/CBitWriter.h"

#include <algorithm>
#include <climits>

#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/COutOfmemoryException.h"
#include "peru/createObject.h"

namespace peru {

namespace {

// The bit count is an int32: the buffer never holds more bytes than that.
constexpr int64_t MAX_BYTES = INT32_MAX / 8;

} // namespace

CBitWriter::CBitWriter(int32_t bitOrder, int32_t growth)
    : m_bitOrder(bitOrder), m_block(createObject<CMemoryBlock>(__FILE__, __LINE__, 0)),
      m_growth(growth) {
    // A growth below 1 would never enlarge a full buffer.
    if (growth < 1) throw CInvalidArgError(String("CBitWriter"), String("growth"), this);
}

CBitWriter::~CBitWriter() = default;

void CBitWriter::writeBits(uint64_t value, int32_t count) {
    if (count > 64) throw CInvalidArgError(String("writeBits"), String("count"), this);
    if (count <= 0) return;
    const int64_t neededBytes =
        static_cast<int64_t>(m_index) + 1 + (count - m_freeBits + 7) / 8;
    if (neededBytes > MAX_BYTES) throw COutOfmemoryException(String("Bit buffer too large"));

    uint8_t* data = m_block->getData();
    int32_t remaining = count;
    int32_t written = 0;
    while (remaining > 0) {
        if (m_freeBits == 0) {
            ++m_index;
            if (m_index == m_block->getCapacity()) {
                // The filled bytes are recorded as the block's size before the capacity changes.
                m_block->setSize(m_index);
                const int64_t capacity = std::min<int64_t>(
                    static_cast<int64_t>(m_index) + m_growth, MAX_BYTES);
                m_block->setCapacity(static_cast<int32_t>(capacity));
                // The pointer is read again because the new capacity may have moved the data.
                data = m_block->getData();
            }
            // A new byte is zeroed first, because bits are OR-ed into it.
            data[m_index] = 0;
            m_freeBits = 8;
        }
        const int32_t taken = std::min(remaining, m_freeBits);
        remaining -= taken;
        const uint64_t mask = (uint64_t{1} << taken) - 1;
        uint64_t bits;
        int32_t shift;
        if (m_bitOrder == MOST_SIGNIFICANT_FIRST) {
            // remaining has already been reduced, so this takes the next-highest bits. Writing
            // 0b1011 with 4 bits into an empty byte gives shift 4 and the byte 0b10110000.
            bits = (value >> remaining) & mask;
            shift = m_freeBits - taken;
        } else {
            bits = (value >> written) & mask;
            shift = 8 - m_freeBits;
        }
        data[m_index] = static_cast<uint8_t>(data[m_index] | (bits << shift));
        m_freeBits -= taken;
        written += taken;
    }
    // Keeping the maximum means the reported bit count never drops.
    m_bitsWritten = std::max(m_bitsWritten, m_index * 8 + 8 - m_freeBits);
}

int32_t CBitWriter::getByteCount() const {
    // Rounds up to whole bytes: 13 bits give 2 bytes.
    return static_cast<int32_t>((static_cast<int64_t>(m_bitsWritten) + 7) / 8);
}

const uint8_t* CBitWriter::getData() const { return m_block->getData(); }

int32_t CBitWriter::getCapacity() const { return m_block->getCapacity(); }

} // namespace peru
