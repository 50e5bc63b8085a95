#pragma once
// A chunk file: a 16-byte header (up to 8 ASCII identifier characters padded
// with zero bytes, then the 64-bit little-endian content size) followed by
// the content, a sequence of chunks. The file is the root container; its
// content size is written when it is closed.

#include <cstdint>

#include "peru/chf/CChunkIterator.h"

namespace chf {

class CChunkFile : public CChunkIterator {
public:
    static constexpr int64_t FILE_HEADER_SIZE = 16;
    static constexpr int ID_LENGTH = 8;

    // identifier holds ID_LENGTH bytes, zero-padded.
    CChunkFile(IStream* stream, int64_t start, int64_t size, const char* identifier);

    // The identifier as a zero-terminated text of up to 8 characters.
    const char* getId() const { return m_id; }

protected:
    ~CChunkFile() override = default;

private:
    char m_id[ID_LENGTH + 1] = {};
};

// Writes the header of a new, empty chunk file at the stream's position and
// returns the file; the caller releases it. identifier may be null.
CChunkFile* createChunkFile(IStream* stream, const char* identifier);

// Reads the header at the stream's position and returns the file; the
// caller checks getId and releases the file. A content size that is negative
// or runs past the end of the stream fails.
CChunkFile* openChunkFile(IStream* stream);

} // namespace chf
