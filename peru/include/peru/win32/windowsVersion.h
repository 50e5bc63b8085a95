#pragma once
// Tests of the Windows version the process runs on. On Linux the answer is a
// fixed modern identity (NT 10.0, build 19045), never the kernel's version,
// so code written for Windows takes its newest paths.

#include <cstdint>

namespace peru::win32 {

struct WindowsVersionRecord {
    static constexpr uint32_t PLATFORM_NT = 2;
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    uint32_t platformId = 0;
};

// The identity the tests answer for.
WindowsVersionRecord getWindowsVersionRecord();

// On NT the required version is (ntMajor, ntMinor), elsewhere (otherMajor,
// otherMinor); -1 in the required pair means never.
bool isWindowsVersionAtLeast(int32_t ntMajor, int32_t ntMinor, int32_t otherMajor, int32_t otherMinor);
// NT only: the same major and at least the minor.
bool isWindowsVersionInSeries(int32_t major, int32_t minor);
bool isWindowsNT();

// The same tests against a given record.
bool isWindowsVersionAtLeast(const WindowsVersionRecord& running, int32_t ntMajor, int32_t ntMinor,
                             int32_t otherMajor, int32_t otherMinor);
bool isWindowsVersionInSeries(const WindowsVersionRecord& running, int32_t major, int32_t minor);
bool isWindowsNT(const WindowsVersionRecord& running);

} // namespace peru::win32
