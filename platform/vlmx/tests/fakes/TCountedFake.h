#pragma once
// Counted stand-ins for the objects the program hands the engine: they never
// delete themselves, so a test can check that every reference the engine
// took was given back (the count returns to 1, the test's own).

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "vlmx/IInterface.h"

namespace vlmx::test {

template <class Interface>
class TCountedFake : public Interface {
public:
    explicit TCountedFake(std::initializer_list<int32_t> ids = {}) : m_ids(ids) {}

    int32_t AddRef() override { return ++m_count; }
    int32_t Release() override { return --m_count; }
    bool QueryInterface(int32_t id, void** out) override {
        if (!out)
            return false;
        *out = nullptr;
        bool answered = id == 0;
        for (int32_t known : m_ids)
            answered = answered || known == id;
        if (!answered)
            return false;
        AddRef();
        *out = static_cast<Interface*>(this);
        return true;
    }

    int32_t count() const { return m_count; }

private:
    std::atomic<int32_t> m_count{1};
    std::vector<int32_t> m_ids;
};

using CCountedObject = TCountedFake<IInterface>;

}  // namespace vlmx::test
