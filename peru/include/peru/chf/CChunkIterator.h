#pragma once
// A chunk body read as a container of chunks: it walks the chunks, opens
// them as nested containers or plain streams, and inserts new ones. A chunk
// header is a 4-byte identifier and a 64-bit little-endian body size.

#include <cstdint>

#include "peru/chf/CChunkStream.h"
#include "peru/chf/IChunkHolder.h"

namespace chf {

class CChunkIterator : public CChunkStream, public IChunkHolder {
public:
    static constexpr int64_t HEADER_SIZE = 12;

    CChunkIterator(IChunkHolder* parent, IStream* stream, int64_t start, int64_t size);

    void addRef() override { CChunkStream::addRef(); }
    void release() override { CChunkStream::release(); }

    // Moves to the next chunk (the first after construction or rewind);
    // false at the end of the container, also when the current chunk's size
    // runs past it or a rest of less than a header is left.
    bool next();
    uint32_t getChunkId() const { return m_chunkId; }
    // The stored body size, or the live size of the chunk when it is open.
    int64_t getChunkSize() const { return m_chunkSize; }
    // The current chunk's header offset in this body; 0 without one.
    int64_t getChunkOffset() const { return m_hasCurrent ? m_headerOffset : 0; }
    // The next next() reads the chunk at a header offset from getChunkOffset.
    void seekChunk(int64_t offset);
    void rewind();

    // The current chunk's body as a nested container or as a plain stream;
    // the caller releases it. Fails without a current chunk and when the
    // chunk's size does not fit into this body.
    CChunkIterator* openChunk();
    CChunkStream* openChunkStream();
    // Inserts a chunk with a body of size unspecified bytes before the
    // current chunk (at the end without one) and returns it open; the
    // iterator stays on the chunk it was on.
    CChunkIterator* addChunk(uint32_t identifier, int64_t size);

    void spaceInserted(IChunkSpaceListener* source, int64_t at, int64_t count) override;
    void spaceRemoved(IChunkSpaceListener* source, int64_t at, int64_t count) override;
    void childClosed(CChunkStream* child) override;

protected:
    ~CChunkIterator() override = default;

private:
    void clearCurrent();
    bool currentFits() const;
    void checkCurrentFits() const;
    void pushChild(CChunkStream* child);
    int64_t liveSizeAt(int64_t bodyStart, int64_t storedSize) const;
    void trackInsertion(int64_t bodyStart, int64_t at, int64_t count);
    void trackRemoval(int64_t bodyStart, int64_t at, int64_t count);

    CChunkStream* m_firstChild = nullptr;
    uint32_t m_chunkId = 0;
    int64_t m_chunkSize = 0;
    int64_t m_headerOffset = 0;
    bool m_hasCurrent = false;
    bool m_inserting = false;
};

} // namespace chf
