#pragma once
// Decodes variable-width LZW codes with clear and end codes (as in GIF image
// data) from its embedded least-significant-first bit reader into a bit
// writer. Input may arrive in pieces: point the reader at each piece and call
// decode again; all other state carries over.

#include <cstdint>
#include <vector>

#include "peru/CBitReader.h"
#include "peru/P.h"

namespace peru {

class CBitWriter;

class CLZWDecoder {
public:
    // maxCodeBits: the table holds 2^maxCodeBits codes (1 to 20, and the
    // symbols and codes must fit an entry of 32 bits). codeWidth <= 0 asks
    // for the smallest width that holds the end code; outputBits -1 writes
    // each symbol with its own bit length. Other values out of range raise
    // CInvalidArgError.
    CLZWDecoder(int32_t maxCodeBits, uint32_t largestSymbol, int32_t codeWidth = 0,
                int32_t outputBits = -1);

    CLZWDecoder(const CLZWDecoder&) = delete;
    CLZWDecoder& operator=(const CLZWDecoder&) = delete;

    void setOutput(const P<CBitWriter>& output) { m_output = output; }
    const P<CBitWriter>& getOutput() const { return m_output; }
    CBitReader& getReader() { return m_reader; }

    // Decodes codes until the end code or until the next code would not lie
    // wholly within the first byteLimit bytes of the reader's buffer; returns
    // the symbols written during this call. A code that is not defined yet
    // raises CFileCorruptedError, leaving the table as it was; without an
    // output writer CInvalidObjectStateError.
    int32_t decode(int32_t byteLimit);

    uint32_t getClearCode() const { return m_clearCode; }
    uint32_t getEndCode() const { return m_endCode; }
    int32_t getCodeWidth() const { return m_width; }
    uint32_t getNextFreeCode() const { return m_nextFree; }
    bool isFinished() const { return m_finished; }

private:
    void clearTable();
    void addEntry();
    void outputString(uint32_t code);

    std::vector<uint32_t> m_table; // ((prefix code + 1) << symbolBits) | last symbol
    std::vector<uint32_t> m_stringBuffer;
    uint32_t m_capacity;
    int32_t m_maxCodeBits;
    int32_t m_symbolBits;
    uint32_t m_symbolMask;
    uint32_t m_clearCode;
    uint32_t m_endCode;
    uint32_t m_firstFree;
    uint32_t m_nextFree = 0;
    int32_t m_initialWidth;
    int32_t m_width = 0;
    uint32_t m_largestAtWidth = 0;
    int64_t m_previous = -1;    // -1: none
    int64_t m_firstSymbol = -1; // first symbol of the string being output, -1: not known
    int32_t m_outputCount = 0;
    int32_t m_outputBits;
    bool m_finished = false;
    CBitReader m_reader;
    P<CBitWriter> m_output;
};

} // namespace peru
