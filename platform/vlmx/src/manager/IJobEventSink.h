#pragma once
#include <cstdint>

namespace vlmx {
class IProperties;
}

namespace vlmx::engine {

// Where a job context sends what the builder and the drive layer report;
// the program's feedback object is reached through one of these.
class IJobEventSink {
public:
    virtual ~IJobEventSink() = default;

    virtual bool isMessageSuppressed(int32_t code) = 0;
    virtual void onEvent(int32_t kind, int32_t severity, int32_t code, IProperties* parameters) = 0;
    virtual void onProgress(int32_t phase, int32_t percent) = 0;
    virtual bool isCancelled(int32_t phase) = 0;
};

}  // namespace vlmx::engine
