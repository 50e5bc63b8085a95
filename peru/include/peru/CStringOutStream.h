#pragma once
// Collects written bytes in memory and hands them back as a string: decoded
// from UTF-8 by getString, as code-page text by getCPString. Closing only
// sets the flag; writing stays possible.

#include <cstdint>

#include "peru/CMemoryIOStream.h"
#include "peru/CObject.h"
#include "peru/IMemoryBlock.h"
#include "peru/IOutStream.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class CStringOutStream : public CObject, public virtual IOutStream {
public:
    // The first block holds initialSize bytes, 65535 when it is 0; a
    // negative size raises CInvalidArgError.
    explicit CStringOutStream(int32_t initialSize = 0);
    ~CStringOutStream() override;

    CStringOutStream(const CStringOutStream&) = delete;
    CStringOutStream& operator=(const CStringOutStream&) = delete;

    void write(const void* source, int32_t count) override;
    int32_t writeSome(const void* source, int32_t count) override;
    void flush() override;

    int64_t getPosition() override;
    // The bytes written.
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override;

    String getString() const;
    String getCPString() const;
    // A new block with a copy of the bytes written.
    P<IMemoryBlock> getWrittenBytes() const;

private:
    const char* writtenText() const;

    P<CMemoryIOStream> m_stream;
    bool m_closed = false;
    int32_t m_writtenBytes = 0;
};

} // namespace peru
