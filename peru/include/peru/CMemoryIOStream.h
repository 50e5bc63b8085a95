#pragma once
// A seekable input-and-output stream over a growable memory block. Given a
// block it reads and overwrites that block's bytes from the start; the block
// can be fetched back, so the stream is also the way to view bytes as a
// stream and to collect a stream's bytes. Every operation holds the stream's
// recursive lock, so one thread may write while another reads.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IMemoryBlock.h"
#include "peru/IMutex.h"
#include "peru/ISeekableIOStream.h"
#include "peru/ISeekableInStream.h"
#include "peru/ISeekableOutStream.h"
#include "peru/ISeekableStream.h"
#include "peru/IURI.h"
#include "peru/P.h"

namespace peru {

class CMemoryIOStream : public CObject,
                        public virtual ISeekableIOStream,
                        public virtual ISeekableInStream,
                        public virtual ISeekableOutStream,
                        public virtual ISeekableStream {
public:
    // The markers of memory streams: a bare position, usable with any memory
    // stream that is long enough.
    class IMarker : public virtual IStreamMarker {
    public:
        virtual int64_t getPosition() = 0;
    };

    class CMarker : public CObject, public virtual IMarker {
    public:
        explicit CMarker(int64_t position) : m_position(position) {}
        void discard() override {}
        int64_t getPosition() override { return m_position; }

    private:
        int64_t m_position;
    };

    // Without a block the stream makes a new empty one; with a URI it keeps a
    // clone of it.
    explicit CMemoryIOStream(IMemoryBlock* block = nullptr, const IURI* uri = nullptr);
    ~CMemoryIOStream() override;

    CMemoryIOStream(const CMemoryIOStream&) = delete;
    CMemoryIOStream& operator=(const CMemoryIOStream&) = delete;

    // The block itself, not a copy; still usable after close.
    P<IMemoryBlock> getMemoryBlock();
    // Empties the block (keeping its capacity) and returns to position 0,
    // also on a closed stream.
    void clear();

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    // Keeps the bytes and the URI.
    void close() override;
    P<IURI> getURI() override;

    void read(void* destination, int32_t count) override;
    int32_t readSome(void* destination, int32_t count) override;
    int32_t readImmediate(void* destination, int32_t count) override;
    void skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    int32_t skipImmediate(int32_t count) override;
    bool isEndOfStream() override;

    void write(const void* source, int32_t count) override;
    int32_t writeSome(const void* source, int32_t count) override;
    void flush() override;

    P<IStreamMarker> createMarker() override;
    // Accepts only memory-stream markers (CCastError otherwise).
    void resetToMarker(IStreamMarker* marker) override;

    // Positions from 0 to the size are valid; others raise CInvalidArgError
    // and leave the position unchanged.
    void seekFromBegin(int64_t position) override;
    void seekFromEnd(int64_t offset) override;
    void seekRelative(int64_t offset) override;

private:
    void checkOpen() const;
    // Bytes from the position to the end of the block, at most count; 0 when
    // the block was shortened below the position from outside.
    int32_t availableBytes(int32_t count) const;

    P<IMutex> m_mutex;      // guards everything below
    P<IMemoryBlock> m_block; // never null
    P<IURI> m_uri;
    int64_t m_position = 0;
    bool m_closed = false;
};

// A new stream over the block (a new empty block when it is null).
P<CMemoryIOStream> createMemoryIOStream(IMemoryBlock* block);

} // namespace peru
