/*
 * Answers Windows version checks against a fixed record of NT 10.0 build 19045, so every
 * parameterless overload gives the same answer on every call. The overloads that take a record
 * choose the NT requirement or the non-NT one by the record's platform, then compare major first
 * and minor second.
 */
#include "peru/win32/windowsVersion.h"

namespace peru::win32 {

WindowsVersionRecord getWindowsVersionRecord() {
    WindowsVersionRecord record;
    record.major = 10;
    record.minor = 0;
    record.build = 19045;
    record.platformId = WindowsVersionRecord::PLATFORM_NT;
    return record;
}

bool isWindowsVersionAtLeast(const WindowsVersionRecord& running, int32_t ntMajor, int32_t ntMinor,
                             int32_t otherMajor, int32_t otherMinor) {
    const bool nt = isWindowsNT(running);
    const int32_t requiredMajor = nt ? ntMajor : otherMajor;
    const int32_t requiredMinor = nt ? ntMinor : otherMinor;
    // A -1 marks a platform the requirement excludes, so the check fails there. For example, (6,
    // 1, -1, -1) is true on NT 10.0 because 10 > 6, but false on a non-NT record.
    if (requiredMajor == -1 || requiredMinor == -1) return false;
    const uint32_t major = static_cast<uint32_t>(requiredMajor);
    const uint32_t minor = static_cast<uint32_t>(requiredMinor);
    return running.major > major || (running.major == major && running.minor >= minor);
}

bool isWindowsVersionInSeries(const WindowsVersionRecord& running, int32_t major, int32_t minor) {
    // Unlike isWindowsVersionAtLeast, the major must match exactly: (10, 0) holds for 10.0 and
    // 10.3 but not for 11.0, and it never holds on a non-NT record.
    if (!isWindowsNT(running) || major == -1 || minor == -1) return false;
    return running.major == static_cast<uint32_t>(major) && running.minor >= static_cast<uint32_t>(minor);
}

bool isWindowsNT(const WindowsVersionRecord& running) {
    return running.platformId == WindowsVersionRecord::PLATFORM_NT;
}

bool isWindowsVersionAtLeast(int32_t ntMajor, int32_t ntMinor, int32_t otherMajor, int32_t otherMinor) {
    return isWindowsVersionAtLeast(getWindowsVersionRecord(), ntMajor, ntMinor, otherMajor, otherMinor);
}

bool isWindowsVersionInSeries(int32_t major, int32_t minor) {
    return isWindowsVersionInSeries(getWindowsVersionRecord(), major, minor);
}

bool isWindowsNT() {
    return isWindowsNT(getWindowsVersionRecord());
}

} // namespace peru::win32
