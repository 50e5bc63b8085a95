#pragma once
#include <atomic>
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

// Answers ids 0 and ownId with the object itself, one reference added, and
// any other id with null and false.
template <class Interface>
bool answerOwnId(Interface* self, int32_t ownId, int32_t id, void** out) {
    if (!out)
        return false;
    if (id == 0 || id == ownId) {
        self->AddRef();
        *out = self;
        return true;
    }
    *out = nullptr;
    return false;
}

// Reference counting and id queries for a builder object with one engine
// interface: ids 0 and Id answer the object itself. The count starts at 1 (the
// creator's reference) and is a plain integer: such an object belongs to one
// thread at a time. Objects with several interfaces answer further ids by
// overriding QueryInterface.
template <class Interface, int32_t Id, class Root = IInterface>
class CInterface_Impl : public Interface {
public:
    int32_t AddRef() override { return ++m_refCount; }

    int32_t Release() override {
        if (--m_refCount > 0)
            return m_refCount;
        delete this;
        return 0;
    }

    bool QueryInterface(int32_t id, void** out) override {
        return answerOwnId(static_cast<Interface*>(this), Id, id, out);
    }

protected:
    CInterface_Impl() = default;
    virtual ~CInterface_Impl() = default;
    CInterface_Impl(const CInterface_Impl&) = delete;
    CInterface_Impl& operator=(const CInterface_Impl&) = delete;

private:
    int32_t m_refCount = 1;
};

// The same with the count changed atomically, for objects that threads share
// (properties and strings); Release destroys the object when the count drops
// to 0 or below.
template <class Interface, int32_t Id, class Root = IInterface>
class CThreadSafeInterface_Impl : public Interface {
public:
    int32_t AddRef() override { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }

    int32_t Release() override {
        const int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count > 0)
            return count;
        delete this;
        return 0;
    }

    bool QueryInterface(int32_t id, void** out) override {
        return answerOwnId(static_cast<Interface*>(this), Id, id, out);
    }

protected:
    CThreadSafeInterface_Impl() = default;
    virtual ~CThreadSafeInterface_Impl() = default;
    CThreadSafeInterface_Impl(const CThreadSafeInterface_Impl&) = delete;
    CThreadSafeInterface_Impl& operator=(const CThreadSafeInterface_Impl&) = delete;

private:
    std::atomic<int32_t> m_refCount{1};
};

}  // namespace vlmx
