#pragma once
// The pooled memory block of CMemoryManager. Its buffer is 2^(class+1)
// bytes; on its last release it goes back to its manager's pool instead of
// being freed, and when it must grow it trades buffers with a larger block
// from the manager, so the smaller buffer returns to the pool.
//
// The block keeps a use count of its own: a pooled block lies in the pool with
// the count 0 and comes back to life with the next addRef, which the base
// counter (set to the destroying value on reaching 0) does not allow.

#include <cstdint>

#include "peru/CMemoryBlockBase.h"
#include "peru/P.h"

namespace peru {

class CMemoryManager;

class CCachedMemoryBlock : public CMemoryBlockBase {
public:
    // Allocates the 2^(sizeClass+1)-byte buffer and sets the size; the
    // manager (may be null) is the one the block returns to.
    CCachedMemoryBlock(CMemoryManager* manager, int32_t size, int32_t sizeClass);
    ~CCachedMemoryBlock() override;

    CCachedMemoryBlock(const CCachedMemoryBlock&) = delete;
    CCachedMemoryBlock& operator=(const CCachedMemoryBlock&) = delete;

    void addRef() override;
    // The last release hands the block to its manager, or destroys it when it
    // has none.
    void release() override;
    int32_t getRefCount() const { return __atomic_load_n(&m_useCount, __ATOMIC_SEQ_CST); }

    // Grows to the capacity of the smallest class above the capacity, keeping
    // the content; a capacity below the size only cuts the size.
    void setCapacity(int32_t capacity) override;
    void setData(const void* source, int32_t length) override;
    // A pooled block always owns its buffer.
    void makeOwnCopy() override {}

    // Takes the buffer (allocated with new[]) as its own without copying.
    virtual void adoptBuffer(uint8_t* buffer, int32_t capacity, int32_t sizeClass);
    void setManager(CMemoryManager* manager);
    CMemoryManager* getManager() const { return m_manager.get(); }
    int32_t getSizeClass() const { return m_sizeClass; }

private:
    friend class CMemoryManager;

    void growTo(int32_t capacity);

    int32_t m_sizeClass;
    P<CMemoryManager> m_manager;            // null while the block lies in a pool
    CCachedMemoryBlock* m_nextPooled = nullptr; // the free-list link, guarded by the pool's lock
    volatile int32_t m_useCount = 1;
};

} // namespace peru
