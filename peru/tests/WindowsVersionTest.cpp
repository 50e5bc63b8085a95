// The version tests against given version records, and the fixed identity
// the process answers for on Linux.

#include <gtest/gtest.h>

#include "peru/win32/windowsVersion.h"

namespace peru::win32 {
namespace {

// Sets only major, minor and platform id, the three values the table cases vary; no case here
// depends on the build number.
WindowsVersionRecord record(uint32_t major, uint32_t minor, uint32_t platformId) {
    WindowsVersionRecord result;
    result.major = major;
    result.minor = minor;
    result.platformId = platformId;
    return result;
}

constexpr uint32_t NT = WindowsVersionRecord::PLATFORM_NT;
// Any platform id other than PLATFORM_NT; the expectations below show that such a record is
// checked against the second, non-NT pair.
constexpr uint32_t OTHER = 1;

// Each case gives one pair for NT and one for other platforms, and only the pair that matches the
// running platform counts. -1 as the chosen major or minor means the version is never met. The
// major is compared first: 6.1 passes a 5.0 need even though its other pair is 4.10. The minor
// decides only when the majors are equal, so 6.1 passes 6.0 and 6.1 but fails 6.2. The last case
// shows that -2 is compared as a huge unsigned value, not as less than 6.
TEST(WindowsVersionTest, atLeastChoosesThePairOfThePlatform) {
    const struct {
        const char* name;
        WindowsVersionRecord running;
        int32_t ntMajor, ntMinor, otherMajor, otherMinor;
        bool expected;
    } cases[] = {
        {"NT 6.1 needs 6.0", record(6, 1, NT), 6, 0, -1, -1, true},
        {"NT 6.1 needs 6.2", record(6, 1, NT), 6, 2, -1, -1, false},
        {"NT 6.1 needs 5.0", record(6, 1, NT), 5, 0, 4, 10, true},
        {"NT 6.1 needs 7.0", record(6, 1, NT), 7, 0, -1, -1, false},
        {"NT 6.1 needs 6.1", record(6, 1, NT), 6, 1, -1, -1, true},
        {"NT never", record(10, 0, NT), -1, -1, 4, 10, false},
        {"NT minor never", record(10, 0, NT), 5, -1, 4, 10, false},
        {"other 4.10, NT pair only", record(4, 10, OTHER), 5, 0, -1, -1, false},
        {"other 4.10 needs 4.10", record(4, 10, OTHER), 5, 0, 4, 10, true},
        {"other 4.10 needs 4.90", record(4, 10, OTHER), 5, 0, 4, 90, false},
        {"other 4.90 needs 4.10", record(4, 90, OTHER), 5, 0, 4, 10, true},
        {"negative required compares unsigned", record(6, 1, NT), -2, 0, -1, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SCOPED_TRACE puts the case name into any failure message from the expectation below.
        EXPECT_EQ(isWindowsVersionAtLeast(c.running, c.ntMajor, c.ntMinor, c.otherMajor, c.otherMinor), c.expected);
    }
}

// True only on NT with the same major and at least the given minor: 5.1 passes on 5.1 and 5.2 but
// fails on 5.0 and 6.0.
TEST(WindowsVersionTest, inSeriesNeedsNTAndTheSameMajor) {
    const struct {
        const char* name;
        WindowsVersionRecord running;
        int32_t major, minor;
        bool expected;
    } cases[] = {
        {"5.1 on 5.1", record(5, 1, NT), 5, 1, true},
        {"5.1 on 5.2", record(5, 2, NT), 5, 1, true},
        {"5.1 on 6.0", record(6, 0, NT), 5, 1, false},
        {"5.1 on 5.0", record(5, 0, NT), 5, 1, false},
        {"never", record(5, 1, NT), -1, 1, false},
        {"not NT", record(4, 10, OTHER), 4, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isWindowsVersionInSeries(c.running, c.major, c.minor), c.expected);
    }
}

// Without a record argument, the functions check the process's own record, which the test expects
// to be NT 10.0 build 19045.
TEST(WindowsVersionTest, theProcessRunsOnAFixedWindows10) {
    EXPECT_TRUE(isWindowsNT());
    const WindowsVersionRecord running = getWindowsVersionRecord();
    EXPECT_EQ(running.major, 10u);
    EXPECT_EQ(running.minor, 0u);
    EXPECT_EQ(running.build, 19045u);
    // 10.0 meets a need of 6.2 because its major is higher, and fails 11.0 because its major is
    // lower.
    EXPECT_TRUE(isWindowsVersionAtLeast(6, 2, -1, -1));
    EXPECT_FALSE(isWindowsVersionAtLeast(11, 0, -1, -1));
    // A 5.x kernel must not look like the XP family.
    EXPECT_FALSE(isWindowsVersionInSeries(5, 1));
    // The process's own major 10 and minor 0 match the series exactly.
    EXPECT_TRUE(isWindowsVersionInSeries(10, 0));
}

} // namespace
} // namespace peru::win32
