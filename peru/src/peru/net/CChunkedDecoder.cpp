/*
 * Runs a state machine over the coded bytes: a size line, then that many data bytes, then CR LF,
 * repeating until a zero size switches to trailer lines, which end at an empty line. Data bytes
 * are copied in bulk, and every other byte goes through one of the accept helpers. Any malformed
 * input throws.
 */
#include "CChunkedDecoder.h"

#include <algorithm>
#include <cstring>

#include "peru/CStreamError.h"
#include "httpText.h"

namespace peru::net {

namespace {

constexpr int64_t MAX_CHUNK_SIZE = 0x7FFFFFFF;

[[noreturn]] void throwInvalid() {
    throw CStreamError(String("Invalid chunked encoding"));
}

} // namespace

void CChunkedDecoder::takeData(size_t count) {
    // Also used by callers that read chunk data themselves; it refuses a count beyond the chunk,
    // so m_dataLeft cannot go negative. When the chunk is used up, the CR LF after it is expected
    // next.
    if (m_state != State::Data || static_cast<int64_t>(count) > m_dataLeft) throwInvalid();
    m_dataLeft -= static_cast<int64_t>(count);
    if (m_dataLeft == 0) m_state = State::DataCR;
}

void CChunkedDecoder::acceptSizeLineByte(uint8_t c) {
    if (c == '\n') {
        endSizeLine();
        return;
    }
    if (m_lineLength >= MAX_SIZE_LINE) throwInvalid();
    m_line[m_lineLength++] = static_cast<char>(c);
}

// chunk-size [ BWS ";" extension ] [ CR ]
void CChunkedDecoder::endSizeLine() {
    size_t length = m_lineLength;
    m_lineLength = 0;
    // A line ending in a bare LF is accepted too, since the CR is dropped only when present.
    if (length > 0 && m_line[length - 1] == '\r') --length;
    int64_t size = 0;
    size_t position = 0;
    for (; position < length; ++position) {
        const int digit = hexDigitValue(m_line[position]);
        if (digit < 0) break;
        size = size * 16 + digit;
        // Checked after each digit, so for example '80000000' throws at its eighth digit, long
        // before the int64_t could overflow.
        if (size > MAX_CHUNK_SIZE) throwInvalid();
    }
    // A line with no leading hex digit, including an empty one, is invalid.
    if (position == 0) throwInvalid();
    while (position < length && (m_line[position] == ' ' || m_line[position] == '\t')) ++position;
    // After optional blanks, only an extension starting with ';' may follow; its content is not
    // checked.
    if (position < length && m_line[position] != ';') throwInvalid();
    if (size == 0) {
        m_state = State::Trailers;
        return;
    }
    m_dataLeft = size;
    m_state = State::Data;
}

void CChunkedDecoder::acceptTrailerByte(uint8_t c) {
    // CRs are counted too, so the limit covers every byte of the trailer section.
    if (++m_trailerBytes > MAX_TRAILERS) throwInvalid();
    if (c == '\r') return;
    if (c != '\n') {
        ++m_trailerLineLength;
        return;
    }
    // An empty line, either CR LF or a bare LF, ends the message.
    if (m_trailerLineLength == 0) m_state = State::Done;
    m_trailerLineLength = 0;
}

CChunkedDecoder::Step CChunkedDecoder::decode(const uint8_t* input, size_t inputLength, uint8_t* output,
                                              size_t outputCapacity) {
    Step step;
    while (step.consumed < inputLength && m_state != State::Done) {
        const uint8_t c = input[step.consumed];
        switch (m_state) {
        case State::SizeLine:
            acceptSizeLineByte(c);
            ++step.consumed;
            break;
        case State::Data: {
            const size_t room = outputCapacity - step.produced;
            // Output full: returns without consuming, so the caller can resume with more room.
            if (room == 0) return step;
            const size_t count = std::min({room, inputLength - step.consumed, static_cast<size_t>(m_dataLeft)});
            std::memcpy(output + step.produced, input + step.consumed, count);
            step.consumed += count;
            step.produced += count;
            takeData(count);
            break;
        }
        case State::DataCR:
            if (c == '\r') {
                m_state = State::DataLF;
                ++step.consumed;
                break;
            }
            // A missing CR is tolerated: the byte must then be the LF.
            [[fallthrough]];
        case State::DataLF:
            if (c != '\n') throwInvalid();
            m_state = State::SizeLine;
            ++step.consumed;
            break;
        case State::Trailers:
            acceptTrailerByte(c);
            ++step.consumed;
            break;
        case State::Done:
            break;
        }
    }
    return step;
}

} // namespace peru::net
