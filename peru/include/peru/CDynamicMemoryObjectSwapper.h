#pragma once
// The object swapper. One worker thread, owned by the swapper: started by the
// first addObject (unless disabled), ended and joined by stop or the
// destructor. Lock order: swap lock, all-objects lock, candidates lock, then
// a cached object's own lock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "peru/CObject.h"
#include "peru/IDynamicMemoryObjectSwapper.h"
#include "peru/IMutex.h"
#include "peru/ISwapStorageManager.h"
#include "peru/ITimeManager.h"
#include "peru/P.h"


namespace peru {

class CDynamicMemoryObjectSwapper : public CObject, public IDynamicMemoryObjectSwapper {
public:
    // One object in the swapper's care, with its bytes in a swap block while
    // it is swapped out.
    class CCachedObject : public CObject {
    public:
        CCachedObject(const P<ITimeManager>& timeManager, const P<ISerializable>& object,
                      uint64_t key, const P<ISwapStorageManager>& storage);

        uint64_t getKey() const { return m_key; }
        const P<ISerializable>& getObject() const { return m_object; }
        bool isSwappedOut();
        // True once a swap-out failed; the object then stays in memory.
        bool hasSwapFailed();
        // Milliseconds since the object entered the swapper's care, on the
        // low 32 bits of the clock.
        int32_t getIdleSpan();
        // Serialises the object into a swap block, unless it is swapped out.
        void swapOut();
        // Restores the object from its swap block, when swapped out.
        void swapIn();

    private:
        P<IMutex> m_mutex; // guards everything below
        P<ITimeManager> m_timeManager;
        P<ISerializable> m_object;
        int64_t m_entryTime;
        const uint64_t m_key;
        bool m_swappedOut = false;
        bool m_swapFailed = false;
        P<ISwapStorageManager> m_storage;
        P<ISwapStorageBlock> m_swapBlock;
    };

    CDynamicMemoryObjectSwapper();
    ~CDynamicMemoryObjectSwapper() override;

    CDynamicMemoryObjectSwapper(const CDynamicMemoryObjectSwapper&) = delete;
    CDynamicMemoryObjectSwapper& operator=(const CDynamicMemoryObjectSwapper&) = delete;

    void setIdleTime(int32_t milliseconds) override;
    int32_t getIdleTime() override;
    uint64_t addObject(const P<ISerializable>& object, bool swapAtOnce) override;
    P<ISerializable> retrieveObject(uint64_t key) override;
    void removeObject(uint64_t key) override;
    void stop() override;
    void setDisabled(bool disabled) override;

    // One pass of the worker: when no candidate waits, the objects idle for
    // longer than the idle time become candidates; then every candidate is
    // swapped out. Returns the number swapped out. The worker runs it in a
    // loop; with the swapper disabled, callers may run it themselves.
    int32_t runPass();
    bool isSwappedOut(uint64_t key);
    bool hasWorker();
    int32_t getObjectCount();

private:
    void workerLoop();
    bool isStopping() const { return m_stopRequested.load(); }
    void collectIdleObjects();
    // Swaps out the candidates, last first; the worker stops early when asked.
    int32_t swapOutCandidates(bool untilStopped);
    // The index of the key in the all-objects list, -1 when absent.
    int32_t findObject(uint64_t key) const;
    void removeCandidate(CCachedObject* cached);
    P<CCachedObject> takeObject(uint64_t key, bool restore);

    std::atomic<int32_t> m_idleTime{60000};
    std::atomic<bool> m_disabled{false};
    P<ITimeManager> m_timeManager;
    P<ISwapStorageManager> m_storage;

    P<IMutex> m_swapLock;       // held while an object is swapped out or looked up
    P<IMutex> m_allObjectsLock; // guards m_allObjects and m_worker
    std::vector<P<CCachedObject>> m_allObjects;
    P<IMutex> m_candidatesLock; // guards m_candidates
    std::vector<P<CCachedObject>> m_candidates;

    std::thread m_worker;
    std::atomic<bool> m_stopRequested{false};
    std::mutex m_wakeMutex; // pairs with m_wake for the worker's idle wait
    std::condition_variable m_wake;
};

} // namespace peru
