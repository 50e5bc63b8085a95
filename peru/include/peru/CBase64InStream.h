#pragma once
// Reads Base64 text (standard alphabet, no padding needed, ended by a zero
// byte, by "=" padding or by the end of the source) from another stream and
// delivers the decoded bytes. Line breaks and other characters outside the
// alphabet are passed over, so wrapped and padded text as mail and
// certificate files carry it reads as well. The first read or skip pulls the
// whole source and decodes it at once; later ones take from the decoded bytes.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IInStream.h"
#include "peru/IMemoryManager.h"
#include "peru/P.h"

namespace peru {

class CMemoryIOStream;

class CBase64InStream : public CObject, public virtual IInStream {
public:
    // The buffers come from the given memory manager and go back to it;
    // without one the stream makes its own manager of 30 size classes.
    explicit CBase64InStream(IInStream* source, IMemoryManager* manager = nullptr);
    ~CBase64InStream() override;

    CBase64InStream(const CBase64InStream&) = delete;
    CBase64InStream& operator=(const CBase64InStream&) = delete;

    // Decoded bytes delivered or skipped so far.
    int64_t getPosition() override;
    // Always -1: the decoded length is not known in advance.
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override;

    // read and skip throw CEndOfStreamError when the decoded bytes end before
    // the count (the bytes met stay consumed); the other forms return what
    // they moved.
    void read(void* destination, int32_t count) override;
    int32_t readSome(void* destination, int32_t count) override;
    int32_t readImmediate(void* destination, int32_t count) override;
    void skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    int32_t skipImmediate(int32_t count) override;
    bool isEndOfStream() override;

private:
    int32_t transfer(void* destination, int32_t count);
    void decodeSource(int32_t requested);

    P<IInStream> m_source;
    P<IMemoryManager> m_memoryManager;
    P<CMemoryIOStream> m_decoded;
    int64_t m_position = 0;
};

} // namespace peru
