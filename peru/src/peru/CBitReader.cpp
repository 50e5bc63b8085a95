/*
 * Reads up to 32 bits at a time from a byte array it does not own, most or least significant bit
 * first within each byte. The read position is the byte index m_index plus m_bitsLeft, the unread
 * bits left in that byte. reset sets the data and the position, and readBits advances them.
 */
#include "peru/CBitReader.h"

#include <algorithm>

#include "peru/CEndOfStreamError.h"
#include "peru/CInvalidArgError.h"

namespace peru {

CBitReader::CBitReader(const uint8_t* data, int32_t size, int32_t bitOrder, int64_t startBit) {
    reset(data, size, bitOrder, startBit);
}

void CBitReader::reset(const uint8_t* data, int32_t size, int32_t bitOrder, int64_t startBit) {
    if (size < 0 || (size > 0 && !data))
        throw CInvalidArgError(String("reset"), String("size"), this);
    if (startBit < 0 || startBit > static_cast<int64_t>(size) * 8)
        throw CInvalidArgError(String("reset"), String("startBit"), this);
    m_data = data;
    m_size = size;
    m_bitOrder = bitOrder;
    m_index = static_cast<int32_t>(startBit / 8);
    // A start at the very end is allowed: with size 2 and startBit 16, the index is 2 and bitsLeft
    // is 8, which leaves zero bits available.
    m_bitsLeft = 8 - static_cast<int32_t>(startBit % 8);
}

int64_t CBitReader::getBitPosition() const {
    return static_cast<int64_t>(m_index) * 8 + (8 - m_bitsLeft);
}

uint32_t CBitReader::readBits(int32_t count) {
    if (count > 32) throw CInvalidArgError(String("readBits"), String("count"), this);
    // With size 4, index 1 and bitsLeft 3, the bits available are (4-1-1)*8+3 = 19.
    const int64_t available = (static_cast<int64_t>(m_size) - m_index - 1) * 8 + m_bitsLeft;
    if (count > available) throw CEndOfStreamError();
    // A count of zero or less returns 0, but only after the range checks, so reading 0 bits at the
    // end does not throw.
    if (count <= 0) return 0;

    uint64_t result = 0;
    int32_t delivered = 0;
    while (delivered < count) {
        const int32_t taken = std::min(m_bitsLeft, count - delivered);
        const uint32_t mask = (1u << taken) - 1;
        const uint8_t byte = m_data[m_index];
        if (m_bitOrder == MOST_SIGNIFICANT_FIRST) {
            // Most-significant-first appends each chunk below the bits read so far. From byte
            // 0b10110000 with 8 bits left, reading 3 gives (byte>>5)&7 = 0b101 = 5.
            result = (result << taken) | ((byte >> (m_bitsLeft - taken)) & mask);
        } else {
            // Least-significant-first takes the lowest unread bits and places each chunk above the
            // bits already delivered.
            result |= static_cast<uint64_t>((byte >> (8 - m_bitsLeft)) & mask) << delivered;
        }
        delivered += taken;
        m_bitsLeft -= taken;
        if (m_bitsLeft == 0) {
            ++m_index;
            m_bitsLeft = 8;
        }
    }
    return static_cast<uint32_t>(result);
}

} // namespace peru
