#pragma once
// Puts a lookahead buffer in front of any input stream, so that a reader can
// look at bytes before consuming them and search ahead for a byte pattern.
// Bytes read from the source ahead of the reader wait in a memory stream
// until they are consumed; a lookahead runs the buffer's position ahead of
// where it began, and every consuming operation first goes back there.

#include <cstdint>

#include "peru/CMemoryIOStream.h"
#include "peru/CObject.h"
#include "peru/IInStream.h"
#include "peru/IPeekableInStream.h"
#include "peru/P.h"

namespace peru {

class CPeekableInStream : public CObject, public virtual IInStream, public virtual IPeekableInStream {
public:
    // The source must not be null (CInvalidArgError).
    explicit CPeekableInStream(IInStream* source);
    ~CPeekableInStream() override;

    CPeekableInStream(const CPeekableInStream&) = delete;
    CPeekableInStream& operator=(const CPeekableInStream&) = delete;

    // Takes what the buffer holds beyond the lookahead, then asks the
    // source's readSome once for the rest.
    int32_t peek(void* destination, int32_t count) override;
    int64_t getPeekPosition() override;
    // An empty pattern is found at offset 0; a lookahead of 0 or less finds
    // nothing. A lookahead in progress is kept as it was.
    int64_t find(IMemoryBlock* pattern, int32_t lookahead, IAbortQuery* abort) override;
    void resetPeek() override;
    void discardBuffer() override;

    // The position of the next byte to consume.
    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override;

    void read(void* destination, int32_t count) override;
    int32_t readSome(void* destination, int32_t count) override;
    int32_t readImmediate(void* destination, int32_t count) override;
    void skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    int32_t skipImmediate(int32_t count) override;
    // False while the source has not ended or unconsumed bytes are buffered.
    bool isEndOfStream() override;

private:
    enum class Strength { ALL, SOME, IMMEDIATE };

    void ensureBuffer(int32_t count);
    // Ends a lookahead in progress by going back to where it began.
    void settle();
    // Bytes in the buffer beyond its position.
    int64_t unreadBufferBytes();
    void releaseBufferWhenEmpty();
    int32_t readFrom(void* destination, int32_t count, Strength strength);
    int32_t skipFrom(int32_t count, Strength strength);

    P<IInStream> m_source;
    P<CMemoryIOStream> m_buffer; // null until the first peek and after it was read empty
    int64_t m_peekStart = -1;    // buffer position where the lookahead began; -1 without one
};

} // namespace peru
