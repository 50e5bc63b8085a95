#pragma once
#include "streams/CReadStreamBase.h"
#include "vlmx/IManager.h"

namespace vlmx::engine {

// A read stream over a block of memory. With a release function the stream
// owns the block and frees it, exactly once, when it goes; without one the
// block must outlive the stream.
class CMemoryReadStream final : public CReadStreamBase {
public:
    CMemoryReadStream(const void* data, int64_t size, IManager::BlockRelease release, IMessageSink* context);

private:
    ~CMemoryReadStream() override;

    uint32_t fetch(void* buffer, uint32_t n) override;

    const uint8_t* m_data;
    IManager::BlockRelease m_release;
};

}  // namespace vlmx::engine
