#pragma once
// An input stream over a private copy of a zero-terminated text: the bytes
// of an 8-bit text, or the UTF-16 code units of a wide text as little-endian
// byte pairs, up to the terminator. Reads as a memory stream does, including
// its CStreamClosedError after close; it has no URI.

#include <cstdint>

#include "peru/CMemoryIOStream.h"
#include "peru/CObject.h"
#include "peru/IInStream.h"
#include "peru/P.h"

namespace peru {

class CStringInStream : public CObject, public virtual IInStream {
public:
    // A null text gives an empty stream.
    explicit CStringInStream(const char* text);
    explicit CStringInStream(const char16_t* text);
    ~CStringInStream() override;

    CStringInStream(const CStringInStream&) = delete;
    CStringInStream& operator=(const CStringInStream&) = delete;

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
    bool isEndOfStream() override;

private:
    P<CMemoryIOStream> m_stream;
};

P<CStringInStream> createStringInStream(const char* text);

} // namespace peru
