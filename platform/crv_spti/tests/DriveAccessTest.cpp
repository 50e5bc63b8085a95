// Drive letters, exclusive locks and the virtual-drive check.

#include <gtest/gtest.h>
#include <fcntl.h>

#include <cerrno>

#include "crv_spti/LinuxSgTransport.h"
#include "crv_spti/driveList.h"
#include "crv_spti/exports.h"
#include "simTransports.h"

namespace crvspti::test {
namespace {

// State shared by the fake calls: a nonzero g_openError makes open fail with that errno, the last
// path and flags are recorded, and every close is counted.
int g_openError = 0;
int g_lastFlags = 0;
std::string g_lastPath;
int g_closed = 0;

int fakeOpen(const char* path, int flags) {
    g_lastPath = path;
    g_lastFlags = flags;
    if (g_openError) {
        errno = g_openError;
        return -1;
    }
    // Any successful open hands out descriptor 55.
    return 55;
}

int fakeIoctl(int, unsigned long, void*) {
    return 0;
}

int fakeClose(int) {
    ++g_closed;
    return 0;
}

const SgSystemCalls kFakeCalls{fakeOpen, fakeIoctl, fakeClose};

SgResult good(const ScriptedCommand&, uint8_t*, uint8_t*) {
    return SgResult{};
}

class DriveAccessTest : public testing::Test {
protected:
    void SetUp() override {
        g_openError = 0;
        g_closed = 0;
        setSgSystemCalls(&kFakeCalls);
        std::vector<DriveEntry> drives;
        // Drive 0 is marked as the block device /dev/sr0; drive 1 keeps the description driveEntry
        // gives it.
        drives.push_back(driveEntry(std::make_unique<ScriptedTransport>(good)));
        drives.back().description.device = "/dev/sr0";
        drives.back().description.blockDevice = true;
        drives.push_back(driveEntry(std::make_unique<ScriptedTransport>(good)));
        installDrives(std::move(drives));
    }
    void TearDown() override {
        resetDrives();
        setSgSystemCalls(nullptr);
    }
};

TEST_F(DriveAccessTest, LettersFollowTheAdapters) {
    EXPECT_EQ(GetDriveLetter(0, 0, 0), 'D');
    EXPECT_EQ(GetDriveLetter(1, 0, 0), 'E');
    EXPECT_EQ(GetDriveLetter(0, 0, 0), 'D');
    EXPECT_EQ(GetDriveLetter(2, 0, 0), 0);
    EXPECT_EQ(GetDriveLetter(0, 1, 0), 0);
}

TEST_F(DriveAccessTest, LockingABlockDeviceOpensItExclusively) {
    ASSERT_EQ(LockDrive(0, 0, 0), 1);
    EXPECT_EQ(g_lastPath, "/dev/sr0");
    // Locking opens the device read-only, exclusive and non-blocking. A second lock fails, and
    // unlocking closes the descriptor exactly once.
    EXPECT_EQ(g_lastFlags & (O_ACCMODE | O_EXCL | O_NONBLOCK), O_RDONLY | O_EXCL | O_NONBLOCK);
    EXPECT_EQ(LockDrive(0, 0, 0), 0) << "already locked";
    EXPECT_EQ(UnlockDrive(0, 0, 0), 1);
    EXPECT_EQ(g_closed, 1);
    EXPECT_EQ(UnlockDrive(0, 0, 0), 0) << "not locked";
}

TEST_F(DriveAccessTest, AMountedDiscCannotBeLocked) {
    // An EBUSY from open refuses the lock, and the next attempt, with open succeeding, gets it.
    g_openError = EBUSY;
    EXPECT_EQ(LockDrive(0, 0, 0), 0);
    g_openError = 0;
    EXPECT_EQ(LockDrive(0, 0, 0), 1);
}

TEST_F(DriveAccessTest, OtherDrivesAreLockedInsideTheLibrary) {
    g_lastPath.clear();
    // Locking a drive that is not a block device never calls open but still refuses a second lock;
    // an empty adapter such as 5 returns 0.
    EXPECT_EQ(LockDrive(1, 0, 0), 1);
    EXPECT_TRUE(g_lastPath.empty());
    EXPECT_EQ(LockDrive(1, 0, 0), 0);
    EXPECT_EQ(UnlockDrive(1, 0, 0), 1);
    EXPECT_EQ(LockDrive(5, 0, 0), 0);
}

TEST_F(DriveAccessTest, LinuxHasNoVirtualDrivesToWarnAbout) {
    EXPECT_NE(InitWmiDrives(u"Software\\Corvane\\Corvane Olvera 23\\drives"), 0);
    EXPECT_EQ(GetWmiCDRomCount(), 0);
    EXPECT_EQ(GetWmiCDRomObject(0), nullptr);
    EXPECT_EQ(SendComment("text"), 0u);
    DeinitSCSI();
}

}  // namespace
}  // namespace crvspti::test
