#pragma once
// The machine, user and OS facts the system object reports, read from the
// environment and from /etc and /proc below the system root. The text rules
// are pure functions so they can be checked case by case.

#include <cstdint>
#include <optional>
#include <string>

namespace peru::win32 {

// "de-DE" for "de_DE.UTF-8@euro", "de" for "de"; "en-US" for C, POSIX, the
// empty text and anything that is no locale name. The user's locale comes
// from getUserDefaultLocaleName.
std::string localeTagOf(const std::string &posixLocale);
// LANG of /etc/default/locale (or /etc/locale.conf); empty when unset.
std::string systemPosixLocale();

struct OSIdentity {
    std::string name;
    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = 0;
};

// The readable name: PRETTY_NAME of os-release (else NAME, else "Linux"),
// " (kernel <release>)" and the word size of the machine; the numbers are
// those of the kernel release ("6.1.119-1-amd64" gives 6, 1, 119).
OSIdentity osIdentityOf(const std::string &osRelease, const std::string &kernelRelease, const std::string &machine);
OSIdentity readOSIdentity();

struct MemoryFigures {
    int64_t totalVirtual = 0;
    int64_t availableVirtual = 0;
    int64_t totalPhysical = 0;
    int64_t availablePhysical = 0;
};

// From /proc/meminfo and the VmSize of /proc/self/status texts, with the
// address-space limit in bytes (negative for none). Missing figures are 0.
MemoryFigures memoryFiguresOf(const std::string &memInfo, const std::string &selfStatus, int64_t addressSpaceLimit);
MemoryFigures readMemoryFigures();

// Whether the udev database lists a touch screen.
bool hasTouchScreen();

} // namespace peru::win32
