/*
 * Installs one handler for fatal signals. It writes a crash report with an exception code,
 * registers, modules and stack to stderr, and also to a new log file when a log folder is set. It
 * then re-raises the signal with its default action. InstallCrashHandler copies the folder,
 * product name and UTC offset into static state, maps the text buffer and an alternate signal
 * stack, and registers handleSignal. Crashing threads take a spin lock one at a time, build the
 * report into the single shared buffer, write it, and then wait for the others before the signal
 * is re-raised.
 */
#include "vexcda/app/CrashHandler.h"

#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/ucontext.h>
#include <sys/uio.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "vexcda/app/CrashText.h"

// Everything the signal handler does is async-signal-safe: no allocation, no
// ordinary lock, no stdio; memory is read through process_vm_readv, which
// reports an unreadable address instead of faulting, and the text is built in
// a buffer reserved at installation.

namespace vexcda {

namespace {

// The trap and abort signals are caught as well as the fault signals.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
// Capacity handed to CCrashText together with the buffer mapped at installation.
constexpr size_t kTextCapacity = 256 * 1024;
// The handler runs on its own stack, so it can still run after a stack overflow.
constexpr size_t kAlternateStackSize = 128 * 1024;
constexpr int kBuildNumber = 1402;
// Upper bound on the addresses collectFrames writes into its caller's array.
constexpr int kMaxFrames = 32;
// Stack bytes dumped from RSP: 32 rows of 16.
constexpr size_t kStackBytes = 512;

// Set by InstallCrashHandler so the handler can read it without allocating. An empty logFolder
// means the report goes to stderr only.
struct HandlerState {
    char* text = nullptr;
    char logFolder[1024] = {};
    char product[256] = {};
    long utcOffsetSeconds = 0;
};

HandlerState g_state;
std::atomic<bool> g_installed{false};
// Serialises report building, since every thread writes into the one buffer in g_state.text.
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
// Kernel thread id of the lock holder; 0 when no thread holds it, since no thread has id 0.
// handleSignal uses it to spot a fault inside its own work.
std::atomic<long> g_owner{0};
// Counted before the lock is taken, so a thread still waiting for it counts as unfinished in
// awaitOtherThreads.
std::atomic<int> g_entered{0};
std::atomic<int> g_finished{0};

long currentThread() {
    return syscall(SYS_gettid);
}

// The value goes into tv_nsec, so it must be below one second.
void pause(long nanoseconds) {
    timespec delay{0, nanoseconds};
    nanosleep(&delay, nullptr);
}

// Truncates to capacity - 1 bytes and always terminates the result; capacity must be at least 1.
void copyText(char* target, size_t capacity, const std::string& source) {
    const size_t length = source.size() < capacity - 1 ? source.size() : capacity - 1;
    memcpy(target, source.data(), length);
    target[length] = 0;
}

// True only when every byte was copied; a partial read counts as failure.
bool readMemory(uintptr_t address, void* target, size_t bytes) {
    iovec local{target, bytes};
    iovec remote{reinterpret_cast<void*>(address), bytes};
    return syscall(SYS_process_vm_readv, getpid(), &local, 1, &remote, 1, 0) == static_cast<long>(bytes);
}

// The text and the signal's exception record.
struct Crash {
    int signal = 0;
    int code = 0;
    uint32_t exceptionCode = 0;
    uint32_t flags = 0;
    int parameterCount = 0;
    uint64_t parameters[2] = {};
    const ucontext_t* context = nullptr;
};

uint64_t reg(const ucontext_t* context, int index) {
    return static_cast<uint64_t>(context->uc_mcontext.gregs[index]);
}

// info and context may be null; code and address are then 0.
Crash describe(int signal, const siginfo_t* info, const ucontext_t* context) {
    Crash crash;
    crash.signal = signal;
    crash.code = info ? info->si_code : 0;
    crash.context = context;
    const uint64_t address = info ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
    crash.exceptionCode = CrashExceptionCode(signal, crash.code, address, context ? reg(context, REG_RSP) : 0);
    // Only these three codes get the two parameters: the write flag, then the faulting address.
    const bool memoryFault = crash.exceptionCode == 0xC0000005 || crash.exceptionCode == 0xC0000006 ||
                             crash.exceptionCode == 0xC00000FD;
    if (memoryFault) {
        // Bit 1 of the page-fault error code marks a write.
        crash.parameters[0] = context && (reg(context, REG_ERR) & 2) ? 1 : 0;
        crash.parameters[1] = address;
        crash.parameterCount = 2;
    }
    // Only SIGABRT is reported as noncontinuable.
    if (signal == SIGABRT) crash.flags = 1;
    return crash;
}

// The mapped file that holds the address: its name and first mapping.
struct Module {
    char name[256] = {};
    uint64_t base = 0;
    bool found = false;
};

// Keeps what follows the last '/', truncated to capacity - 1. Example: /usr/lib/libc.so.6 gives
// libc.so.6.
void fileName(const char* path, char* target, size_t capacity) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/') name = p + 1;
    }
    size_t i = 0;
    for (; name[i] && i + 1 < capacity; ++i) target[i] = name[i];
    target[i] = 0;
}

// Takes the first maps entry whose range holds the address. If the maps cannot be read or none
// matches, the name stays empty and the base 0.
Module moduleOf(uint64_t address) {
    Module module;
    CMapsReader maps;
    if (!maps.Open()) return module;
    CMapsReader::Entry entry;
    while (maps.Next(entry)) {
        if (address >= entry.begin && address < entry.end) {
            fileName(entry.path, module.name, sizeof(module.name));
            module.base = entry.firstBegin;
            module.found = true;
            break;
        }
    }
    return module;
}

// Lists only entries whose path starts with '/' and merges runs of the same file that touch end to
// end. Example: a file mapped at 1000-2000 and 2000-3000 prints as one line, 1000-3000; a gap
// starts a new line.
void appendModules(CCrashText& text) {
    CMapsReader maps;
    if (!maps.Open()) return;
    text.Put("Module Addresses:\n");
    CMapsReader::Entry entry;
    char current[sizeof(entry.path)] = {};
    uint64_t begin = 0;
    uint64_t end = 0;
    auto flush = [&] {
        // Nothing is printed until a first file has been seen.
        if (!current[0]) return;
        char name[256];
        fileName(current, name, sizeof(name));
        text.PadLeft(name, 12);
        text.Put(" : ");
        text.Hex(begin, 16);
        text.Put("-");
        text.Hex(end, 16);
        text.Put("\n");
    };
    while (maps.Next(entry)) {
        if (entry.path[0] != '/') continue;
        if (strcmp(entry.path, current) == 0 && entry.begin == end) {
            end = entry.end;
            continue;
        }
        flush();
        // current has the same size as entry.path, so the copy fits.
        strcpy(current, entry.path);
        begin = entry.begin;
        end = entry.end;
    }
    // Prints the last run, which the loop leaves pending.
    flush();
}

void appendAdditionalInformation(CCrashText& text, const Crash& crash) {
    if (crash.parameterCount == 0) return;
    text.Put("Additional Information:\n");
    const uint64_t target = crash.parameters[1];
    // A null or all-ones address is printed as a generic read/write at zero.
    if (target != 0 && target != ~uint64_t(0)) {
        text.Put(crash.parameters[0] ? "Attempted to write at 0x" : "Attempted to read at 0x");
        text.Hex(target, 16);
        text.Put("\n");
    } else {
        text.Put("Attempted to read/write at 0x0000000000000000\n");
    }
    text.Put("\n");
}

void appendFlags(CCrashText& text, uint32_t flags) {
    if (flags == 0) {
        text.Put("The exception is continuable.");
    } else if (flags == 1) {
        text.Put("The exception is noncontinuable.");
    } else {
        text.Put("Unknown exception flags: 0x");
        text.Hex(flags, 8);
    }
    // Also opens the Context section that appendRegisters fills.
    text.Put("\n\nContext:\n\n");
}

void line(CCrashText& text, const char* label, uint64_t value, int digits) {
    text.Put(label);
    text.Put("0x");
    text.Hex(value, digits);
    text.Put("\n");
}

void appendFloatingPoint(CCrashText& text, const _libc_fpstate& fp) {
    text.Put("Floating Point State:\n");
    line(text, "Control:      ", fp.cwd, 8);
    line(text, "Status:       ", fp.swd, 8);
    line(text, "Tag:          ", fp.ftw, 8);
    line(text, "ErrorOffset:  ", fp.rip, 16);
    line(text, "DataOffset:   ", fp.rdp, 16);
    line(text, "DataSelector: ", 0, 8);
    text.Put("Registers:\n");
    for (int i = 0; i < 8; ++i) {
        long double value = 0;
        // Each x87 register holds 10 bytes of extended precision; printing it as a double can lose
        // precision or range.
        memcpy(&value, &fp._st[i], 10);
        text.Put("  ");
        text.Decimal(i);
        text.Put(": ");
        text.Scientific(static_cast<double>(value));
        text.Put("\n");
    }
    text.Put("\n");
}

void appendRegisters(CCrashText& text, const ucontext_t* context) {
    if (context->uc_mcontext.fpregs) appendFloatingPoint(text, *context->uc_mcontext.fpregs);
    // One word holds four selectors: CS in bits 0-15, GS in 16-31, FS in 32-47, SS in 48-63.
    const uint64_t segments = reg(context, REG_CSGSFS);
    text.Put("Segment registers:\n");
    line(text, "GS: ", (segments >> 16) & 0xFFFF, 8);
    line(text, "FS: ", (segments >> 32) & 0xFFFF, 8);
    line(text, "ES: ", 0, 8);
    line(text, "DS: ", 0, 8);
    text.Put("\n");
    static constexpr struct {
        const char* label;
        int index;
    } kIntegers[] = {{"RAX: ", REG_RAX}, {"RBX: ", REG_RBX}, {"RCX: ", REG_RCX}, {"RDX: ", REG_RDX},
                     {"RDI: ", REG_RDI}, {"RSI: ", REG_RSI}, {"R8:  ", REG_R8},  {"R9:  ", REG_R9},
                     {"R10: ", REG_R10}, {"R11: ", REG_R11}, {"R12: ", REG_R12}, {"R13: ", REG_R13},
                     {"R14: ", REG_R14}, {"R15: ", REG_R15}};
    text.Put("Integer registers:\n");
    for (const auto& integer : kIntegers) line(text, integer.label, reg(context, integer.index), 16);
    text.Put("\n");
    text.Put("Control registers:\n");
    line(text, "RBP:    ", reg(context, REG_RBP), 16);
    line(text, "RIP:    ", reg(context, REG_RIP), 16);
    line(text, "RSP:    ", reg(context, REG_RSP), 16);
    line(text, "SegCS:  ", segments & 0xFFFF, 8);
    line(text, "SegSS:  ", (segments >> 48) & 0xFFFF, 8);
    line(text, "EFlags: ", reg(context, REG_EFL), 8);
    text.Put("\n");
    if (!context->uc_mcontext.fpregs) return;
    // The first 512 bytes of the floating-point save area are dumped in rows of 16 bytes, with a
    // space every 4.
    const auto* bytes = reinterpret_cast<const uint8_t*>(context->uc_mcontext.fpregs);
    text.Put("Extended registers:");
    for (int i = 0; i < 512; ++i) {
        text.Put(i % 16 == 0 ? "\n" : i % 4 == 0 ? " " : "");
        text.Hex(bytes[i], 2);
    }
    text.Put("\n\n");
}

// The return addresses: backtrace from the faulting instruction on, else the
// frame chain from RBP, every word read checked.
int collectFrames(const ucontext_t* context, uint64_t* frames) {
    const uint64_t pc = reg(context, REG_RIP);
    void* found[kMaxFrames + 16];
    const int count = backtrace(found, kMaxFrames + 16);
    // backtrace also records the handler's own frames, so the list starts at the entry equal to
    // RIP. That entry exists only when the unwinder got through the signal frame.
    int start = -1;
    for (int i = 0; i < count && start < 0; ++i) {
        if (reinterpret_cast<uint64_t>(found[i]) == pc) start = i;
    }
    int used = 0;
    if (start >= 0) {
        for (int i = start; i < count && used < kMaxFrames; ++i) frames[used++] = reinterpret_cast<uint64_t>(found[i]);
        return used;
    }
    // Each frame is read as [saved RBP, return address]. The walk stops at an unreadable word or a
    // saved RBP not above the current one, which ends both loops and the chain's end.
    frames[used++] = pc;
    uint64_t framePointer = reg(context, REG_RBP);
    while (used < kMaxFrames) {
        uint64_t saved[2];
        if (!readMemory(framePointer, saved, sizeof(saved)) || saved[0] <= framePointer) break;
        frames[used++] = saved[1];
        framePointer = saved[0];
    }
    return used;
}

void appendStack(CCrashText& text, const ucontext_t* context) {
    text.Put("Stack Dump:\n");
    uint64_t frames[kMaxFrames];
    const int count = collectFrames(context, frames);
    for (int i = 0; i < count; ++i) {
        text.Put("Current Address: ");
        text.Hex(frames[i], 16);
        text.Put("\n");
    }
    text.Put("\nStack at RSP:\n");
    const uint64_t stack = reg(context, REG_RSP);
    // Stops at the first row that cannot be read and prints that row's address instead.
    for (uint64_t row = stack; row < stack + kStackBytes; row += 16) {
        uint8_t bytes[16];
        if (!readMemory(row, bytes, sizeof(bytes))) {
            line(text, "Unreadable memory at ", row, 16);
            break;
        }
        text.Hex(row, 16);
        text.Put(": ");
        for (uint8_t byte : bytes) {
            text.Hex(byte, 2);
            text.Put(" ");
        }
        text.Put("\n");
    }
    text.Put("\n");
}

void appendTime(CCrashText& text) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Uses the UTC offset captured at installation, because converting the local time is not done
    // inside the handler. Fields print as day.month.year - hour:minute:second.
    const CCivilTime local = CivilTimeOf(static_cast<int64_t>(now.tv_sec) + g_state.utcOffsetSeconds);
    text.Put("Time:");
    text.Decimal(local.day);
    text.Put(".");
    text.Decimal(local.month);
    text.Put(".");
    text.Decimal(local.year);
    text.Put(" - ");
    text.Decimal(local.hour);
    text.Put(":");
    text.Decimal(local.minute);
    text.Put(":");
    text.Decimal(local.second);
    text.Put("\n");
}

void buildText(CCrashText& text, const Crash& crash) {
    appendTime(text);
    text.Put(g_state.product);
    text.Put(" Build:");
    text.Decimal(kBuildNumber);
    text.Put("\n");
    // With no context the address is 0, so the module name normally stays empty.
    const uint64_t pc = crash.context ? reg(crash.context, REG_RIP) : 0;
    const Module module = moduleOf(pc);
    text.Put("\n\nFatal Exception at 0x");
    text.Hex(pc, 16);
    text.Put(" (");
    text.Put(module.name);
    text.Put(", base address: 0x");
    text.Hex(module.base, 16);
    text.Put("):\n\n");
    text.Put(CrashExceptionDescription(crash.exceptionCode));
    text.Put("\n\nSignal: ");
    text.Put(CrashSignalName(crash.signal));
    text.Put(" (");
    text.Decimal(crash.signal);
    text.Put("), code ");
    text.Decimal(crash.code);
    text.Put("\n\n");
    appendAdditionalInformation(text, crash);
    appendFlags(text, crash.flags);
    if (crash.context) appendRegisters(text, crash.context);
    appendModules(text);
    text.Put("\n");
    if (crash.context) appendStack(text, crash.context);
}

// Retries after EINTR; any other error or a zero-length write gives up silently.
void writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, data, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        data += written;
        length -= static_cast<size_t>(written);
    }
}

// The text with CR LF line ends.
void writeWithCrLf(int fd, const char* text, size_t length) {
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != '\n') continue;
        writeAll(fd, text + start, i - start);
        writeAll(fd, "\r\n", 2);
        start = i + 1;
    }
    writeAll(fd, text + start, length - start);
}

// Creates every prefix that ends in '/' with mode 0700 and ignores errors such as an existing
// folder. The last folder needs the trailing slash that InstallCrashHandler adds. The path is
// changed in place while this runs.
void makeFolders(char* path) {
    for (char* p = path + 1; *p; ++p) {
        if (*p != '/') continue;
        *p = 0;
        mkdir(path, 0700);
        *p = '/';
    }
}

void writeLog(const char* text, size_t length) {
    // stderr is written first, whether or not a log file can be made.
    writeAll(STDERR_FILENO, text, length);
    if (!g_state.logFolder[0]) return;
    // makeFolders edits its argument, so it gets a copy and g_state stays intact.
    char folder[sizeof(g_state.logFolder)];
    memcpy(folder, g_state.logFolder, sizeof(folder));
    makeFolders(folder);
    const int fd = OpenNewCrashLog(folder);
    if (fd < 0) return;
    writeWithCrLf(fd, text, length);
    close(fd);
}

// The default action is restored first, so the raise ends the process instead of re-entering the
// handler. The signal stays blocked while the handler runs, so it is delivered once the handler
// returns.
void raiseWithDefaultAction(int signal) {
    struct sigaction standard{};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

// Waits (bounded) until every thread that entered the handler has written its
// log, and a little longer for threads that fault at the same moment.
void awaitOtherThreads() {
    // Polls every 10 ms for at most 500 steps (5 s), and stops after 30 quiet checks in a row (300
    // ms) in which every entered thread has finished.
    constexpr long kStep = 10 * 1000 * 1000;
    int quiet = 0;
    for (int i = 0; i < 500 && quiet < 30; ++i) {
        pause(kStep);
        quiet = g_finished.load() == g_entered.load() ? quiet + 1 : 0;
    }
}

void handleSignal(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const long self = currentThread();
    // Spinning here would deadlock on the lock this thread already holds.
    if (g_owner.load() == self) {
        // A fault inside the handler itself: give up at once.
        raiseWithDefaultAction(signal);
        return;
    }
    g_entered.fetch_add(1);
    while (g_lock.test_and_set(std::memory_order_acquire)) pause(1000 * 1000);
    g_owner.store(self);
    CCrashText text(g_state.text, kTextCapacity);
    buildText(text, describe(signal, info, static_cast<const ucontext_t*>(context)));
    writeLog(g_state.text, text.Length());
    g_owner.store(0);
    g_lock.clear(std::memory_order_release);
    g_finished.fetch_add(1);
    awaitOtherThreads();
    // errno is restored before re-raising.
    errno = savedErrno;
    raiseWithDefaultAction(signal);
}

// Seconds east of UTC, taken at installation because localtime_r is not async-signal-safe.
long utcOffsetNow() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}

} // namespace

// True in sanitizer builds, so the sanitizer's own handlers stay in place.
bool CrashHandlerStandsAside() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

// Returns false in sanitizer builds or when a mapping fails. A second call only updates the
// folder, product name and offset, then returns true without mapping again.
bool InstallCrashHandler(const std::string& logFolder, const std::string& productName) {
    if (CrashHandlerStandsAside()) return false;
    copyText(g_state.logFolder, sizeof(g_state.logFolder), logFolder);
    // The slash is added only when it fits in the buffer.
    if (!logFolder.empty() && logFolder.back() != '/' && logFolder.size() + 1 < sizeof(g_state.logFolder))
        strcat(g_state.logFolder, "/");
    copyText(g_state.product, sizeof(g_state.product), productName);
    g_state.utcOffsetSeconds = utcOffsetNow();
    if (g_installed.exchange(true)) return true;

    void* text = mmap(nullptr, kTextCapacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    void* stack = mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (text == MAP_FAILED || stack == MAP_FAILED) {
        g_installed.store(false);
        return false;
    }
    g_state.text = static_cast<char*>(text);
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = kAlternateStackSize;
    // An alternate stack applies only to the thread that sets it, here the installing thread.
    sigaltstack(&alternate, nullptr);
    // The unwinder loads its library on first use; do that now, not in the handler.
    void* frames[2];
    backtrace(frames, 2);

    struct sigaction action{};
    action.sa_sigaction = handleSignal;
    // SA_ONSTACK runs the handler on the alternate stack where one is set; the empty mask leaves
    // other signals unblocked.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) sigaction(signal, &action, nullptr);
    return true;
}

} // namespace vexcda
