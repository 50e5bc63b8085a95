/*
 * Controls one named service through an IServiceControlManager. Each public call connects, opens
 * the service, queries or changes it, then calls closeHandles to disconnect. m_serviceOpen, set
 * only after a successful open, is what queryState checks before querying. Failures go through
 * fail, which records the code for getLastError and writes a debug line; callers then get 0 as the
 * state or false. The clock and sleep functions can be injected so that waits can be driven
 * without real time passing; they default to the steady clock and a thread sleep.
 */
#include "peru/win32/CService.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "peru/CStringFormat.h"
#include "peru/createObject.h"
#include "peru/win32/CSystemdServiceManager.h"
#include "peru/win32/debugOutput.h"

namespace peru::win32 {

namespace {

constexpr int32_t STOPPED = 1;
constexpr int32_t RUNNING = 4;
constexpr int32_t PAUSED = 7;

constexpr int32_t ERROR_INVALID_HANDLE = 6;
constexpr int32_t ERROR_SERVICE_REQUEST_TIMEOUT = 1053;
constexpr int32_t ERROR_SERVICE_ALREADY_RUNNING = 1056;

// Milliseconds, used as the wait budget for start, stop, the state checks and all dependants
// together.
constexpr uint32_t CONTROL_TIMEOUT = 30000;

// The three states that end a wait; every other state counts as pending and is polled again.
bool isSettled(int32_t state) {
    return state == STOPPED || state == RUNNING || state == PAUSED;
}

uint64_t steadyMilliseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void sleepMilliseconds(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

String withCode(const String& templateText, int32_t code) {
    return CStringFormat(templateText).push(code).getText();
}

} // namespace

CService::CService(const String& name)
    : CService(name, createObject<CSystemdServiceManager>(__FILE__, __LINE__)) {}

CService::CService(const String& name, const P<IServiceControlManager>& manager, Clock clock, Sleep sleep)
    : m_name(name),
      m_manager(manager),
      m_clock(clock ? std::move(clock) : Clock(steadyMilliseconds)),
      m_sleep(sleep ? std::move(sleep) : Sleep(sleepMilliseconds)) {}

void CService::fail(int32_t code, const String& line) {
    m_lastError = code;
    writeDebugOutput(line);
}

String CService::withName(const String& templateText) const {
    return CStringFormat(templateText).pushString(m_name).getText();
}

String CService::withNameAndCode(const String& templateText, int32_t code) const {
    return CStringFormat(templateText).pushString(m_name).push(code).getText();
}

// The state of an open service; pending states are waited out unless
// returnAtOnce is set, pausing a tenth of the service's wait hint (1 s to 10 s)
// between queries.
int32_t CService::queryState(const String& name, bool returnAtOnce, uint32_t timeoutMilliseconds) {
    // State 0 is the failure value on every path, since none of the service states used here is 0.
    if (!m_serviceOpen) {
        fail(ERROR_INVALID_HANDLE, "CService::GetRealServiceState -> invalid service handle\n");
        return 0;
    }
    const char* const queryFailed = "CService::GetRealServiceState -> QueryServiceStatusEx failed (%d)\n";
    ServiceStatus status;
    if (const int32_t code = m_manager->queryStatus(name, status)) {
        fail(code, withCode(queryFailed, code));
        return 0;
    }
    if (returnAtOnce || isSettled(status.state)) return status.state;
    const uint64_t begin = m_clock();
    // The wait is at least one second, even when a caller passes 0.
    const uint64_t limit = std::max<uint32_t>(timeoutMilliseconds, 1000);
    for (;;) {
        // Example: a wait hint of 30000 ms gives a 3000 ms pause. A hint of 0 is raised to 1000
        // ms, and 200000 is capped at 10000 ms.
        m_sleep(std::clamp<uint32_t>(status.waitHint / 10, 1000, 10000));
        const int32_t previous = status.state;
        if (const int32_t code = m_manager->queryStatus(name, status)) {
            fail(code, withCode(queryFailed, code));
            return 0;
        }
        // The limit is checked after the new query, and on expiry the state from before that query
        // is returned together with the timeout code.
        if (m_clock() - begin > limit) {
            fail(ERROR_SERVICE_REQUEST_TIMEOUT,
                 withCode("CService::GetRealServiceState -> QueryServiceStatusEx timed out (%d)\n",
                          ERROR_SERVICE_REQUEST_TIMEOUT));
            return previous;
        }
        if (isSettled(status.state)) return status.state;
    }
}

int32_t CService::getState(bool wait, uint32_t timeoutMilliseconds) {
    // Opens without control access (the false argument) and always disconnects before returning,
    // so getState leaves no connection behind.
    if (const int32_t code = m_manager->connect()) {
        fail(code, withCode("CService::getState -> OpenSCManager failed (%d)\n", code));
        return 0;
    }
    if (const int32_t code = m_manager->openService(m_name, false)) {
        fail(code, withCode("CService::getState -> OpenService failed (%d)\n", code));
        m_manager->disconnect();
        return 0;
    }
    m_serviceOpen = true;
    // With wait false this returns the first state seen, pending or not.
    const int32_t state = queryState(m_name, !wait, std::max<uint32_t>(timeoutMilliseconds, 1000));
    closeHandles();
    writeDebugOutput(withNameAndCode("CService::getState (%s) -> Returned: %d\n", state));
    return state;
}

bool CService::openForControl() {
    if (const int32_t code = m_manager->connect()) {
        fail(code, withCode("CService::Start -> OpenSCManager failed (%d)\n", code));
        return false;
    }
    // The true argument asks for control access. On failure the manager is disconnected here, so
    // callers only need closeHandles after success.
    if (const int32_t code = m_manager->openService(m_name, true)) {
        fail(code, withCode("CService::Start -> OpenService failed (%d)\n", code));
        m_manager->disconnect();
        return false;
    }
    m_serviceOpen = true;
    return true;
}

void CService::closeHandles() {
    m_serviceOpen = false;
    m_manager->disconnect();
}

bool CService::start() {
    // Waits out any pending state first, so the checks below see a settled state or 0.
    const int32_t current = getState(true, CONTROL_TIMEOUT);
    if (current == RUNNING) return true;
    // A paused service is stopped first so that it can be started fresh.
    if (current == PAUSED && !stop()) return false;
    if (!openForControl()) return false;
    // Queried again once the control handle is open, because the state may have changed since
    // getState closed its connection.
    int32_t state = queryState(m_name, true, CONTROL_TIMEOUT);
    if (state == 0) {
        closeHandles();
        return false;
    }
    if (state != STOPPED) {
        fail(ERROR_SERVICE_ALREADY_RUNNING, withName("CService::Start (%s) -> service already running\n"));
        closeHandles();
        return false;
    }
    if (const int32_t code = m_manager->startService(m_name)) {
        fail(code, withNameAndCode("CService::Start (%s) -> can not start (%d)\n", code));
        closeHandles();
        return false;
    }
    // Waits until the service settles or CONTROL_TIMEOUT passes; only RUNNING counts as success.
    state = queryState(m_name, false, CONTROL_TIMEOUT);
    closeHandles();
    if (state == RUNNING) {
        writeDebugOutput(withName("CService::Start (%s) -> success\n"));
        return true;
    }
    fail(ERROR_SERVICE_REQUEST_TIMEOUT, withName("CService::Start (%s) -> start wait timeout\n"));
    return false;
}

bool CService::stop() {
    // A service that is already stopped succeeds without opening a control handle.
    if (getState(true, CONTROL_TIMEOUT) == STOPPED) return true;
    if (!openForControl()) return false;
    // Dependants are stopped before the stop request for this service is sent.
    stopDependants();
    if (const int32_t code = m_manager->stopService(m_name)) {
        fail(code, withNameAndCode("CService::Stop (%s) -> can not stop (%d)\n", code));
        closeHandles();
        return false;
    }
    const int32_t state = queryState(m_name, false, CONTROL_TIMEOUT);
    closeHandles();
    if (state == STOPPED) {
        writeDebugOutput(withName("CService::Stop (%s) -> success\n"));
        return true;
    }
    fail(ERROR_SERVICE_REQUEST_TIMEOUT, withName("CService::Stop (%s) -> stop wait timeout\n"));
    return false;
}

// Stops each active dependant in list order and waits, by its wait hint, until
// it has stopped; gives up on the first failure or after 30 s in all.
bool CService::stopDependants() {
    std::vector<String> dependants;
    if (m_manager->listActiveDependants(m_name, dependants) != 0) return false;
    // One start time covers every dependant, so the 30 s are shared by all of them, not given to
    // each.
    const uint64_t begin = m_clock();
    for (const String& dependant : dependants) {
        if (m_manager->openService(dependant, true) != 0) return false;
        if (m_manager->stopService(dependant) != 0) return false;
        ServiceStatus status;
        if (m_manager->queryStatus(dependant, status) != 0) return false;
        while (status.state != STOPPED) {
            // Sleeps the full wait hint, not a tenth as queryState does; a hint of 0 makes it
            // query again at once.
            m_sleep(status.waitHint);
            if (m_manager->queryStatus(dependant, status) != 0) return false;
            if (m_clock() - begin > CONTROL_TIMEOUT) return false;
        }
    }
    return true;
}

int32_t CService::getRunState() {
    // Reads the state without waiting, so a pending state maps to 1 here and to 2 in getStopState.
    const int32_t state = getState(false, CONTROL_TIMEOUT);
    if (state == 0) return 0;
    return state == STOPPED ? 2 : 1;
}

int32_t CService::getStopState() {
    const int32_t state = getState(false, CONTROL_TIMEOUT);
    if (state == 0) return 0;
    return state == STOPPED ? 1 : 2;
}

// Only fail sets this, so a success leaves the code of the last failure in place.
int32_t CService::getLastError() { return m_lastError; }

} // namespace peru::win32
