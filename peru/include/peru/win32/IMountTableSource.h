#pragma once
// Where the disk file system learns which mounts exist and when they change:
// the kernel's mount table by default; tests hand in a table they change
// themselves, since they cannot mount anything.

#include <functional>
#include <string>

#include "peru/IBase.h"

namespace peru::win32 {

class IMountTableSource : public virtual IBase {
public:
    // The mount table in the kernel's mountinfo form; empty when unreadable.
    virtual std::string readMountInfo() = 0;
    // From now on calls changed, on a thread of the source's choosing, each
    // time the table may have changed.
    virtual void startWatching(std::function<void()> changed) = 0;
    // Ends the calls; when it returns, none runs any more.
    virtual void stopWatching() = 0;
};

} // namespace peru::win32
