#pragma once
#include "streams/CReadStreamBase.h"

namespace vlmx::engine {

// A read stream of a given number of zero bytes: the filler between placed
// extents and the stand-in content of files whose data is not read.
class CZeroReadStream final : public CReadStreamBase {
public:
    CZeroReadStream(int64_t length, IMessageSink* context);

private:
    uint32_t fetch(void* buffer, uint32_t n) override;
};

}  // namespace vlmx::engine
