#pragma once
// The intrusive reference counter. A new object starts with the count 1,
// which belongs to its creator and passes to the first smart pointer.

#include <cstdint>

namespace peru {

class CReferencable {
public:
    // The count while the destructor runs: references taken and dropped by
    // code the destructor calls never bring it back to 0.
    static constexpr int32_t DESTROYING_COUNT = -1000000;

    CReferencable() = default;
    CReferencable(const CReferencable& other) : m_refCount(other.m_refCount) {}
    CReferencable& operator=(const CReferencable&) { return *this; }
    virtual ~CReferencable() = default;

    virtual void addRef();
    virtual void release();
    virtual void destroy();

    int32_t getRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_SEQ_CST); }

private:
    volatile int32_t m_refCount = 1;
};

} // namespace peru
