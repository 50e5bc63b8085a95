/*
 * Drives CService's start, stop and state logic against a fake manager whose clock moves only when
 * CService asks to sleep. The fake records every start and stop request, every sleep and each
 * connection. It moves a pending service to its settled state on the first status query at or
 * after the settle time. Debug lines are captured to check what CService reports, and the table
 * cases check the result, the last error, the final state and that no connection is left open. The
 * last tests cover the systemd unit names and state mapping.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "environmentTestSupport.h"
#include "peru/createObject.h"
#include "peru/win32/CService.h"
#include "peru/win32/CSystemdServiceManager.h"
#include "peru/win32/debugOutput.h"
#include "tempFolderTestSupport.h"
#include "timeZoneTestSupport.h"

namespace peru::win32 {
namespace {

using test::utf8;

// The numbers CService reports as states, e.g. "Returned: 4" for RUNNING.
constexpr int32_t STOPPED = 1, START_PENDING = 2, STOP_PENDING = 3, RUNNING = 4, PAUSED = 7;
// Marks a delay or settle time that never arrives.
constexpr int64_t NEVER = -1;

// A service manager whose services change state on a clock that only moves
// when the service under test sleeps.
class FakeServiceManager : public CObject, public virtual IServiceControlManager {
public:
    struct Service {
        int32_t state = STOPPED;
        uint32_t waitHint = 0;
        int64_t startDelay = 0;   // until a started service runs; NEVER keeps it pending
        int64_t stopDelay = 0;    // until a stopped service stops
        int32_t startError = 0;
        int32_t stopError = 0;
        // Names of services in the same map; only those not STOPPED are reported as active.
        std::vector<std::string> dependants;
        // While pending: the time it settles and the state it settles in.
        int64_t settleAt = NEVER;
        int32_t settledState = 0;
    };

    // Fake milliseconds, advanced only by sleep.
    uint64_t now = 0;
    // When non-zero, every connect fails with this code.
    int32_t connectError = 0;
    bool connected = false;
    int connects = 0;
    // Counts opens for control, so a case that changes nothing expects 0.
    int controlOpens = 0;
    std::map<std::string, Service> services;
    // "start name" and "stop name" in call order, refused requests included.
    std::vector<std::string> requests;
    std::vector<uint32_t> sleeps;

    void sleep(uint32_t milliseconds) {
        sleeps.push_back(milliseconds);
        now += milliseconds;
    }

    // A second connect while connected fails the test, so each operation must disconnect before
    // the next one connects.
    int32_t connect() override {
        if (connectError) return connectError;
        EXPECT_FALSE(connected) << "a connection was left open";
        connected = true;
        ++connects;
        return 0;
    }
    void disconnect() override { connected = false; }
    // 1060 answers a name not in the map.
    int32_t openService(const String& name, bool forControl) override {
        EXPECT_TRUE(connected);
        if (!find(name)) return 1060;
        if (forControl) ++controlOpens;
        return 0;
    }
    int32_t queryStatus(const String& name, ServiceStatus& status) override {
        Service* service = find(name);
        if (!service) return 1060;
        // State changes lazily: a pending service settles only when queried at or after settleAt,
        // and NEVER keeps it pending.
        if (service->settleAt != NEVER && static_cast<int64_t>(now) >= service->settleAt) {
            service->state = service->settledState;
            service->settleAt = NEVER;
        }
        status.state = service->state;
        status.waitHint = service->waitHint;
        return 0;
    }
    int32_t startService(const String& name) override {
        // The request is recorded before the error check, so refused starts still show in
        // requests.
        requests.push_back("start " + utf8(name));
        Service* service = find(name);
        if (service->startError) return service->startError;
        beginPending(*service, START_PENDING, service->startDelay, RUNNING);
        return 0;
    }
    int32_t stopService(const String& name) override {
        requests.push_back("stop " + utf8(name));
        Service* service = find(name);
        if (service->stopError) return service->stopError;
        beginPending(*service, STOP_PENDING, service->stopDelay, STOPPED);
        return 0;
    }
    int32_t listActiveDependants(const String& name, std::vector<String>& names) override {
        for (const std::string& dependant : find(name)->dependants) {
            // operator[] adds a STOPPED entry for a name not in the map, so such a dependant is
            // never reported.
            if (services[dependant].state != STOPPED) names.push_back(fromUTF8(dependant));
        }
        return 0;
    }

private:
    static String fromUTF8(const std::string& text) { return stringFromUTF8(text.c_str()); }
    Service* find(const String& name) {
        auto found = services.find(utf8(name));
        return found == services.end() ? nullptr : &found->second;
    }
    // E.g. now 1000 and delay 3000 give settleAt 4000, so a query before then sees the pending
    // state. A zero delay settles at once.
    void beginPending(Service& service, int32_t pendingState, int64_t delay, int32_t settledState) {
        service.state = pendingState;
        service.settledState = settledState;
        service.settleAt = delay == NEVER ? NEVER : static_cast<int64_t>(now) + delay;
        if (delay == 0) service.state = settledState;
    }
};

class CapturedDebugOutput {
public:
    CapturedDebugOutput() {
        // The sink captures this, so copying is deleted to keep it from pointing at another
        // object; the destructor puts the previous sink back.
        m_previous = setDebugOutputSink([this](const String& text) { lines.push_back(utf8(text)); });
    }
    ~CapturedDebugOutput() { setDebugOutputSink(m_previous); }
    CapturedDebugOutput(const CapturedDebugOutput&) = delete;
    CapturedDebugOutput& operator=(const CapturedDebugOutput&) = delete;

    bool contains(const std::string& line) const {
        for (const std::string& seen : lines)
            if (seen == line) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    DebugOutputSink m_previous;
};

// CService keeps a reference to the manager, so the raw pointer in the clock and sleep lambdas
// stays valid as long as the service.
P<CService> serviceOn(const P<FakeServiceManager>& manager, const char* name = "svc") {
    FakeServiceManager* fake = manager.get();
    return createObject<CService>(
        __FILE__, __LINE__, String(name), P<IServiceControlManager>(manager),
        [fake] { return fake->now; }, [fake](uint32_t milliseconds) { fake->sleep(milliseconds); });
}

enum class Operation { Start, Stop };

struct ControlCase {
    const char* description;
    FakeServiceManager::Service service;
    Operation operation;
    bool expectedResult;
    int32_t expectedLastError;
    int32_t expectedFinalState;
    int expectedControlOpens;
    std::vector<std::string> expectedRequests;
    const char* expectedLine;  // one of the debug lines, or null
};

// Lets gtest print a case by its description.
void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.description; }

// The delays apply to a later start or stop of the service.
FakeServiceManager::Service withState(int32_t state, int64_t startDelay = 0, int64_t stopDelay = 0) {
    FakeServiceManager::Service service;
    service.state = state;
    service.startDelay = startDelay;
    service.stopDelay = stopDelay;
    return service;
}

// The service starts out pending and settles at settleAt into settledState.
FakeServiceManager::Service pendingUntil(int32_t pendingState, int64_t settleAt, int32_t settledState) {
    FakeServiceManager::Service service = withState(pendingState);
    service.settleAt = settleAt;
    service.settledState = settledState;
    return service;
}

// startService and stopService return these codes instead of acting.
FakeServiceManager::Service refusing(int32_t state, int32_t startError, int32_t stopError) {
    FakeServiceManager::Service service = withState(state);
    service.startError = startError;
    service.stopError = stopError;
    return service;
}

class ServiceControlTest : public testing::TestWithParam<ControlCase> {};

TEST_P(ServiceControlTest, EndsInTheExpectedStateAndReportsIt) {
    const ControlCase& c = GetParam();
    P<FakeServiceManager> manager = createObject<FakeServiceManager>(__FILE__, __LINE__);
    manager->services["svc"] = c.service;
    P<CService> service = serviceOn(manager);
    CapturedDebugOutput output;

    const bool result = c.operation == Operation::Start ? service->start() : service->stop();

    EXPECT_EQ(result, c.expectedResult);
    EXPECT_EQ(service->getLastError(), c.expectedLastError);
    EXPECT_EQ(manager->services["svc"].state, c.expectedFinalState);
    EXPECT_EQ(manager->controlOpens, c.expectedControlOpens);
    EXPECT_EQ(manager->requests, c.expectedRequests);
    // Every operation, failing or not, must close its connection.
    EXPECT_FALSE(manager->connected);
    if (c.expectedLine) {
        EXPECT_TRUE(output.contains(c.expectedLine)) << c.expectedLine;
    }
}

// A start on a start-pending service only waits, with no request. A paused service is stopped and
// then started, with two control opens. A start or stop that stays pending fails with 1053 and
// leaves the pending state. A refusal's code becomes the last error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceControlTest,
    testing::Values(
        ControlCase{"start on a running service", withState(RUNNING), Operation::Start, true, 0, RUNNING, 0, {},
                    "CService::getState (svc) -> Returned: 4\n"},
        ControlCase{"start on a start-pending service waits for it", pendingUntil(START_PENDING, 5000, RUNNING),
                    Operation::Start, true, 0, RUNNING, 0, {}, nullptr},
        ControlCase{"start on a paused service stops it first", withState(PAUSED, 2000, 2000), Operation::Start,
                    true, 0, RUNNING, 2, {"stop svc", "start svc"}, "CService::Start (svc) -> success\n"},
        ControlCase{"start on a stopped service", withState(STOPPED, 3000), Operation::Start, true, 0, RUNNING, 1,
                    {"start svc"}, "CService::Start (svc) -> success\n"},
        ControlCase{"start that stays pending", withState(STOPPED, NEVER), Operation::Start, false, 1053,
                    START_PENDING, 1, {"start svc"}, "CService::Start (svc) -> start wait timeout\n"},
        ControlCase{"start refused", refusing(STOPPED, 5, 0), Operation::Start, false, 5, STOPPED, 1,
                    {"start svc"}, "CService::Start (svc) -> can not start (5)\n"},
        ControlCase{"stop on a stopped service", withState(STOPPED), Operation::Stop, true, 0, STOPPED, 0, {},
                    nullptr},
        ControlCase{"stop that completes", withState(RUNNING, 0, 4000), Operation::Stop, true, 0, STOPPED, 1,
                    {"stop svc"}, "CService::Stop (svc) -> success\n"},
        ControlCase{"stop that stays pending", withState(RUNNING, 0, NEVER), Operation::Stop, false, 1053,
                    STOP_PENDING, 1, {"stop svc"}, "CService::Stop (svc) -> stop wait timeout\n"},
        ControlCase{"stop refused", refusing(RUNNING, 0, 1052), Operation::Stop, false, 1052, RUNNING, 1,
                    {"stop svc"}, "CService::Stop (svc) -> can not stop (1052)\n"}));

TEST(ServiceTest, GetStateWithoutWaitAnswersThePendingStateAtOnce) {
    P<FakeServiceManager> manager = createObject<FakeServiceManager>(__FILE__, __LINE__);
    manager->services["svc"] = pendingUntil(STOP_PENDING, 5000, STOPPED);
    P<CService> service = serviceOn(manager);

    // Without waiting, the pending state comes back with no sleep; waiting polls until the 5000 ms
    // settle time.
    EXPECT_EQ(service->getState(false, 30000), STOP_PENDING);
    EXPECT_TRUE(manager->sleeps.empty());
    EXPECT_EQ(service->getState(true, 30000), STOPPED);
}

// The pause between queries is a tenth of the wait hint, kept between 1 s and 10 s.
TEST(ServiceTest, PendingWaitPausesByTheWaitHint) {
    struct Case {
        uint32_t waitHint;
        uint32_t expectedPause;
    };
    // Expected pauses: 0 and 5000 are raised to the 1000 ms floor, 50000 gives 5000, and 400000 is
    // capped at 10000. settleAt 1 means the first pause is enough.
    for (const Case& c : {Case{0, 1000}, Case{5000, 1000}, Case{50000, 5000}, Case{400000, 10000}}) {
        P<FakeServiceManager> manager = createObject<FakeServiceManager>(__FILE__, __LINE__);
        manager->services["svc"] = pendingUntil(START_PENDING, 1, RUNNING);
        manager->services["svc"].waitHint = c.waitHint;
        EXPECT_EQ(serviceOn(manager)->getState(true, 30000), RUNNING);
        EXPECT_EQ(manager->sleeps, std::vector<uint32_t>{c.expectedPause}) << c.waitHint;
    }
}

TEST(ServiceTest, PendingWaitGivesUpAfterTheTimeOutWithTheLastStateSeen) {
    P<FakeServiceManager> manager = createObject<FakeServiceManager>(__FILE__, __LINE__);
    manager->services["svc"] = pendingUntil(START_PENDING, NEVER, RUNNING);
    P<CService> service = serviceOn(manager);
    CapturedDebugOutput output;

    // The fake clock must end above 1000 ms and by 2000 ms, so the 200 ms time-out does not cut
    // the wait short. The result is error 1053 and the last state seen.
    EXPECT_EQ(service->getState(true, 200), START_PENDING);  // waits at least 1000 ms
    EXPECT_EQ(service->getLastError(), 1053);
    EXPECT_GT(manager->now, 1000u);
    EXPECT_LE(manager->now, 2000u);
    EXPECT_TRUE(output.contains("CService::GetRealServiceState -> QueryServiceStatusEx timed out (1053)\n"));
}

// An unknown service gives state 0 and error 1060 for queries and for start, and the connection is
// still closed.
TEST(ServiceTest, UnknownServiceGivesStateZeroAndTheSystemCode) {
    P<FakeServiceManager> manager = createObject<FakeServiceManager>(__FILE__, __LINE__);
    P<CService> service = serviceOn(manager, "NoSuchService");
    CapturedDebugOutput output;

    EXPECT_EQ(service->getState(false, 0), 0);
    EXPECT_EQ(service->getLastError(), 1060);
    EXPECT_TRUE(output.contains("CService::getState -> OpenService failed (1060)\n"));
    EXPECT_FALSE(service->start());
    EXPECT_TRUE(output.contains("CService::Start -> OpenService failed (1060)\n"));
    EXPECT_FALSE(manager->connected);
}

TEST(ServiceTest, RunAndStopStatesFollowTheServiceState) {
    struct Case {
        int32_t state;
        bool exists;
        int32_t run;
        int32_t stop;
    };
    // Run state is 1 for every state but STOPPED and 2 for STOPPED, the stop state is the reverse,
    // and 0 covers both for a missing service. No case sleeps, so pending states are not waited
    // for.
    for (const Case& c : {Case{RUNNING, true, 1, 2}, Case{START_PENDING, true, 1, 2},
                          Case{STOP_PENDING, true, 1, 2}, Case{PAUSED, true, 1, 2}, Case{STOPPED, true, 2, 1},
                          Case{0, false, 0, 0}}) {
        P<FakeServiceManager> manager = createObject<FakeServiceManager>(__FILE__, __LINE__);
        if (c.exists) manager->services["svc"] = withState(c.state);
        P<CService> service = serviceOn(manager);
        EXPECT_EQ(service->getRunState(), c.run) << c.state;
        EXPECT_EQ(service->getStopState(), c.stop) << c.state;
        EXPECT_TRUE(manager->sleeps.empty());
    }
}

TEST(ServiceTest, StopStopsActiveDependantsFirst) {
    P<FakeServiceManager> manager = createObject<FakeServiceManager>(__FILE__, __LINE__);
    manager->services["svc"] = withState(RUNNING, 0, 1000);
    manager->services["svc"].dependants = {"idle", "busy", "quick"};
    manager->services["idle"] = withState(STOPPED);
    manager->services["busy"] = withState(RUNNING, 0, 3000);
    manager->services["busy"].waitHint = 500;
    manager->services["quick"] = withState(RUNNING, 0, 0);

    // Only active dependants are stopped, in listed order and each until it has stopped, before
    // the service itself.
    EXPECT_TRUE(serviceOn(manager)->stop());
    EXPECT_EQ(manager->requests, (std::vector<std::string>{"stop busy", "stop quick", "stop svc"}));
    EXPECT_EQ(manager->services["busy"].state, STOPPED);
    EXPECT_EQ(manager->services["quick"].state, STOPPED);
    EXPECT_EQ(manager->services["svc"].state, STOPPED);
}

// A dependant that never stops delays the service's own stop by at most 30 s.
TEST(ServiceTest, DependantThatDoesNotStopIsGivenUpOn) {
    P<FakeServiceManager> manager = createObject<FakeServiceManager>(__FILE__, __LINE__);
    manager->services["svc"] = withState(RUNNING, 0, 1000);
    manager->services["svc"].dependants = {"stuck", "later"};
    manager->services["stuck"] = withState(RUNNING, 0, NEVER);
    manager->services["stuck"].waitHint = 1000;
    manager->services["later"] = withState(RUNNING, 0, 0);

    EXPECT_TRUE(serviceOn(manager)->stop());
    // After the stuck dependant is given up on, the later one is not requested, yet the service's
    // own stop still succeeds.
    EXPECT_EQ(manager->requests, (std::vector<std::string>{"stop stuck", "stop svc"}));
    EXPECT_LE(manager->now, 30000u + 1000u + 1000u);
}

// A later success does not clear the error of the refused start.
TEST(ServiceTest, LastErrorSurvivesLaterSuccesses) {
    P<FakeServiceManager> manager = createObject<FakeServiceManager>(__FILE__, __LINE__);
    manager->services["svc"] = refusing(STOPPED, 1058, 0);
    P<CService> service = serviceOn(manager);

    EXPECT_FALSE(service->start());
    manager->services["svc"].startError = 0;
    EXPECT_TRUE(service->start());
    EXPECT_EQ(service->getLastError(), 1058);
}

TEST(ServiceTest, UnreachableManagerFailsEveryOperation) {
    P<FakeServiceManager> manager = createObject<FakeServiceManager>(__FILE__, __LINE__);
    manager->connectError = 1722;
    P<CService> service = serviceOn(manager);
    CapturedDebugOutput output;

    // With every connect failing, even a waiting query returns 0 at once; each operation fails
    // with 1722.
    EXPECT_EQ(service->getState(true, 30000), 0);
    EXPECT_FALSE(service->start());
    EXPECT_FALSE(service->stop());
    EXPECT_EQ(service->getRunState(), 0);
    EXPECT_EQ(service->getLastError(), 1722);
    EXPECT_TRUE(output.contains("CService::getState -> OpenSCManager failed (1722)\n"));
    EXPECT_TRUE(output.contains("CService::Start -> OpenSCManager failed (1722)\n"));
}

// No system bus (as in containers): the real manager answers state 0 and 1722.
TEST(ServiceTest, WithoutASystemBusTheStateIsUnknown) {
    test::TempFolder folder;
    // Points the system bus at a socket file that does not exist in a temporary folder, so the
    // real manager cannot connect.
    test::ScopedEnvironmentVariable bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + folder.file("no-bus"));
    P<CService> service = createObject<CService>(__FILE__, __LINE__, String("ShellHWDetection"));

    EXPECT_EQ(service->getState(false, 0), 0);
    EXPECT_EQ(service->getLastError(), 1722);
    EXPECT_EQ(service->getRunState(), 0);
    EXPECT_FALSE(service->start());
    EXPECT_FALSE(service->stop());
    EXPECT_EQ(service->getLastError(), 1722);
}

// ShellHWDetection maps to udisks2.service and a bare name gets ".service". Names already ending
// in .service or .socket are kept.
TEST(SystemdServiceManagerTest, ServiceNamesMapToUnits) {
    struct Case {
        const char* service;
        const char* unit;
    };
    for (const Case& c : {Case{"ShellHWDetection", "udisks2.service"}, Case{"cups", "cups.service"},
                          Case{"udisks2.service", "udisks2.service"}, Case{"dbus.socket", "dbus.socket"}}) {
        EXPECT_EQ(utf8(CSystemdServiceManager::unitName(String(c.service))), c.unit);
    }
}

// active and reloading count as running, activating and deactivating as the two pending states,
// inactive and failed as stopped, and any other text as 0.
TEST(SystemdServiceManagerTest, ActiveStatesMapToServiceStates) {
    struct Case {
        const char* activeState;
        int32_t state;
    };
    for (const Case& c : {Case{"active", RUNNING}, Case{"reloading", RUNNING}, Case{"activating", START_PENDING},
                          Case{"deactivating", STOP_PENDING}, Case{"inactive", STOPPED}, Case{"failed", STOPPED},
                          Case{"", 0}, Case{"something-new", 0}}) {
        EXPECT_EQ(CSystemdServiceManager::stateOfActiveState(String(c.activeState)), c.state) << c.activeState;
    }
}

} // namespace
} // namespace peru::win32
