#pragma once
// Collects the bytes written to it and, on every flush, writes the Base64
// text of all of them (standard alphabet, no "=" padding, no line breaks,
// ended by one zero byte) to the target. The bytes are kept after a flush,
// so each flush writes the whole text again; destruction flushes once more.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IMemoryManager.h"
#include "peru/IOutStream.h"
#include "peru/P.h"

namespace peru {

class CMemoryIOStream;

class CBase64OutStream : public CObject, public virtual IOutStream {
public:
    // The buffers come from the given memory manager and go back to it;
    // without one the stream makes its own manager of 30 size classes.
    explicit CBase64OutStream(IOutStream* target, IMemoryManager* manager = nullptr);
    ~CBase64OutStream() override;

    CBase64OutStream(const CBase64OutStream&) = delete;
    CBase64OutStream& operator=(const CBase64OutStream&) = delete;

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override;

    // Both take all bytes; a closed target raises CStreamClosedError.
    void write(const void* source, int32_t count) override;
    int32_t writeSome(const void* source, int32_t count) override;
    void flush() override;

private:
    void checkOpen();
    void writeText();

    P<IOutStream> m_target;
    P<IMemoryManager> m_memoryManager;
    P<CMemoryIOStream> m_raw; // every byte written so far
};

} // namespace peru
