/*
 * Starts a program as a child process and tracks it through a pidfd. The constructor turns URIs
 * into paths, spawns the child with posix_spawn, applies the priority, opens the pidfd and hands
 * it to ProcessWatcher together with a wrapper of this object. updateEndLocked reads the exit
 * state lazily under m_stateLock. processEnded runs the end callbacks collected so far under
 * m_callbackLock and marks them done. One table maps Windows priority classes to nice values in
 * both directions.
 */
#include "peru/win32/CProcess.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <win32/winerror.h>

#include "ProcessWatcher.h"
#include "pathText.h"
#include "peru/CError.h"
#include "peru/CInstanceWrapper.h"
#include "peru/CMutexLock.h"
#include "peru/IPathes.h"
#include "peru/IURI.h"
#include "peru/win32/commandLine.h"
#include "peru/win32/win32Errors.h"

#ifndef P_PIDFD
// Defined with the kernel's value when the C library headers lack it, so that waitid can wait on a
// pidfd.
#define P_PIDFD 3
#endif

extern char** environ;

namespace peru::win32 {

namespace {

// terminate returns this when the process has not ended within the wait.
constexpr int32_t WAIT_TIMED_OUT = 258;

struct PriorityClass {
    int32_t level;
    int nice;
};

// Windows priority classes idle, below normal, normal, above normal, high
// and realtime as nice values.
constexpr PriorityClass PRIORITY_CLASSES[] = {{-20, 19}, {-10, 10}, {0, 0}, {10, -5}, {20, -10}, {30, -20}};

// Looks the level up in the table. A level that is not listed gives nice 0; for example, 10 gives
// -5 but 5 gives 0.
int niceOfLevel(int32_t level) {
    for (const PriorityClass& entry : PRIORITY_CLASSES) {
        if (entry.level == level) return entry.nice;
    }
    return 0;
}

// Reverse lookup. A nice value that is not listed, such as 5, reports level 0.
int32_t levelOfNice(int nice) {
    for (const PriorityClass& entry : PRIORITY_CLASSES) {
        if (entry.nice == nice) return entry.level;
    }
    return 0;
}

// Compares the last four characters without regard to case, so "SETUP.EXE" matches. A path of
// exactly ".exe" does not match.
bool endsWithExeExtension(const std::string& path) {
    if (path.size() <= 4) return false;
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension == ".exe";
}

// Our helper programs carry no ".exe": "X.exe" starts X when only X exists.
std::string executableFile(const std::string& path) {
    // Example for "bin/tool.exe": an existing file is used as it is. Otherwise "bin/tool" is used
    // if it is executable, and failing that the original path is kept, so the spawn error names
    // it.
    if (!endsWithExeExtension(path) || access(path.c_str(), F_OK) == 0) return path;
    const std::string stem = path.substr(0, path.size() - 4);
    return access(stem.c_str(), X_OK) == 0 ? stem : path;
}

// A child we could not watch still gets reaped, so it never stays a zombie.
void reapInBackground(pid_t pid) {
    // The detached thread blocks in waitpid, retries only on EINTR and discards the status.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Returns the child's pid, or -1 with errno set to the spawn error. A null folder keeps the
// current directory.
pid_t spawn(const std::string& file, const std::vector<std::string>& arguments, const std::string* folder) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    // The child starts with no blocked signals and with every signal that can be changed reset to
    // its default action, so this process's masks and ignored signals do not pass on.
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    sigset_t allSignals;
    sigfillset(&allSignals);
    // SIGKILL and SIGSTOP are taken out of the set because their actions cannot be changed.
    sigdelset(&allSignals, SIGKILL);
    sigdelset(&allSignals, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (folder) posix_spawn_file_actions_addchdir_np(&actions, folder->c_str());
    // Windows' "no handle inheritance": only the standard streams pass.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    pid_t pid = -1;
    // A name without a slash is looked up on PATH like a shell command. Anything with a slash is
    // used as given.
    const bool searchPath = file.find('/') == std::string::npos;
    const int error = searchPath ? posix_spawnp(&pid, file.c_str(), &actions, &attributes, argv.data(), environ)
                                 : posix_spawn(&pid, file.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error instead of setting errno, so the error is copied into errno
    // for the caller's throwErrnoError.
    if (error != 0) {
        errno = error;
        return -1;
    }
    return pid;
}

} // namespace

CProcess::CProcess(const P<IURI>& executable, const String& arguments, const P<IURI>& workingFolder,
                   int32_t priority)
    : m_callbackLock(createMutex()) {
    // The system object's conversion is the path service's; the service is
    // asked directly so a start from a worker thread never creates the
    // system object (which belongs to the GUI thread) there.
    const P<IPathes>& pathes = getGlobalObject<IPathes>();
    const String path = pathes->uriToPath(executable.get(), true);
    // The stored command line quotes the path and appends the arguments unchanged. The child's
    // argv is built separately below.
    m_commandLine = String("\"") + path + "\"";
    if (!arguments->isNull()) m_commandLine = m_commandLine + " " + arguments;

    // The program comes from the path itself and never from splitting the
    // command line, so a quote in the path cannot add arguments.
    std::vector<std::string> argv{toUtf8(path)};
    if (!arguments->isNull()) {
        for (const String& argument : splitCommandLineArguments(arguments)) argv.push_back(toUtf8(argument));
    }
    std::string folder;
    if (workingFolder) folder = toUtf8(pathes->uriToPath(workingFolder.get(), false));

    // argv[0] keeps the path as given, while the file actually run may be the name without ".exe".
    const pid_t pid = spawn(executableFile(argv[0]), argv, workingFolder ? &folder : nullptr);
    if (pid < 0) {
        throwErrnoError(errno, String("Error executing file '") + path + "': '%ERRORDESC%'.", executable.get());
    }
    m_pid = static_cast<int32_t>(pid);
    // The priority is applied after the start. Level 0 and levels outside the table map to nice 0
    // and skip the call.
    if (niceOfLevel(priority) != 0) setpriority(PRIO_PROCESS, static_cast<id_t>(pid), niceOfLevel(priority));

    // Without a pidfd the child cannot be watched, so it is reaped in the background and the start
    // fails with the errno, which is saved before reapInBackground runs.
    m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (m_pidfd < 0) {
        const int error = errno;
        reapInBackground(pid);
        throwErrnoError(error, String("Error executing file '") + path + "': '%ERRORDESC%'.", executable.get());
    }
    try {
        // The wrapper is how the watcher reaches this object. If watch throws, the pidfd is closed
        // and the child is reaped before the exception is rethrown.
        ProcessWatcher::instance().watch(m_pidfd, new CInstanceWrapper(this));
    } catch (...) {
        close(m_pidfd);
        reapInBackground(pid);
        throw;
    }
}

CProcess::~CProcess() {
    if (m_pidfd >= 0) close(m_pidfd);
}

bool CProcess::updateEndLocked() {
    // Callers must hold m_stateLock. Once the child is reaped, the stored code is reused, because
    // a child can be waited on only once.
    if (m_reaped) return true;
    siginfo_t info{};
    // WNOHANG makes this a check that does not block. si_pid stays 0 while the child runs.
    if (waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(m_pidfd), &info, WEXITED | WNOHANG) != 0) {
        // Someone else reaped it (SIGCHLD ignored); its code is lost.
        if (errno != ECHILD) return false;
        m_reaped = true;
        m_exitCode = 0;
        return true;
    }
    if (info.si_pid == 0) return false;
    m_reaped = true;
    // A normal exit gives its status. A SIGKILL sent by terminate gives 0. Any other signal gives
    // 128 plus its number; for example, SIGTERM (15) gives 143.
    if (info.si_code == CLD_EXITED) {
        m_exitCode = info.si_status;
    } else if (m_terminated && info.si_status == SIGKILL) {
        m_exitCode = 0;
    } else {
        m_exitCode = 128 + info.si_status;
    }
    return true;
}

// Records the end first, so getExitCode called from a callback finds the reaped state. It then
// takes the pending callbacks out and marks them done before running them.
void CProcess::processEnded() {
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        updateEndLocked();
    }
    CMutexLock lock(m_callbackLock);
    std::vector<EndCallback> callbacks;
    callbacks.swap(m_endCallbacks);
    m_callbacksDone = true;
    for (const EndCallback& callback : callbacks) callback(this);
}

// A callback added after the end has been reported runs at once, so a
// process that ends before its callbacks are added still reports its end.
void CProcess::addEndCallback(EndCallback callback) {
    // Both paths hold m_callbackLock, so a callback is either queued before processEnded swaps the
    // list or run here.
    CMutexLock lock(m_callbackLock);
    if (m_callbacksDone) {
        callback(this);
        return;
    }
    m_endCallbacks.push_back(std::move(callback));
}

int32_t CProcess::getProcessId() { return m_pid; }

bool CProcess::isFinished() {
    std::lock_guard<std::mutex> guard(m_stateLock);
    return updateEndLocked();
}

int32_t CProcess::getExitCode() {
    std::lock_guard<std::mutex> guard(m_stateLock);
    // Returns -1 while the process still runs.
    return updateEndLocked() ? m_exitCode : -1;
}

int32_t CProcess::terminate(int32_t milliseconds) {
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        // Windows refuses to end a process that has already ended.
        if (updateEndLocked()) throwWin32Error(ERROR_ACCESS_DENIED, String("Error terminating process"));
        // Set before the signal so that a reap that races with it records code 0. It is reset if
        // the signal can't be sent.
        m_terminated = true;
        if (syscall(SYS_pidfd_send_signal, m_pidfd, SIGKILL, nullptr, 0) != 0) {
            m_terminated = false;
            throwErrnoError(errno, String("Error terminating process"));
        }
    }
    // The pidfd turns readable when the child ends. A negative timeout waits without limit; for
    // example, terminate(500) returns WAIT_TIMED_OUT if the child is still alive after 500 ms.
    pollfd ended{m_pidfd, POLLIN, 0};
    const int timeout = milliseconds < 0 ? -1 : milliseconds;
    int ready;
    while ((ready = poll(&ended, 1, timeout)) < 0 && errno == EINTR) {
    }
    return ready > 0 ? 0 : WAIT_TIMED_OUT;
}

bool CProcess::setPriority(int32_t level) {
    std::lock_guard<std::mutex> guard(m_stateLock);
    if (updateEndLocked()) return false;
    // Returns false for an ended process, or when the system refuses the nice value, for example a
    // raise in priority without permission.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(m_pid), niceOfLevel(level)) == 0;
}

int32_t CProcess::getPriority() {
    static const char* const failure = "getProcessPriority failed. Maybe the process isn't running anymore?";
    std::lock_guard<std::mutex> guard(m_stateLock);
    if (updateEndLocked()) throw CError(String(failure), String("CProcess"));
    // getpriority can legitimately return -1, so errno is cleared first and only a set errno
    // counts as failure.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(m_pid));
    if (nice == -1 && errno != 0) throw CError(String(failure), String("CProcess"));
    return levelOfNice(nice);
}

// The pidfd stays owned by this object and is closed by its destructor.
int CProcess::getHandle() { return m_pidfd; }

} // namespace peru::win32
