#pragma once
#include <atomic>
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx::engine {

// Reference counting and id queries for engine objects with one interface
// table. Every id in Ids (and 0) answers the object itself; the count starts
// at 1 (the creator's reference) and is atomic, because the engine hands its
// objects to worker threads.
template <class Interface, int32_t... Ids>
class TEngineObject : public Interface {
public:
    int32_t AddRef() override { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }

    int32_t Release() override {
        const int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count <= 0) {
            delete this;
            return 0;
        }
        return count;
    }

    bool QueryInterface(int32_t id, void** out) override {
        if (!out)
            return false;
        if (id == 0 || ((id == Ids) || ...)) {
            AddRef();
            *out = static_cast<Interface*>(this);
            return true;
        }
        *out = nullptr;
        return false;
    }

protected:
    TEngineObject() = default;
    virtual ~TEngineObject() = default;
    TEngineObject(const TEngineObject&) = delete;
    TEngineObject& operator=(const TEngineObject&) = delete;

private:
    std::atomic<int32_t> m_refCount{1};
};

}  // namespace vlmx::engine
