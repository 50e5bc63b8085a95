#pragma once
#include "core/TEngineObject.h"
#include "vlmx/IMessageSink.h"

namespace vlmx::engine {

// The job context of a layout that only sizes an image: it reports nothing
// to the program and is never cancelled.
class CSilentContext final : public TEngineObject<IMessageSink, IMessageSink::kId> {
public:
    CSilentContext() = default;

    int32_t reserved1() override { return 0; }
    bool isMessageSuppressed(int32_t) override { return true; }
    void reportEvent(int32_t, int32_t, int32_t, IProperties*) override {}
    void reportProgress(int32_t, int32_t) override {}
    bool isCancelled(int32_t) override { return false; }
    int32_t reserved6() override { return 0; }
    IProperties* createParameters() override { return nullptr; }
};

}  // namespace vlmx::engine
