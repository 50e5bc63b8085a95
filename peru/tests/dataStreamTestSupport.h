// Helpers of the data-stream tests: byte vectors as memory streams and back,
// and plain streams that can neither reset nor seek.

#pragma once

#include <cstdint>
#include <vector>

#include "peru/CDataInStream.h"
#include "peru/CDataOutStream.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CObject.h"
#include "peru/IInStream.h"
#include "peru/IOutStream.h"
#include "peru/createObject.h"

namespace peru::test {

// Each call makes a new block and a new stream. An empty vector passes a null pointer with size 0.
inline P<CMemoryIOStream> memoryStreamOf(const std::vector<uint8_t>& bytes) {
    // The block holds exactly these bytes, so that a read past them shows.
    P<IMemoryBlock> block = createObject<CMemoryBlock>(
        __FILE__, __LINE__, static_cast<int32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    return createMemoryIOStream(block);
}

// Copies the stream's block from its start up to its size, whatever the stream's position. A block
// whose data is null gives an empty vector.
inline std::vector<uint8_t> bytesOf(CMemoryIOStream* stream) {
    P<IMemoryBlock> block = stream->getMemoryBlock();
    const uint8_t* data = block->getData();
    // A null check is needed because a stream made without a block may expose a block with no
    // data.
    return data ? std::vector<uint8_t>(data, data + block->getSize()) : std::vector<uint8_t>();
}

inline P<CDataInStream> dataInOf(const std::vector<uint8_t>& bytes) {
    // The data stream reads from a fresh memory stream, so reads begin at the first byte.
    return createObject<CDataInStream>(__FILE__, __LINE__, memoryStreamOf(bytes));
}

// Forwards the plain input operations only: neither resettable nor seekable.
class CPlainInStream : public CObject, public virtual IInStream {
public:
    // Every call below goes straight to the inner memory stream, so positions, sizes and
    // end-of-stream match it exactly. Only the interface seen by the code under test shrinks.
    explicit CPlainInStream(const std::vector<uint8_t>& bytes) : m_stream(memoryStreamOf(bytes)) {}
    int64_t getPosition() override { return m_stream->getPosition(); }
    int64_t getSize() override { return m_stream->getSize(); }
    bool isClosed() override { return m_stream->isClosed(); }
    void close() override { m_stream->close(); }
    P<IURI> getURI() override { return m_stream->getURI(); }
    void read(void* destination, int32_t count) override { m_stream->read(destination, count); }
    int32_t readSome(void* destination, int32_t count) override {
        return m_stream->readSome(destination, count);
    }
    int32_t readImmediate(void* destination, int32_t count) override {
        return m_stream->readImmediate(destination, count);
    }
    void skip(int32_t count) override { m_stream->skip(count); }
    int32_t skipSome(int32_t count) override { return m_stream->skipSome(count); }
    int32_t skipImmediate(int32_t count) override { return m_stream->skipImmediate(count); }
    bool isEndOfStream() override { return m_stream->isEndOfStream(); }

private:
    // Owned here and never handed out, so a test reaches it only through the forwarded calls.
    P<CMemoryIOStream> m_stream;
};

// Forwards the plain output operations only: neither resettable nor seekable.
class CPlainOutStream : public CObject, public virtual IOutStream {
public:
    // createMemoryIOStream gets no block, so the stream starts without data; bytesOf copes with a
    // block whose data is still null.
    CPlainOutStream() : m_stream(createMemoryIOStream(nullptr)) {}
    int64_t getPosition() override { return m_stream->getPosition(); }
    int64_t getSize() override { return m_stream->getSize(); }
    bool isClosed() override { return m_stream->isClosed(); }
    void close() override { m_stream->close(); }
    P<IURI> getURI() override { return m_stream->getURI(); }
    void write(const void* source, int32_t count) override { m_stream->write(source, count); }
    int32_t writeSome(const void* source, int32_t count) override {
        return m_stream->writeSome(source, count);
    }
    void flush() override { m_stream->flush(); }
    // Returns a copy of everything written so far, without giving the test a handle to the
    // seekable inner stream.
    std::vector<uint8_t> bytes() { return bytesOf(m_stream); }

private:
    P<CMemoryIOStream> m_stream;
};

} // namespace peru::test
