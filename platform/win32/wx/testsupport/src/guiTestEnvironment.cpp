/*
 * A gtest global environment that, when any selected suite is a Gui one, uses DISPLAY or starts
 * its own Xvfb, starts wxWidgets with the factory's application, makes an event loop active and
 * installs the wx back ends; TearDown undoes these in reverse and stops the server. The file-scope
 * flags are what hasDisplay and onOwnXvfb answer, and pumpUntil drives the loop made in SetUp. The
 * environment registers itself during static initialisation, so setAppFactory has to be called
 * before the tests run SetUp.
 */
#include "win32/wx/test/guiTestEnvironment.h"
#include "win32/wx/test/toolkitLeakSuppressions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <win32/winuser.h>

#include "win32/wx/installWxBackends.h"

// After the Windows-layer headers: wx defines TRUE and FALSE as macros.
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

extern char** environ;

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the leak checker asks this hook for its suppression text.
extern "C" const char* __lsan_default_suppressions() {
    return win32::wx::test::toolkitLeakSuppressions();
}
#endif

namespace win32::wx::test {

namespace {

// Set by setAppFactory; null makes SetUp use a plain wxApp.
AppFactory appFactory = nullptr;
bool displayReady = false;
bool ownXvfb = false;
pid_t xvfbPid = -1;
wxEventLoopBase* eventLoop = nullptr;

bool findXvfb(std::string& path) {
    for (const char* candidate : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"}) {
        if (access(candidate, X_OK) == 0) {
            path = candidate;
            return true;
        }
    }
    return false;
}

// Runs the server in a child that the kernel ends when the test program
// ends, also when a failed test aborts it. Its output goes to /dev/null, so
// that it holds no pipe of the program's caller open.
pid_t spawnXvfb(const std::string& program, const char* const argv[], int readEnd) {
    const pid_t parent = getpid();
    const pid_t child = fork();
    // The parent gets the child's pid, or -1 when fork failed, which startXvfb checks.
    if (child != 0) return child;
    // The getppid check catches a parent that ended between fork and prctl, which the death signal
    // would miss.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    // Only the write end, named by number after -displayfd, is left for the server.
    close(readEnd);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
    execve(program.c_str(), const_cast<char* const*>(argv), environ);
    _exit(127);
}

// Starts Xvfb on a free display number, which it writes to the pipe once it
// accepts connections.
bool startXvfb() {
    std::string program;
    if (!findXvfb(program)) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string displayFd = std::to_string(fds[1]);
    std::string screen = std::to_string(XVFB_WIDTH) + "x" + std::to_string(XVFB_HEIGHT) + "x" +
                         std::to_string(XVFB_DEPTH);
    const char* argv[] = {program.c_str(), "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(),
                          "-nolisten", "tcp", "-noreset", nullptr};
    xvfbPid = spawnXvfb(program, argv, fds[0]);
    // With the parent's write end closed, read sees end of file when the server dies without
    // writing.
    close(fds[1]);
    if (xvfbPid < 0) {
        close(fds[0]);
        xvfbPid = -1;
        return false;
    }
    // Reads the display number up to the newline, e.g. "99\n" sets DISPLAY to ":99"; an empty
    // number means the server wrote nothing, so it is stopped and reaped.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) {
        kill(xvfbPid, SIGTERM);
        waitpid(xvfbPid, nullptr, 0);
        xvfbPid = -1;
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    ownXvfb = true;
    return true;
}

void stopXvfb() {
    if (xvfbPid <= 0) return;
    kill(xvfbPid, SIGTERM);
    waitpid(xvfbPid, nullptr, 0);
    xvfbPid = -1;
}

bool isGuiSuiteName(const std::string& name) {
    // Matches suites whose names begin with "Gui" and prefixed ones such as "Prefix/GuiSomething".
    return name.rfind("Gui", 0) == 0 || name.find("/Gui") != std::string::npos;
}

// Tests that need no display run without one being started.
bool anyGuiTestSelected() {
    const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit->total_test_suite_count(); ++i) {
        const ::testing::TestSuite* suite = unit->GetTestSuite(i);
        if (suite->test_to_run_count() > 0 && isGuiSuiteName(suite->name())) return true;
    }
    return false;
}

class CGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Returning early leaves hasDisplay false, so REQUIRE_DISPLAY skips each test.
        if (!anyGuiTestSelected()) return;
        const char* display = std::getenv("DISPLAY");
        if ((!display || !*display) && !startXvfb()) return;
        // Makes GDK use X11 and so the display in DISPLAY.
        setenv("GDK_BACKEND", "x11", 1);
        // Static so that the arguments outlive SetUp.
        static int argc = 1;
        static char* argv[] = {program_invocation_short_name, nullptr};
        wxApp::SetInstance(appFactory ? appFactory() : new wxApp());
        if (!wxEntryStart(argc, argv)) return;
        // Sends wx log output to stderr and deletes the target it replaces.
        delete wxLog::SetActiveTarget(new wxLogStderr());
        if (!wxTheApp->CallOnInit()) return;
        // The loop is made active but never run; pumpUntil dispatches through it.
        eventLoop = wxTheApp->GetTraits()->CreateEventLoop();
        wxEventLoopBase::SetActive(eventLoop);
        installWxBackends();
        displayReady = true;
    }

    void TearDown() override {
        // wx is torn down only after a complete SetUp; stopXvfb runs anyway, since the server may
        // have started before a later step failed.
        if (displayReady) {
            uninstallWxBackends();
            wxEventLoopBase::SetActive(nullptr);
            delete eventLoop;
            eventLoop = nullptr;
            wxTheApp->OnExit();
            wxEntryCleanup();
            displayReady = false;
        }
        stopXvfb();
    }
};

[[maybe_unused]] const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new CGuiEnvironment);

} // namespace

void setAppFactory(AppFactory factory) {
    appFactory = factory;
}

bool hasDisplay() {
    return displayReady;
}

bool onOwnXvfb() {
    return ownXvfb;
}

bool pumpUntil(const std::function<bool()>& done) {
    // Each round drains pending toolkit events, wx pending events and Windows-layer messages, and
    // sleeps 5 ms only when none were handled; after 10 seconds it answers false without asking
    // done again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        bool busy = false;
        while (eventLoop && eventLoop->Pending()) {
            eventLoop->Dispatch();
            busy = true;
        }
        if (wxTheApp) wxTheApp->ProcessPendingEvents();
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
            busy = true;
        }
        if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace win32::wx::test
