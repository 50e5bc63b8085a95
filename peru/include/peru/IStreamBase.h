#pragma once
// The root of the byte-stream family. Byte counts are int32_t; positions,
// sizes and seek offsets int64_t.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IURI.h"
#include "peru/P.h"

namespace peru {

class IStreamBase : public virtual IBase {
public:
    // Bytes read, skipped or written since the start, or the position last
    // set by a seek or reset; a fixed value for streams without a position.
    virtual int64_t getPosition() = 0;
    // The total size where the stream knows it, else -1; for queue-like
    // streams the bytes waiting.
    virtual int64_t getSize() = 0;
    virtual bool isClosed() = 0;
    // Marks the stream closed and gives up any outside resource it holds.
    virtual void close() = 0;
    // The address the stream was opened for; null when it has none.
    virtual P<IURI> getURI() = 0;
};

} // namespace peru
