#pragma once
#include "streams/CReadStreamBase.h"
#include "vlmx/IManager.h"

namespace vlmx::engine {

// A read stream whose bytes are made only when they are first needed: the
// producer answers the stream that delivers them (a directory extent built at
// read time). The produced stream is kept until this one goes; then it is
// released, and after it the release callback runs, exactly once.
class CCallbackReadStream final : public CReadStreamBase {
public:
    CCallbackReadStream(int64_t length, void* user, IManager::StreamProducer produce,
                        IManager::StreamRelease release, IMessageSink* context);

private:
    ~CCallbackReadStream() override;

    uint32_t fetch(void* buffer, uint32_t n) override;
    bool ensureProduced();

    void* m_user;
    IManager::StreamProducer m_produce;
    IManager::StreamRelease m_release;
    IReadStream* m_produced = nullptr;
};

}  // namespace vlmx::engine
