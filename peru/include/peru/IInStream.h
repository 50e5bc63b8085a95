#pragma once
// A byte source. Input comes in three strengths: read and skip move exactly
// n bytes or throw CEndOfStreamError; readSome and skipSome move what they
// can; readImmediate and skipImmediate never wait for the source.

#include <cstdint>

#include "peru/IStreamBase.h"

namespace peru {

class IAbortQuery;
class IOutStream;

class IInStream : public virtual IStreamBase {
public:
    // Copies the rest of this stream into the target, bufferSize bytes at a
    // time. A null buffer is allocated for the call. There is no pause between
    // reads that deliver nothing: use it on sources that never starve.
    virtual void copyTo(IOutStream* target, void* buffer, int32_t bufferSize,
                        IAbortQuery* abort = nullptr);
    // Exactly n bytes or CEndOfStreamError; bytes met before the end stay
    // consumed.
    virtual void read(void* destination, int32_t count) = 0;
    // At most n bytes; 0 is a normal answer (decide by isEndOfStream), a
    // negative result reports a failure of the source.
    virtual int32_t readSome(void* destination, int32_t count) = 0;
    // Like readSome, limited to what can be had without waiting.
    virtual int32_t readImmediate(void* destination, int32_t count) = 0;
    virtual void skip(int32_t count) = 0;
    virtual int32_t skipSome(int32_t count) = 0;
    virtual int32_t skipImmediate(int32_t count) = 0;
    // True when no further byte will come.
    virtual bool isEndOfStream() = 0;
};

} // namespace peru
