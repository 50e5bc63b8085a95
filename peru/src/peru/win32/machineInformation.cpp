/*
 * Turns text from /etc and /proc, together with uname and getrlimit, into the OS identity, the
 * system locale, memory figures and a touch-screen flag. Each read function gathers raw text
 * through readSysFile or readSysLine and hands it to a pure counterpart (osIdentityOf,
 * memoryFiguresOf) that parses it with the line helpers of the unnamed namespace. readOSIdentity
 * and readMemoryFigures pass an unreadable file on as empty text. The functions keep no state
 * between calls.
 */
#include "machineInformation.h"

#include <sys/resource.h>
#include <sys/utsname.h>

#include <cctype>
#include <sstream>

#include "mountTable.h"
#include "peru/win32/sysRoot.h"

namespace peru::win32 {

namespace {

// The user address space of a 64-bit process when no limit is set (128 TiB).
constexpr int64_t USER_ADDRESS_SPACE_64 = int64_t(1) << 47;
// 2 GiB, the default total when no limit is set and pointers are not 8 bytes wide.
constexpr int64_t USER_ADDRESS_SPACE_32 = int64_t(1) << 31;

// Drops trailing carriage returns and blanks, then one pair of matching outer quotes: "My OS"
// followed by a carriage return becomes My OS. Leading blanks and mismatched quotes such as 'x"
// stay.
std::string unquoted(std::string value) {
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return value;
}

// VALUE of a KEY=VALUE line; nullopt when the key is absent.
std::optional<std::string> assignment(const std::string &text, const std::string &key) {
    std::istringstream lines(text);
    std::string line;
    std::optional<std::string> value;
    // Scanning goes on after a match, so when a key is assigned twice the last line wins.
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(" \t");
        // The key must begin the line (after blanks) and be followed directly by '='. So NAME does
        // not match PRETTY_NAME=, and NAME = with a blank does not match at all.
        if (start == std::string::npos || line.compare(start, key.size() + 1, key + "=") != 0) continue;
        value = unquoted(line.substr(start + key.size() + 1));
    }
    return value;
}

// The number of a "Name:   1234 kB" line in bytes; nullopt when absent.
std::optional<int64_t> kilobytes(const std::string &text, const std::string &name) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Only a line that begins with the name and a colon counts, so Cached does not match
        // SwapCached. The first such line decides, and a negative or unreadable number gives
        // nullopt instead of trying a later line.
        if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
        std::istringstream fields(line.substr(name.size() + 1));
        long long value = 0;
        if (!(fields >> value) || value < 0) return std::nullopt;
        // MemTotal:  16384 kB gives 16384 * 1024 = 16777216 bytes; the unit text is never read.
        return static_cast<int64_t>(value) * 1024;
    }
    return std::nullopt;
}

// Reads the digits starting at position and leaves position on the first non-digit; gives 0 when
// there are none.
int32_t leadingNumber(const std::string &text, size_t &position) {
    int64_t value = 0;
    bool any = false;
    while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position]))) {
        // Digits after the value reaches 100000000 are consumed but not added, so the result stays
        // below 10^9 and fits int32_t.
        if (value < 100000000) value = value * 10 + (text[position] - '0');
        ++position;
        any = true;
    }
    return any ? static_cast<int32_t>(value) : 0;
}

} // namespace

std::string localeTagOf(const std::string &posixLocale) {
    // Everything from the first '.' or '@' is dropped: sr_RS@latin gives sr-RS.
    std::string language = posixLocale.substr(0, posixLocale.find_first_of(".@"));
    if (language.empty() || language == "C" || language == "POSIX") return "en-US";
    for (char &c : language)
        if (c == '_') c = '-';
    for (const char c : language)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return "en-US";
    return language;
}

std::string systemPosixLocale() {
    // /etc/default/locale is tried first; a missing file or an empty LANG falls through to
    // /etc/locale.conf.
    for (const char *file : {"/etc/default/locale", "/etc/locale.conf"}) {
        const std::optional<std::string> text = readSysFile(file);
        if (!text) continue;
        if (std::optional<std::string> value = assignment(*text, "LANG"); value && !value->empty()) return *value;
    }
    return std::string();
}

OSIdentity osIdentityOf(const std::string &osRelease, const std::string &kernelRelease, const std::string &machine) {
    OSIdentity identity;
    std::string name = assignment(osRelease, "PRETTY_NAME").value_or("");
    if (name.empty()) name = assignment(osRelease, "NAME").value_or("");
    if (name.empty()) name = "Linux";
    identity.name = name;
    if (!kernelRelease.empty()) identity.name += " (kernel " + kernelRelease + ")";
    // Only these machine names count as 64-bit. Any other non-empty name counts as 32-bit, and an
    // empty one adds no word size.
    if (machine == "x86_64" || machine == "aarch64" || machine == "ppc64le" || machine == "s390x" ||
        machine == "riscv64")
        identity.name += ", 64-bit";
    else if (!machine.empty())
        identity.name += ", 32-bit";
    // The release is read as up to three dot-separated numbers, stopping at the first other
    // character: 5.15 gives 5, 15, 0; 6.8-rc1 gives 6, 8, 0; empty text gives 0, 0, 0.
    size_t position = 0;
    identity.major = leadingNumber(kernelRelease, position);
    if (position < kernelRelease.size() && kernelRelease[position] == '.')
        identity.minor = leadingNumber(kernelRelease, ++position);
    if (position < kernelRelease.size() && kernelRelease[position] == '.')
        identity.build = leadingNumber(kernelRelease, ++position);
    return identity;
}

OSIdentity readOSIdentity() {
    std::optional<std::string> osRelease = readSysFile("/etc/os-release");
    // os-release is looked up in /etc first, then in /usr/lib.
    if (!osRelease) osRelease = readSysFile("/usr/lib/os-release");
    utsname system{};
    const bool haveUname = uname(&system) == 0;
    // The kernel release comes from /proc when readable, else from uname. When uname fails too,
    // both release and machine are empty.
    std::string kernel = readSysLine("/proc/sys/kernel/osrelease").value_or(haveUname ? system.release : "");
    return osIdentityOf(osRelease.value_or(""), kernel, haveUname ? system.machine : "");
}

MemoryFigures memoryFiguresOf(const std::string &memInfo, const std::string &selfStatus, int64_t addressSpaceLimit) {
    MemoryFigures figures;
    figures.totalPhysical = kilobytes(memInfo, "MemTotal").value_or(0);
    std::optional<int64_t> available = kilobytes(memInfo, "MemAvailable");
    // Without MemAvailable, the sum of MemFree, Buffers and Cached is used instead, with each
    // missing one counting as 0.
    if (!available)
        available = kilobytes(memInfo, "MemFree").value_or(0) + kilobytes(memInfo, "Buffers").value_or(0) +
                    kilobytes(memInfo, "Cached").value_or(0);
    figures.availablePhysical = *available;
    // A negative limit means none, so the user address space for the pointer width is used.
    figures.totalVirtual = addressSpaceLimit >= 0
                               ? addressSpaceLimit
                               : (sizeof(void *) == 8 ? USER_ADDRESS_SPACE_64 : USER_ADDRESS_SPACE_32);
    const int64_t used = kilobytes(selfStatus, "VmSize").value_or(0);
    // Clamped at 0: a limit of 1 GiB with a VmSize of 1.5 GiB gives 0 rather than a negative
    // figure.
    figures.availableVirtual = used < figures.totalVirtual ? figures.totalVirtual - used : 0;
    return figures;
}

MemoryFigures readMemoryFigures() {
    rlimit limit{};
    int64_t addressSpace = -1;
    // An unlimited RLIMIT_AS keeps -1, which memoryFiguresOf reads as no limit.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        addressSpace = static_cast<int64_t>(limit.rlim_cur);
    return memoryFiguresOf(readSysFile("/proc/meminfo").value_or(""), readSysFile("/proc/self/status").value_or(""),
                           addressSpace);
}

bool hasTouchScreen() {
    // Only udev entries whose key begins with c13: are examined. The first one whose
    // ID_INPUT_TOUCHSCREEN property is exactly 1 ends the search.
    for (const std::string &entry : listSysFolder("/run/udev/data")) {
        if (entry.compare(0, 4, "c13:") != 0) continue;
        const auto properties = readUdevProperties(entry);
        if (properties && properties->count("ID_INPUT_TOUCHSCREEN") && properties->at("ID_INPUT_TOUCHSCREEN") == "1")
            return true;
    }
    return false;
}

} // namespace peru::win32
