#pragma once
// A byte sink: write accepts all bytes, writeSome returns how many it took.

#include <cstdint>

#include "peru/IStreamBase.h"

namespace peru {

class IAbortQuery;
class IInStream;

class IOutStream : public virtual IStreamBase {
public:
    // Writes everything the source delivers, bufferSize bytes at a time. A
    // null buffer is allocated for the call. When the source has nothing
    // ready, the thread sleeps a millisecond before asking again; a negative
    // count from the source throws CException "Input stream read error".
    virtual void writeFrom(IInStream* source, void* buffer, int32_t bufferSize,
                           IAbortQuery* abort = nullptr);
    virtual void write(const void* source, int32_t count) = 0;
    virtual int32_t writeSome(const void* source, int32_t count) = 0;
    // Passes bytes held in the stream on to where they go.
    virtual void flush() = 0;
};

} // namespace peru
