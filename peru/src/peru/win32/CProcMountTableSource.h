#pragma once
// The kernel's mount table of this process (/proc/self/mountinfo below the
// system root), watched by a thread that waits for the kernel's priority
// event on the open table.

#include <thread>

#include "peru/CObject.h"
#include "peru/win32/IMountTableSource.h"

namespace peru::win32 {

class CProcMountTableSource : public CObject, public virtual IMountTableSource {
public:
    CProcMountTableSource() = default;
    ~CProcMountTableSource() override;

    std::string readMountInfo() override;
    void startWatching(std::function<void()> changed) override;
    void stopWatching() override;

private:
    std::thread m_thread;
    int m_stopEvent = -1;
};

} // namespace peru::win32
