#pragma once
// Keeps the framework's thread-local slots on top of one operating-system
// slot: one record per thread (found through the system slot) with an entry
// per slot number. It hands out slot numbers, clears a released slot in every
// thread, and frees a thread's record when the thread ends. The process-wide
// manager is getGlobalObject<CThreadLocalStorageManager>().
//
// Every manager also frees the records of a thread when that thread exits,
// whoever started it (a thread-exit hook of the system calls threadEnded).

#include <cstdint>
#include <memory>
#include <vector>

#include "peru/CObject.h"
#include "peru/IMutex.h"
#include "peru/ISimpleThreadLocalStorage.h"
#include "peru/P.h"

namespace peru {

class CThreadLocalStorageManager : public CObject {
public:
    // The thread identifier that stands for the calling thread.
    static constexpr uint64_t CALLING_THREAD = ~uint64_t(0);

    CThreadLocalStorageManager();
    ~CThreadLocalStorageManager() override;

    int allocateSlot();
    // Clears the slot in every thread (releasing the stored objects) and
    // takes it back; a number that is not handed out is ignored.
    void releaseSlot(int slot);

    // Writes to a slot number that is not handed out are ignored.
    void setValue(int slot, int value);
    void setObject(int slot, const P<IBase>& object);
    // Reading never creates a record; 0 or null for a slot never written.
    int getValue(int slot);
    IBase* getObject(int slot);

    // Frees the records of the thread (CALLING_THREAD: of the calling
    // thread), releasing their objects. For the calling thread the system
    // slot is cleared, so later use starts a new record; another thread must
    // not use thread-local storage any more once it was ended this way.
    void threadEnded(uint64_t threadId);

    // The calling thread's identifier: the system's thread id in the low
    // 32 bits, 0 in the high 32 bits.
    static uint64_t getCurrentThreadId();

private:
    struct Entry {
        int value = 0;
        P<IBase> object;
    };
    struct ThreadRecord {
        uint64_t threadId = 0;
        int count = 0;
        std::unique_ptr<Entry[]> entries;
        ThreadRecord* next = nullptr;
    };

    friend struct ThreadExitHook;

    // The calling thread's record, made or grown to cover every slot in use.
    ThreadRecord* getRecord(int slot);
    ThreadRecord* currentRecord() const;
    // Unlinks every record of the thread; the caller frees them outside the lock.
    std::vector<ThreadRecord*> detachRecords(uint64_t threadId);
    // Frees the calling thread's records and clears the system slot.
    std::vector<ThreadRecord*> detachCallingThread();
    static void freeRecords(const std::vector<ThreadRecord*>& records);

    P<ISimpleThreadLocalStorage> m_osSlot;
    P<IMutex> m_lock;
    ThreadRecord* m_records = nullptr;   // guarded by m_lock
    int m_nextSlot = 0;                  // guarded by m_lock
    std::vector<uint8_t> m_freeMarks;    // guarded by m_lock
    // The next manager in the process-wide list the thread-exit hook walks.
    CThreadLocalStorageManager* m_nextLive = nullptr;
};

} // namespace peru
