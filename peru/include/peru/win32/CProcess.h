#pragma once
// A program started with posix_spawn from an argument vector (never through a
// shell), watched through its pidfd by the process watcher thread, which
// reaps it and runs the end callbacks once. The watch holds a reference, so
// the object lives at least until the process has ended.

#include <cstdint>
#include <mutex>
#include <vector>

#include "peru/CObject.h"
#include "peru/IMutex.h"
#include "peru/IProcess.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/win32/IWin32Process.h"

namespace peru {
class IURI;
}

namespace peru::win32 {

class CProcess : public CObject, public IWin32Process, public IProcess {
public:
    // Starts the program; throws through throwWin32Error when it cannot.
    CProcess(const P<IURI>& executable, const String& arguments, const P<IURI>& workingFolder,
             int32_t priority);
    ~CProcess() override;

    int32_t getProcessId() override;
    bool isFinished() override;
    int32_t getExitCode() override;
    int32_t terminate(int32_t milliseconds) override;
    bool setPriority(int32_t level) override;
    int32_t getPriority() override;
    void addEndCallback(EndCallback callback) override;
    int getHandle() override;

    // The command line the process was started with: the quoted path, then a
    // blank and the arguments when they are not the null string.
    String getCommandLine() const { return m_commandLine; }

    // Called by the process watcher when the pidfd reports the end.
    void processEnded();

private:
    // With m_stateLock held: reaps a process that has ended; true when it has.
    bool updateEndLocked();

    int m_pidfd = -1;
    int32_t m_pid = -1;
    String m_commandLine;
    std::mutex m_stateLock;
    bool m_reaped = false;        // guarded by m_stateLock
    int32_t m_exitCode = -1;      // guarded by m_stateLock
    bool m_terminated = false;    // guarded by m_stateLock
    P<IMutex> m_callbackLock;
    std::vector<EndCallback> m_endCallbacks;  // guarded by m_callbackLock
    bool m_callbacksDone = false;              // guarded by m_callbackLock
};

} // namespace peru::win32
