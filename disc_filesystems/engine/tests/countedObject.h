#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace dfs_test {

// A plain engine object that counts its own destruction, so tests can see
// exactly when the last reference went.
class CCountedObject : public vlmx::IInterface {
public:
    static constexpr int32_t kOwnId = 4242;

    explicit CCountedObject(int* destroyed = nullptr) : m_destroyed(destroyed) {}

    int32_t AddRef() override { return ++m_count; }
    int32_t Release() override {
        const int32_t count = --m_count;
        if (count == 0) {
            if (m_destroyed)
                ++*m_destroyed;
            delete this;
        }
        return count;
    }
    bool QueryInterface(int32_t id, void** out) override {
        if (!out)
            return false;
        if (id == 0 || id == kOwnId) {
            AddRef();
            *out = this;
            return true;
        }
        *out = nullptr;
        return false;
    }
    int32_t count() const { return m_count; }

private:
    virtual ~CCountedObject() = default;

    int32_t m_count = 1;
    int* m_destroyed;
};

}  // namespace dfs_test
