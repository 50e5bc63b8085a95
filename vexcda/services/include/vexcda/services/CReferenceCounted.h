#pragma once
// The reference count of the program's shared services: made with one
// reference for the creator, deleted by the last Release.

#include <atomic>
#include <cstdint>

class CReferenceCounted {
public:
    CReferenceCounted() = default;
    CReferenceCounted(const CReferenceCounted&) = delete;
    CReferenceCounted& operator=(const CReferenceCounted&) = delete;

    int32_t AddRef() { return ++m_references; }
    int32_t Release() {
        const int32_t left = --m_references;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~CReferenceCounted() = default;

private:
    std::atomic<int32_t> m_references{1};
};
