#pragma once
#include "vlmx/IReadStreamBase.h"

namespace vlmx {

// The engine's read stream: what images, files and sectors are read through.
// Queries for 0, 12 and 163 answer the stream itself.
class IReadStream : public IReadStreamBase {
public:
    static constexpr int32_t kId = 12;

    // Engine-defined; adapters pass it to the stream they wrap.
    virtual bool reserved6() = 0;  // op6
    // True only when exactly n bytes were read; false without reading when
    // fewer than n remain.
    virtual bool ReadEx(void* buffer, uint32_t n) = 0;  // op7
    // Advances n bytes; false when that passes the end or n is negative.
    virtual bool Skip(int64_t n) = 0;  // op8
    // Length in bytes, -1 when the stream cannot tell.
    virtual int64_t GetLength() = 0;  // op9
    // Back to the first byte; clears the error state.
    virtual bool Rewind() = 0;  // op10
    // Engine-defined; adapters pass it to the stream they wrap.
    virtual bool reserved11() = 0;  // op11

protected:
    virtual ~IReadStream() = default;
};

}  // namespace vlmx
