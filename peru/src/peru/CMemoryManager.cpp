/*
 * Hands out memory blocks and keeps returned small ones for reuse. A size maps to a class by its
 * highest set bit; each class below the configured count has its own mutex-guarded LIFO list
 * linked through the blocks' m_nextPooled field, while larger sizes get plain CMemoryBlocks that
 * are never pooled. Blocks come back through takeBack, and m_cachedSize atomically sums 2 to the
 * power of each pooled block's class.
 */
#include "peru/CMemoryManager.h"

#include "peru/CCachedMemoryBlock.h"
#include "peru/CInvalidArgError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMutexLock.h"
#include "peru/createObject.h"

namespace peru {

namespace {

uint64_t classWeight(int32_t sizeClass) {
    return uint64_t{1} << sizeClass;
}

} // namespace

CMemoryManager::CMemoryManager(int32_t sizeClassCount) : m_sizeClassCount(sizeClassCount) {
    if (sizeClassCount < 0 || sizeClassCount > MAX_SIZE_CLASSES)
        throw CInvalidArgError(u"CMemoryManager", u"sizeClassCount");
    m_pools.resize(static_cast<size_t>(sizeClassCount));
    for (Pool& pool : m_pools) pool.mutex = createMutex();
}

CMemoryManager::~CMemoryManager() {
    destroyPooledBlocks();
}

int32_t CMemoryManager::sizeClassOf(int32_t size) {
    if (size <= 0) return 0;
    // Floor of log2: sizes 0 and 1 are class 0, and 1000 is class 9, as is every size from 512 to
    // 1023.
    return 31 - __builtin_clz(static_cast<uint32_t>(size));
}

P<IMemoryBlock> CMemoryManager::createBlock(int32_t size) {
    if (size < 0) throw CInvalidArgError(u"createBlock", u"size", this);
    const int32_t sizeClass = sizeClassOf(size);
    if (sizeClass >= m_sizeClassCount) return createObject<CMemoryBlock>(__FILE__, __LINE__, size);

    // The pool lock covers only the unlinking; the block is set up after the lock is released.
    CCachedMemoryBlock* reused = nullptr;
    {
        Pool& pool = m_pools[static_cast<size_t>(sizeClass)];
        CMutexLock lock(pool.mutex);
        if (pool.head) {
            reused = pool.head;
            pool.head = reused->m_nextPooled;
            reused->m_nextPooled = nullptr;
            // The weight is the class's lower bound, 512 for class 9, not the block's own size.
            __atomic_sub_fetch(&m_cachedSize, classWeight(sizeClass), __ATOMIC_SEQ_CST);
        }
    }
    if (!reused) {
        P<CCachedMemoryBlock> block =
            createObject<CCachedMemoryBlock>(__FILE__, __LINE__, this, size, sizeClass);
        return P<IMemoryBlock>(block.get());
    }
    // The pooled block lies with the count 0: this reference brings it back.
    P<IMemoryBlock> result(reused);
    // Re-attaching the manager undoes the setManager(nullptr) done in takeBack; without a manager
    // the block is destroyed once its count returns to 0.
    reused->setManager(this);
    reused->setSize(size);
    return result;
}

void CMemoryManager::takeBack(CCachedMemoryBlock* block) {
    // Detaching the block may drop this manager's last reference; the manager
    // must outlive the pool operation.
    P<CMemoryManager> keepAlive(this);
    const int32_t sizeClass = block->getSizeClass();
    {
        Pool& pool = m_pools[static_cast<size_t>(sizeClass)];
        CMutexLock lock(pool.mutex);
        // Pushing on the head makes the most recently returned block the first one reused.
        block->m_nextPooled = pool.head;
        pool.head = block;
        block->setManager(nullptr);
    }
    // The counter changes outside the pool lock, so for a moment it can disagree with the lists.
    __atomic_add_fetch(&m_cachedSize, classWeight(sizeClass), __ATOMIC_SEQ_CST);
}

void CMemoryManager::releaseCachedBlocks() {
    destroyPooledBlocks();
}

void CMemoryManager::destroyPooledBlocks() {
    for (size_t index = 0; index < m_pools.size(); ++index) {
        Pool& pool = m_pools[index];
        CMutexLock lock(pool.mutex);
        while (pool.head) {
            CCachedMemoryBlock* block = pool.head;
            pool.head = block->m_nextPooled;
            block->m_nextPooled = nullptr;
            // Without a manager the count going back to 0 destroys the block.
            block->addRef();
            block->release();
            __atomic_sub_fetch(&m_cachedSize, classWeight(static_cast<int32_t>(index)), __ATOMIC_SEQ_CST);
        }
    }
}

uint64_t CMemoryManager::getCachedSize() {
    return __atomic_load_n(&m_cachedSize, __ATOMIC_SEQ_CST);
}

int32_t CMemoryManager::getPooledBlockCount(int32_t sizeClass) {
    if (sizeClass < 0 || sizeClass >= m_sizeClassCount) return 0;
    Pool& pool = m_pools[static_cast<size_t>(sizeClass)];
    CMutexLock lock(pool.mutex);
    int32_t count = 0;
    // Counted by walking the list under its lock, so the cost grows with the pool.
    for (CCachedMemoryBlock* block = pool.head; block; block = block->m_nextPooled) ++count;
    return count;
}

P<IMemoryManager> createMemoryManager(const char* sourceFile, int sourceLine) {
    P<CMemoryManager> manager =
        createObject<CMemoryManager>(sourceFile, sourceLine, CMemoryManager::MAX_SIZE_CLASSES);
    return P<IMemoryManager>(manager.get());
}

} // namespace peru
