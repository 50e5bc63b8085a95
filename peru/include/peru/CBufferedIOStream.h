#pragma once
// A first-in, first-out byte queue with a stream face: what is written comes
// out of the input side in the same order. Each write is kept as its own
// block; addBlock hands over a filled block without copying. Closing only
// marks the end for readers that poll isEndOfStream: queued bytes stay
// readable and writing stays possible. There is no lock: a producer and a
// consumer on different threads synchronise around every call.

#include <cstdint>
#include <deque>

#include "peru/CObject.h"
#include "peru/IInStream.h"
#include "peru/IMemoryBlock.h"
#include "peru/IMemoryManager.h"
#include "peru/IOutStream.h"
#include "peru/P.h"

namespace peru {

class CBufferedIOStream : public CObject, public virtual IInStream, public virtual IOutStream {
public:
    // The blocks of written bytes come from the given memory manager and go
    // back to it when they are read; without one the stream makes its own
    // manager of 30 size classes.
    CBufferedIOStream();
    explicit CBufferedIOStream(IMemoryManager* manager);
    ~CBufferedIOStream() override;

    CBufferedIOStream(const CBufferedIOStream&) = delete;
    CBufferedIOStream& operator=(const CBufferedIOStream&) = delete;

    // Appends the block itself (not a copy); null and empty blocks are ignored.
    virtual void addBlock(P<IMemoryBlock> block);
    // Drops everything queued.
    virtual void clearBlocks();

    // Always 0: the queue keeps no position.
    int64_t getPosition() override;
    // The bytes queued.
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override;

    // Asked for more than is queued, read and skip take what there is and
    // raise CEndOfStreamError; the queue never waits.
    void read(void* destination, int32_t count) override;
    int32_t readSome(void* destination, int32_t count) override;
    int32_t readImmediate(void* destination, int32_t count) override;
    void skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    int32_t skipImmediate(int32_t count) override;
    // True once closed, whatever is still queued.
    bool isEndOfStream() override;

    void write(const void* source, int32_t count) override;
    int32_t writeSome(const void* source, int32_t count) override;
    void flush() override;

private:
    // Moves up to count bytes off the front, copying them when destination
    // is given; returns how many it moved.
    int32_t take(uint8_t* destination, int32_t count);

    bool m_open = true;
    // 64 bits so that a long-running producer cannot overflow it.
    int64_t m_queuedBytes = 0;
    // Into the front block; below its size whenever the list is not empty.
    int32_t m_readOffset = 0;
    std::deque<P<IMemoryBlock>> m_blocks; // the front block is the oldest
    P<IMemoryManager> m_memoryManager;
};

} // namespace peru
