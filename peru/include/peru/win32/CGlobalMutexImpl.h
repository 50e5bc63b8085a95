#pragma once
// A recursive lock shared by every process of the user under a name. Across
// processes it is an open-file-description lock on a file in the user's
// private run-time folder, which the kernel frees when its owner dies; inside
// the process all objects of one name share one entry, so they exclude each
// other and one thread may hold them all.

#include <memory>

#include "peru/CObject.h"
#include "peru/IMutex.h"
#include "peru/String.h"

namespace peru::win32 {

struct GlobalMutexEntry;

class CGlobalMutexImpl : public CObject, public IMutex {
public:
    // Throws CException "Error createing global mutex <name>" when the lock
    // file cannot be made.
    explicit CGlobalMutexImpl(const String& name);
    ~CGlobalMutexImpl() override;

    // Throws CException "Error locking global mutex <name>" when the lock
    // fails for another reason than a dead owner.
    void lock() override;
    void unlock() override;
    // Waits at most the time-out; never throws.
    bool tryLock(int32_t timeoutMilliseconds) override;

private:
    String m_name;
    std::shared_ptr<GlobalMutexEntry> m_entry;
};

} // namespace peru::win32
