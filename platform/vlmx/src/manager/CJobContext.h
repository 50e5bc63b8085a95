#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "core/TEngineObject.h"
#include "vlmx/IMessageSink.h"

namespace vlmx::engine {

class IJobEventSink;

// The context (id 19) of one engine job: passes reports to its sink and
// answers cancellation, which either the sink or cancel() can ask for. Without
// a sink, reports go nowhere and nothing is suppressed.
class CJobContext final : public TEngineObject<IMessageSink, IMessageSink::kId> {
public:
    CJobContext() = default;

    // The sink is shared with whoever set it; null removes it.
    void setSink(std::shared_ptr<IJobEventSink> sink);
    // Every isCancelled answers true from now on, until resetCancel().
    void cancel();
    void resetCancel();

    int32_t reserved1() override;
    bool isMessageSuppressed(int32_t code) override;
    void reportEvent(int32_t kind, int32_t severity, int32_t code, IProperties* parameters) override;
    void reportProgress(int32_t phase, int32_t percent) override;
    bool isCancelled(int32_t phase) override;
    int32_t reserved6() override;
    IProperties* createParameters() override;

private:
    std::shared_ptr<IJobEventSink> sink();

    std::atomic<bool> m_cancelled{false};
    std::mutex m_sinkLock;  // guards m_sink
    std::shared_ptr<IJobEventSink> m_sink;
};

}  // namespace vlmx::engine
