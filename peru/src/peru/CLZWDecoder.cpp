#include "peru/CLZWDecoder.h"

#include <algorithm>

#include "peru/CBitWriter.h"
#include "peru/CFileCorruptedError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CInvalidObjectStateError.h"

namespace peru {

namespace {

constexpr int32_t MAX_TABLE_BITS = 20;

int32_t bitLength(uint32_t value) {
    int32_t bits = 1;
    while (bits < 32 && (value >> bits) != 0) ++bits;
    return bits;
}

} // namespace

CLZWDecoder::CLZWDecoder(int32_t maxCodeBits, uint32_t largestSymbol, int32_t codeWidth,
                         int32_t outputBits)
    : m_maxCodeBits(maxCodeBits), m_symbolBits(bitLength(largestSymbol)),
      m_outputBits(outputBits),
      m_reader(nullptr, 0, CBitReader::LEAST_SIGNIFICANT_FIRST, 0) {
    const String method("CLZWDecoder");
    if (maxCodeBits < 1 || maxCodeBits > MAX_TABLE_BITS || maxCodeBits + m_symbolBits > 32)
        throw CInvalidArgError(method, String("maxCodeBits"));
    m_capacity = uint32_t{1} << maxCodeBits;
    // Every symbol, the clear code and the end code need a table entry.
    if (static_cast<int64_t>(largestSymbol) + 3 > m_capacity)
        throw CInvalidArgError(method, String("largestSymbol"));
    if (codeWidth > 32) throw CInvalidArgError(method, String("codeWidth"));
    if (outputBits == -1)
        m_outputBits = m_symbolBits;
    else if (outputBits < 1 || outputBits > 64)
        throw CInvalidArgError(method, String("outputBits"));

    m_symbolMask = m_symbolBits == 32 ? UINT32_MAX : (uint32_t{1} << m_symbolBits) - 1;
    m_clearCode = largestSymbol + 1;
    m_endCode = largestSymbol + 2;
    m_firstFree = largestSymbol + 3;
    if (codeWidth > 0) {
        m_initialWidth = codeWidth;
    } else {
        m_initialWidth = std::max(m_symbolBits, 2);
        if (static_cast<int64_t>(largestSymbol) + 2 >= (int64_t{1} << m_symbolBits) + 1)
            ++m_initialWidth;
        // The end code must be expressible at the initial width.
        m_initialWidth = std::max(m_initialWidth, bitLength(m_endCode));
    }
    m_table.assign(m_capacity, 0);
    for (uint32_t code = 0; code < m_firstFree; ++code) m_table[code] = code;
    m_stringBuffer.reserve(m_capacity);
    clearTable();
}

void CLZWDecoder::clearTable() {
    m_nextFree = m_firstFree;
    m_width = m_initialWidth;
    m_largestAtWidth = static_cast<uint32_t>((uint64_t{1} << m_width) - 1);
    m_previous = -1;
}

void CLZWDecoder::addEntry() {
    m_table[m_nextFree] = (static_cast<uint32_t>(m_previous + 1) << m_symbolBits) |
                          static_cast<uint32_t>(m_firstSymbol);
    ++m_nextFree;
    if (m_nextFree > m_largestAtWidth && m_width < m_maxCodeBits) {
        ++m_width;
        m_largestAtWidth = 2 * m_largestAtWidth + 1;
    }
}

// Walks the prefix chain back to the first symbol, then writes the symbols in
// order. Every prefix is a smaller code than its entry, so the chain ends
// within the table's size.
void CLZWDecoder::outputString(uint32_t code) {
    m_stringBuffer.clear();
    uint32_t entry = m_table[code];
    for (;;) {
        m_stringBuffer.push_back(entry & m_symbolMask);
        const uint32_t prefix = entry >> m_symbolBits;
        if (prefix == 0 || m_stringBuffer.size() >= m_capacity) break;
        entry = m_table[prefix - 1];
    }
    if (m_firstSymbol == -1) m_firstSymbol = m_stringBuffer.back();
    for (auto symbol = m_stringBuffer.rbegin(); symbol != m_stringBuffer.rend(); ++symbol) {
        m_output->writeBits(*symbol, m_outputBits);
        ++m_outputCount;
    }
}

int32_t CLZWDecoder::decode(int32_t byteLimit) {
    if (!m_output) throw CInvalidObjectStateError(String("decode"));
    m_outputCount = 0;
    // The reader's buffer ends the input as much as the limit does.
    const int64_t limit = std::min(byteLimit, m_reader.getSize());
    for (;;) {
        if ((m_reader.getBitPosition() + m_width + 7) / 8 > limit) break;
        const uint32_t code = m_reader.readBits(m_width);
        if (code == m_endCode) {
            m_finished = true;
            break;
        }
        if (code == m_clearCode) {
            clearTable();
            continue;
        }
        const bool tableFull = m_nextFree == m_capacity;
        if (code < m_nextFree) {
            m_firstSymbol = -1;
            outputString(code);
            if (m_previous >= 0 && !tableFull) addEntry();
        } else if (code == m_nextFree && m_previous >= 0 && !tableFull) {
            // The code being defined right now: the previous string followed
            // by its own first symbol.
            addEntry();
            outputString(code);
        } else {
            // Beyond the table, or a code that refers to itself with no
            // previous string or no room to define it.
            throw CFileCorruptedError();
        }
        m_previous = code;
    }
    return m_outputCount;
}

} // namespace peru
