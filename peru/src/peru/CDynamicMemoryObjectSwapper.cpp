/*
 * Keeps serializable objects registered under process-unique keys and, on a background thread,
 * moves idle ones out of memory into a swap storage manager, restoring them when they are
 * retrieved. Each object is wrapped in a CCachedObject that records its entry time and, once
 * swapped, holds the storage block with its serialized bytes. A worker started by the first
 * addObject queues objects idle longer than the idle time as candidates and swaps them out one by
 * one; runPass does one such pass on the caller's thread. Locks are taken in the order swap lock,
 * all-objects lock, candidates lock, per-object mutex.
 */
#include "peru/CDynamicMemoryObjectSwapper.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "peru/CDataInStream.h"
#include "peru/CDataOutStream.h"
#include "peru/CError.h"
#include "peru/CMemoryBlock.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CMutexLock.h"
#include "peru/CSingleFileSwapStorageManager.h"
#include "peru/createObject.h"

namespace peru {

namespace {

constexpr std::chrono::milliseconds IDLE_SCAN_PAUSE{100};

// Keys unique within the process, never 0.
uint64_t newUniqueKey() {
    static std::atomic<uint64_t> lastKey{0};
    return ++lastKey;
}

} // namespace

// The entry time is read once here and is the base from which getIdleSpan measures.
CDynamicMemoryObjectSwapper::CCachedObject::CCachedObject(const P<ITimeManager>& timeManager,
                                                          const P<ISerializable>& object, uint64_t key,
                                                          const P<ISwapStorageManager>& storage)
    : m_mutex(createMutex()),
      m_timeManager(timeManager),
      m_object(object),
      m_entryTime(timeManager->getCurrentTimeMillis()),
      m_key(key),
      m_storage(storage) {}

bool CDynamicMemoryObjectSwapper::CCachedObject::isSwappedOut() {
    CMutexLock lock(m_mutex);
    return m_swappedOut;
}

bool CDynamicMemoryObjectSwapper::CCachedObject::hasSwapFailed() {
    CMutexLock lock(m_mutex);
    return m_swapFailed;
}

// Uses 32-bit unsigned arithmetic so the span survives the millisecond counter wrapping: an entry
// of 4294967000 and a now of 296 give 592.
int32_t CDynamicMemoryObjectSwapper::CCachedObject::getIdleSpan() {
    CMutexLock lock(m_mutex);
    const auto now = static_cast<uint32_t>(m_timeManager->getCurrentTimeMillis());
    return static_cast<int32_t>(now - static_cast<uint32_t>(m_entryTime));
}

// Serializes into a memory block that starts at size 0 and copies the bytes into a storage block
// of the same size. Only then is the object marked swapped out, so a failure midway leaves the
// flag false.
void CDynamicMemoryObjectSwapper::CCachedObject::swapOut() {
    CMutexLock lock(m_mutex);
    if (m_swappedOut) return;
    try {
        P<CMemoryIOStream> stream = createMemoryIOStream(createMemoryBlock(0));
        P<IDataOutStream> out =
            createObject<CDataOutStream>(__FILE__, __LINE__, P<IOutStream>(stream.get()));
        m_object->serialize(out);
        out->flush();
        P<IMemoryBlock> bytes = stream->getMemoryBlock();
        P<ISwapStorageBlock> swapBlock = m_storage->createBlock(bytes->getSize());
        swapBlock->store(bytes->getData());
        m_swapBlock = swapBlock;
        m_swappedOut = true;
    } catch (...) {
        // The object's own serialize may have given up its memory already;
        // it is restored from nothing, so it stays as it is and is not tried
        // again.
        m_swapFailed = true;
        throw;
    }
}

// Reads the stored bytes into a fresh block of the stored size and deserializes them. If
// deserialize reports false, the CError leaves the block and the flag untouched, so the object
// stays swapped out.
void CDynamicMemoryObjectSwapper::CCachedObject::swapIn() {
    CMutexLock lock(m_mutex);
    if (!m_swappedOut) return;
    const int64_t size = m_swapBlock->getSize();
    P<IMemoryBlock> bytes = createMemoryBlock(static_cast<int32_t>(size));
    m_swapBlock->load(bytes->getData());
    P<CMemoryIOStream> stream = createMemoryIOStream(bytes);
    P<IDataInStream> in = createObject<CDataInStream>(__FILE__, __LINE__, P<IInStream>(stream.get()));
    if (!m_object->deserialize(in))
        throw CError(u"CDynamicMemoryObjectSwapper could not restore a swapped-out object");
    m_swapBlock = nullptr;
    m_swappedOut = false;
}

CDynamicMemoryObjectSwapper::CDynamicMemoryObjectSwapper()
    : m_timeManager(getTimeManager()),
      m_storage(createObject<CSingleFileSwapStorageManager>(__FILE__, __LINE__).get()),
      m_swapLock(createMutex()),
      m_allObjectsLock(createMutex()),
      m_candidatesLock(createMutex()) {}

// Stops and joins the worker before clearing the lists, so no scan runs while they are emptied.
CDynamicMemoryObjectSwapper::~CDynamicMemoryObjectSwapper() {
    stop();
    m_candidates.clear();
    m_allObjects.clear();
    m_storage = nullptr;
}

void CDynamicMemoryObjectSwapper::setIdleTime(int32_t milliseconds) {
    m_idleTime = milliseconds;
}

int32_t CDynamicMemoryObjectSwapper::getIdleTime() {
    return m_idleTime;
}

void CDynamicMemoryObjectSwapper::setDisabled(bool disabled) {
    m_disabled = disabled;
}

// A null object throws. The worker starts here under the all-objects lock, which stop also takes,
// so concurrent adds start at most one thread. With swapAtOnce the object is queued at once and
// swapped on the next pass, whatever its idle span.
uint64_t CDynamicMemoryObjectSwapper::addObject(const P<ISerializable>& object, bool swapAtOnce) {
    if (!object) throw CError(u"CDynamicMemoryObjectSwapper::addObject got no object");
    CMutexLock lock(m_allObjectsLock);
    if (!m_worker.joinable() && !m_disabled && !isStopping())
        m_worker = std::thread([this] { workerLoop(); });
    P<CCachedObject> cached =
        createObject<CCachedObject>(__FILE__, __LINE__, m_timeManager, object, newUniqueKey(), m_storage);
    m_allObjects.push_back(cached);
    if (swapAtOnce) {
        CMutexLock candidatesLock(m_candidatesLock);
        m_candidates.push_back(cached);
    }
    return cached->getKey();
}

// Linear search whose callers hold m_allObjectsLock; an unknown key gives -1.
int32_t CDynamicMemoryObjectSwapper::findObject(uint64_t key) const {
    for (size_t index = 0; index < m_allObjects.size(); ++index)
        if (m_allObjects[index]->getKey() == key) return static_cast<int32_t>(index);
    return -1;
}

// Removes the first match; callers hold m_candidatesLock, and collectIdleObjects never queues an
// object already present.
void CDynamicMemoryObjectSwapper::removeCandidate(CCachedObject* cached) {
    auto found = std::find(m_candidates.begin(), m_candidates.end(), cached);
    if (found != m_candidates.end()) m_candidates.erase(found);
}

// Returns null for an unknown key; otherwise the object leaves both lists. Holding the swap lock
// throughout keeps a worker from swapping the object out in between.
P<CDynamicMemoryObjectSwapper::CCachedObject> CDynamicMemoryObjectSwapper::takeObject(uint64_t key,
                                                                                       bool restore) {
    CMutexLock swapLock(m_swapLock);
    CMutexLock lock(m_allObjectsLock);
    const int32_t index = findObject(key);
    if (index < 0) return nullptr;
    P<CCachedObject> cached = m_allObjects[static_cast<size_t>(index)];
    CMutexLock candidatesLock(m_candidatesLock);
    // Restored before it leaves the lists: an object that cannot be read
    // back stays in the swapper's care instead of being lost.
    if (restore) cached->swapIn();
    m_allObjects.erase(m_allObjects.begin() + index);
    removeCandidate(cached);
    return cached;
}

// An unknown key throws; a found object is restored and no longer tracked.
P<ISerializable> CDynamicMemoryObjectSwapper::retrieveObject(uint64_t key) {
    P<CCachedObject> cached = takeObject(key, true);
    if (!cached) throw CError(u"CDynamicMemoryObjectSwapper::retrieveObject could not find object for key");
    return cached->getObject();
}

// Drops the object without reading it back; an unknown key is ignored.
void CDynamicMemoryObjectSwapper::removeObject(uint64_t key) {
    takeObject(key, false);
}

// Notifying under the wake mutex makes a worker waiting in workerLoop recheck stopping at once
// instead of after its pause. Setting m_disabled keeps later addObject calls from starting a new
// worker.
void CDynamicMemoryObjectSwapper::stop() {
    m_stopRequested = true;
    {
        std::lock_guard<std::mutex> wakeLock(m_wakeMutex);
        m_wake.notify_all();
    }
    std::thread worker;
    {
        CMutexLock lock(m_allObjectsLock);
        worker = std::move(m_worker);
        m_disabled = true;
    }
    // Joined outside the lock: the worker takes it on its scans.
    if (worker.joinable()) worker.join();
}

bool CDynamicMemoryObjectSwapper::hasWorker() {
    CMutexLock lock(m_allObjectsLock);
    return m_worker.joinable();
}

int32_t CDynamicMemoryObjectSwapper::getObjectCount() {
    CMutexLock lock(m_allObjectsLock);
    return static_cast<int32_t>(m_allObjects.size());
}

// An unknown key gives false.
bool CDynamicMemoryObjectSwapper::isSwappedOut(uint64_t key) {
    CMutexLock swapLock(m_swapLock);
    CMutexLock lock(m_allObjectsLock);
    const int32_t index = findObject(key);
    return index >= 0 && m_allObjects[static_cast<size_t>(index)]->isSwappedOut();
}

// The idle time is read once per scan. Objects already swapped out or whose swap failed are
// skipped, and an object already queued is not added twice.
void CDynamicMemoryObjectSwapper::collectIdleObjects() {
    const int32_t idleTime = m_idleTime;
    CMutexLock lock(m_allObjectsLock);
    for (const P<CCachedObject>& cached : m_allObjects) {
        if (cached->isSwappedOut() || cached->hasSwapFailed()) continue;
        if (cached->getIdleSpan() <= idleTime) continue;
        CMutexLock candidatesLock(m_candidatesLock);
        if (std::find(m_candidates.begin(), m_candidates.end(), cached) == m_candidates.end())
            m_candidates.push_back(cached);
    }
}

// Takes candidates from the back, one per swap-lock hold, so takeObject and isSwappedOut can run
// between two swaps. A popped candidate is not requeued, whether it was swapped or failed. With
// untilStopped false the queue is drained regardless of stopping; returns how many objects were
// swapped.
int32_t CDynamicMemoryObjectSwapper::swapOutCandidates(bool untilStopped) {
    int32_t swapped = 0;
    for (;;) {
        if (untilStopped && isStopping()) break;
        CMutexLock swapLock(m_swapLock);
        P<CCachedObject> cached;
        {
            CMutexLock candidatesLock(m_candidatesLock);
            if (m_candidates.empty()) break;
            cached = m_candidates.back();
            m_candidates.pop_back();
        }
        if (cached->isSwappedOut()) continue;
        try {
            cached->swapOut();
            ++swapped;
        } catch (const std::exception&) {
            // Left in memory; the failure is kept on the object.
        }
    }
    return swapped;
}

// Scans only when nothing is queued, then drains the queue on the caller's thread.
int32_t CDynamicMemoryObjectSwapper::runPass() {
    bool haveCandidates;
    {
        CMutexLock candidatesLock(m_candidatesLock);
        haveCandidates = !m_candidates.empty();
    }
    if (!haveCandidates) collectIdleObjects();
    return swapOutCandidates(false);
}

// Scans when the queue is empty; if that finds nothing, it waits up to IDLE_SCAN_PAUSE or until
// stop wakes it, then loops.
void CDynamicMemoryObjectSwapper::workerLoop() {
    while (!isStopping()) {
        bool haveCandidates;
        {
            CMutexLock candidatesLock(m_candidatesLock);
            haveCandidates = !m_candidates.empty();
        }
        if (!haveCandidates) {
            collectIdleObjects();
            CMutexLock candidatesLock(m_candidatesLock);
            haveCandidates = !m_candidates.empty();
        }
        if (!haveCandidates) {
            std::unique_lock<std::mutex> wakeLock(m_wakeMutex);
            m_wake.wait_for(wakeLock, IDLE_SCAN_PAUSE, [this] { return isStopping(); });
            continue;
        }
        swapOutCandidates(true);
    }
}

// Creates the process-wide swapper into the given pointer and returns that pointer.
template <>
P<IDynamicMemoryObjectSwapper>& createGlobalObject<IDynamicMemoryObjectSwapper>(
    P<IDynamicMemoryObjectSwapper>& object) {
    object = createObject<CDynamicMemoryObjectSwapper>("CGlobalObjFactory", 56).get();
    return object;
}

} // namespace peru
