#pragma once
// Controls one service through the machine's service manager (systemd on
// Linux): reads its state, starts and stops it and waits out pending states.
// Nothing is thrown: failures come as the result, the last error and a line
// on the debugger output.

#include <cstdint>
#include <functional>

#include "peru/CObject.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/win32/IServiceControlManager.h"
#include "peru/win32/IWin32Service.h"

namespace peru::win32 {

class CService : public CObject, public virtual IWin32Service {
public:
    // Milliseconds of a monotonic clock, and a pause of the calling thread.
    using Clock = std::function<uint64_t()>;
    using Sleep = std::function<void(uint32_t milliseconds)>;

    // The service of that name on the system bus's systemd.
    explicit CService(const String& name);
    // For a given manager; empty clock or sleep functions mean the real ones.
    CService(const String& name, const P<IServiceControlManager>& manager, Clock clock = {},
             Sleep sleep = {});

    bool start() override;
    bool stop() override;
    int32_t getState(bool wait, uint32_t timeoutMilliseconds) override;
    int32_t getRunState() override;
    int32_t getStopState() override;
    int32_t getLastError() override;

private:
    int32_t queryState(const String& name, bool returnAtOnce, uint32_t timeoutMilliseconds);
    bool openForControl();
    void closeHandles();
    bool stopDependants();
    void fail(int32_t code, const String& line);
    String withName(const String& templateText) const;
    String withNameAndCode(const String& templateText, int32_t code) const;

    const String m_name;
    int32_t m_lastError = 0;
    P<IServiceControlManager> m_manager;
    bool m_serviceOpen = false;
    Clock m_clock;
    Sleep m_sleep;
};

} // namespace peru::win32
