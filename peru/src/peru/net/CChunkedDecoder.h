#pragma once
// Undoes the chunked transfer coding step by step over bytes as they
// arrive. Chunk-size lines (with their extensions) may be at most 1 KiB and
// name at most 2^31 - 1 bytes, the trailer section at most 64 KiB; anything
// else raises CStreamError "Invalid chunked encoding".

#include <cstddef>
#include <cstdint>

namespace peru::net {

class CChunkedDecoder {
public:
    static constexpr size_t MAX_SIZE_LINE = 1024;
    static constexpr size_t MAX_TRAILERS = 64 * 1024;

    struct Step {
        size_t consumed = 0;  // coded bytes taken from the input
        size_t produced = 0;  // data bytes written to the output
    };

    // Decodes as much as the input and the output allow. It takes every
    // input byte until the output is full or the last chunk and its
    // trailers are read; bytes after them are left alone.
    Step decode(const uint8_t* input, size_t inputLength, uint8_t* output, size_t outputCapacity);

    bool isDone() const { return m_state == State::Done; }
    // The data bytes of the current chunk still to come; 0 outside a chunk.
    // A caller may read that many straight into its buffer and report them
    // with takeData.
    int64_t getDataLeft() const { return m_state == State::Data ? m_dataLeft : 0; }
    void takeData(size_t count);

private:
    enum class State { SizeLine, Data, DataCR, DataLF, Trailers, Done };

    void endSizeLine();
    void acceptSizeLineByte(uint8_t c);
    void acceptTrailerByte(uint8_t c);

    State m_state = State::SizeLine;
    char m_line[MAX_SIZE_LINE];
    size_t m_lineLength = 0;
    int64_t m_dataLeft = 0;
    size_t m_trailerBytes = 0;
    size_t m_trailerLineLength = 0;
};

} // namespace peru::net
