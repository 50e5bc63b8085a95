/*
 * Creates and opens chunk files. A file is a header of ID_LENGTH identifier bytes and an int64
 * content size, followed by the content, which a CChunkFile walks as a chunk iterator. A file
 * starts at the stream's position at the time of the call, so it can sit inside a larger stream.
 */
#include "peru/chf/CChunkFile.h"

#include <cstring>

#include "littleEndian.h"
#include "peru/chf/CChunkFileError.h"

namespace chf {

CChunkFile::CChunkFile(IStream* stream, int64_t start, int64_t size, const char* identifier)
    : CChunkIterator(nullptr, stream, start, size) {
    // m_id holds ID_LENGTH bytes plus a terminator, so the identifier passed in need not end with
    // a zero.
    std::memcpy(m_id, identifier, ID_LENGTH);
    m_id[ID_LENGTH] = 0;
}

CChunkFile* createChunkFile(IStream* stream, const char* identifier) {
    if (!stream) fail();
    char id[CChunkFile::ID_LENGTH] = {};
    // A null or shorter identifier is padded with zeros; a longer one is cut to ID_LENGTH
    // characters.
    for (int index = 0; identifier && index < CChunkFile::ID_LENGTH && identifier[index]; ++index)
        id[index] = identifier[index];
    uint8_t header[CChunkFile::FILE_HEADER_SIZE];
    std::memcpy(header, id, CChunkFile::ID_LENGTH);
    // A new file stores a content size of 0 and starts with an empty body right after its header.
    putInt64(header + CChunkFile::ID_LENGTH, 0);
    const int64_t position = stream->getPosition();
    stream->write(header, CChunkFile::FILE_HEADER_SIZE);
    return new CChunkFile(stream, position + CChunkFile::FILE_HEADER_SIZE, 0, id);
}

CChunkFile* openChunkFile(IStream* stream) {
    if (!stream) fail();
    const int64_t position = stream->getPosition();
    uint8_t header[CChunkFile::FILE_HEADER_SIZE];
    stream->read(header, CChunkFile::FILE_HEADER_SIZE);
    const int64_t contentSize = getInt64(header + CChunkFile::ID_LENGTH);
    const int64_t start = position + CChunkFile::FILE_HEADER_SIZE;
    const int64_t streamSize = stream->getSize();
    // A negative stored size is rejected, and so is a negative stream position.
    if (contentSize < 0 || position < 0) fail();
    // A stream that does not know its size cannot check the content's end;
    // reads past it then fail in the stream itself.
    if (streamSize >= 0 && contentSize > streamSize - start) fail();
    // The identifier is taken from the first header bytes; the constructor copies only ID_LENGTH
    // of them.
    return new CChunkFile(stream, start, contentSize, reinterpret_cast<const char*>(header));
}

} // namespace chf
