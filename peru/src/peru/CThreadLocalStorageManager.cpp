#include "peru/CThreadLocalStorageManager.h"

#include <pthread.h>
#include <unistd.h>

#include <utility>

#include "peru/CMutexLock.h"
#include "peru/ISimpleThreadLocalStorageFactory.h"
#include "peru/getGlobalObject.h"

namespace peru {

// Frees a thread's records when the thread exits, for every manager alive.
// The framework's own thread start routine ends threads the same way; this
// hook also covers threads started elsewhere (std::thread, libraries).
//
// Lock order: the list lock may be held while a manager's lock is taken.
struct ThreadExitHook {
    static pthread_mutex_t listLock;
    static CThreadLocalStorageManager* liveManagers;  // guarded by listLock

    static void link(CThreadLocalStorageManager* manager) {
        pthread_mutex_lock(&listLock);
        manager->m_nextLive = liveManagers;
        liveManagers = manager;
        pthread_mutex_unlock(&listLock);
    }

    static void unlink(CThreadLocalStorageManager* manager) {
        pthread_mutex_lock(&listLock);
        for (CThreadLocalStorageManager** link = &liveManagers; *link; link = &(*link)->m_nextLive) {
            if (*link == manager) {
                *link = manager->m_nextLive;
                break;
            }
        }
        pthread_mutex_unlock(&listLock);
    }

    // Makes sure the calling thread runs onThreadExit when it ends.
    static void arm() {
        static char marker;
        const pthread_key_t* key = hookKey();
        if (key && !pthread_getspecific(*key)) pthread_setspecific(*key, &marker);
    }

    static void onThreadExit(void*) {
        std::vector<CThreadLocalStorageManager::ThreadRecord*> records;
        pthread_mutex_lock(&listLock);
        for (CThreadLocalStorageManager* manager = liveManagers; manager; manager = manager->m_nextLive) {
            std::vector<CThreadLocalStorageManager::ThreadRecord*> detached = manager->detachCallingThread();
            records.insert(records.end(), detached.begin(), detached.end());
        }
        pthread_mutex_unlock(&listLock);
        // Objects are released outside every lock: their destructors may use
        // thread-local storage again (which arms the hook for another round).
        CThreadLocalStorageManager::freeRecords(records);
    }

    // Null when the system had no key left; records then stay until a thread
    // with the same id replaces them or the manager is destroyed.
    static const pthread_key_t* hookKey() {
        static pthread_key_t key;
        static const bool created = pthread_key_create(&key, &onThreadExit) == 0;
        return created ? &key : nullptr;
    }
};

pthread_mutex_t ThreadExitHook::listLock = PTHREAD_MUTEX_INITIALIZER;
CThreadLocalStorageManager* ThreadExitHook::liveManagers = nullptr;

CThreadLocalStorageManager::CThreadLocalStorageManager()
    : m_osSlot(getGlobalObject<ISimpleThreadLocalStorageFactory>()->createSimpleThreadLocalStorage()),
      m_lock(createMutex()) {
    ThreadExitHook::link(this);
}

CThreadLocalStorageManager::~CThreadLocalStorageManager() {
    ThreadExitHook::unlink(this);
    std::vector<ThreadRecord*> records;
    {
        CMutexLock lock(m_lock);
        for (ThreadRecord* record = m_records; record; record = record->next) records.push_back(record);
        m_records = nullptr;
    }
    freeRecords(records);
}

uint64_t CThreadLocalStorageManager::getCurrentThreadId() { return uint32_t(gettid()); }

int CThreadLocalStorageManager::allocateSlot() {
    CMutexLock lock(m_lock);
    return m_nextSlot++;
}

void CThreadLocalStorageManager::releaseSlot(int slot) {
    std::vector<P<IBase>> released;
    {
        CMutexLock lock(m_lock);
        if (slot < 0 || slot >= m_nextSlot) return;
        for (ThreadRecord* record = m_records; record; record = record->next) {
            if (record->count <= slot) continue;
            Entry& entry = record->entries[slot];
            if (entry.object) released.push_back(std::move(entry.object));
            entry.value = 0;
        }
        if (slot == m_nextSlot - 1) {
            // Slots released earlier just below the top come back with it.
            --m_nextSlot;
            while (m_nextSlot > 0 && size_t(m_nextSlot - 1) < m_freeMarks.size() &&
                   m_freeMarks[m_nextSlot - 1]) {
                m_freeMarks[m_nextSlot - 1] = 0;
                --m_nextSlot;
            }
        } else {
            if (m_freeMarks.size() <= size_t(slot)) m_freeMarks.resize(m_nextSlot, 0);
            m_freeMarks[slot] = 1;
        }
    }
    // released goes out of scope here, outside the lock.
}

CThreadLocalStorageManager::ThreadRecord* CThreadLocalStorageManager::currentRecord() const {
    return static_cast<ThreadRecord*>(m_osSlot->getValue());
}

CThreadLocalStorageManager::ThreadRecord* CThreadLocalStorageManager::getRecord(int slot) {
    ThreadRecord* record = currentRecord();
    if (!record) {
        record = new ThreadRecord;
        record->threadId = getCurrentThreadId();
        std::vector<ThreadRecord*> stale;
        {
            CMutexLock lock(m_lock);
            // Records left by an ended thread whose id the system reused.
            stale = detachRecords(record->threadId);
            record->next = m_records;
            m_records = record;
        }
        m_osSlot->setValue(record);
        ThreadExitHook::arm();
        freeRecords(stale);
    }
    if (slot >= record->count) {
        CMutexLock lock(m_lock);
        if (m_nextSlot > record->count) {
            auto grown = std::make_unique<Entry[]>(m_nextSlot);
            for (int i = 0; i < record->count; ++i) grown[i] = std::move(record->entries[i]);
            record->entries = std::move(grown);
            record->count = m_nextSlot;
        }
    }
    return record;
}

void CThreadLocalStorageManager::setValue(int slot, int value) {
    ThreadRecord* record = getRecord(slot);
    if (slot < 0 || slot >= record->count) return;
    record->entries[slot].value = value;
}

void CThreadLocalStorageManager::setObject(int slot, const P<IBase>& object) {
    ThreadRecord* record = getRecord(slot);
    if (slot < 0 || slot >= record->count) return;
    // The previous object is released after the entry was written, so its
    // destructor sees the new state and may use thread-local storage.
    P<IBase> previous = std::move(record->entries[slot].object);
    record->entries[slot].object = object;
}

int CThreadLocalStorageManager::getValue(int slot) {
    const ThreadRecord* record = currentRecord();
    if (!record || slot < 0 || slot >= record->count) return 0;
    return record->entries[slot].value;
}

IBase* CThreadLocalStorageManager::getObject(int slot) {
    const ThreadRecord* record = currentRecord();
    if (!record || slot < 0 || slot >= record->count) return nullptr;
    return record->entries[slot].object.get();
}

void CThreadLocalStorageManager::threadEnded(uint64_t threadId) {
    if (threadId == CALLING_THREAD || threadId == getCurrentThreadId()) {
        freeRecords(detachCallingThread());
    } else {
        freeRecords(detachRecords(threadId));
    }
}

std::vector<CThreadLocalStorageManager::ThreadRecord*>
CThreadLocalStorageManager::detachRecords(uint64_t threadId) {
    std::vector<ThreadRecord*> detached;
    CMutexLock lock(m_lock);
    for (ThreadRecord** link = &m_records; *link;) {
        ThreadRecord* record = *link;
        if (record->threadId == threadId) {
            *link = record->next;
            detached.push_back(record);
        } else {
            link = &record->next;
        }
    }
    return detached;
}

std::vector<CThreadLocalStorageManager::ThreadRecord*> CThreadLocalStorageManager::detachCallingThread() {
    std::vector<ThreadRecord*> detached = detachRecords(getCurrentThreadId());
    m_osSlot->setValue(nullptr);
    return detached;
}

void CThreadLocalStorageManager::freeRecords(const std::vector<ThreadRecord*>& records) {
    for (ThreadRecord* record : records) delete record;
}

} // namespace peru
