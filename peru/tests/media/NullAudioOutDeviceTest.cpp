// The null output device consumes its queue at the format's rate on the
// time manager it was given.

#include <gtest/gtest.h>

#include <vector>

#include "audioTestSupport.h"
#include "peru/createObject.h"
#include "peru/media/CMediaException.h"
#include "peru/media/CNullAudioOutDevice.h"

namespace peru::media {
namespace {

using test::CTestClock;

// 44.1 kHz stereo 16-bit; the tolerance is one 10 ms block.
constexpr int64_t ONE_SECOND_BYTES = 176400;
// 44100 frames × 2 channels × 2 bytes gives 176400 bytes per second; a 10 ms block is 1764 bytes.
constexpr int64_t BLOCK_BYTES = 1764;

// clock is declared before device, so it is constructed first and the device drains on this test
// clock.
class NullAudioOutDevice : public ::testing::Test {
protected:
    void SetUp() override {
        device->open(device->createFormat(44100, 2, 2));
        // SetUp queues one second of zero bytes, so every test starts with 176400 bytes queued and
        // nothing playing.
        device->write(std::vector<char>(ONE_SECOND_BYTES).data(), int32_t(ONE_SECOND_BYTES));
    }

    P<CTestClock> clock = createObject<CTestClock>(__FILE__, __LINE__);
    P<CNullAudioOutDevice> device = createObject<CNullAudioOutDevice>(__FILE__, __LINE__, 44100, 2, 2, clock);
};

TEST_F(NullAudioOutDevice, OneSecondDrainsInOneSecond) {
    EXPECT_EQ(ONE_SECOND_BYTES, device->getQueuedBytes());
    clock->advanceMillis(500);
    EXPECT_EQ(ONE_SECOND_BYTES, device->getQueuedBytes()) << "nothing plays before the start";
    device->startPlaying();
    EXPECT_EQ(IAudioDevice::STATE_RUNNING, device->getState());
    clock->advanceMillis(250);
    // After 250 ms of playing, 176400 × 3 / 4 = 132300 bytes should remain, within one block.
    EXPECT_NEAR(double(ONE_SECOND_BYTES * 3 / 4), double(device->getQueuedBytes()), double(BLOCK_BYTES));
    // At 990 ms, at most one block and more than nothing remains; the final 10 ms empties the
    // queue exactly.
    clock->advanceMillis(740);
    EXPECT_GT(device->getQueuedBytes(), 0);
    EXPECT_LE(device->getQueuedBytes(), BLOCK_BYTES);
    clock->advanceMillis(10);
    EXPECT_EQ(0, device->getQueuedBytes());
}

TEST_F(NullAudioOutDevice, PauseKeepsTheQueueAndStopEmptiesIt) {
    device->startPlaying();
    clock->advanceMillis(500);
    device->pausePlaying();
    const int64_t kept = device->getQueuedBytes();
    EXPECT_NEAR(double(ONE_SECOND_BYTES / 2), double(kept), double(BLOCK_BYTES));
    EXPECT_EQ(IAudioDevice::STATE_OPEN, device->getState());
    // Two paused seconds must not drain anything. After restarting, 100 ms removes about 17640
    // bytes from the kept amount.
    clock->advanceMillis(2000);
    EXPECT_EQ(kept, device->getQueuedBytes());
    device->startPlaying();
    clock->advanceMillis(100);
    EXPECT_NEAR(double(kept - ONE_SECOND_BYTES / 10), double(device->getQueuedBytes()), double(BLOCK_BYTES));
    device->stopPlaying();
    EXPECT_EQ(0, device->getQueuedBytes());
}

TEST_F(NullAudioOutDevice, ClosedDeviceTakesNoWrites) {
    device->close();
    EXPECT_EQ(IAudioDevice::STATE_CLOSED, device->getState());
    EXPECT_FALSE(device->getFormat());
    EXPECT_EQ(0, device->getQueuedBytes());
    char byte = 0;
    EXPECT_THROW(device->write(&byte, 1), CMediaException);
    EXPECT_THROW(device->startPlaying(), CMediaException);
}

TEST_F(NullAudioOutDevice, OtherRatesDrainAtTheirRate) {
    device->close();
    // 8 kHz mono 8-bit drains 8000 bytes a second, so 500 ms leaves about 4000; the tolerance of
    // 80 bytes is 10 ms at this rate.
    device->open(createObject<CAudioFormat>(__FILE__, __LINE__, 8000, 1, 1));
    device->write(std::vector<char>(8000).data(), 8000);
    device->startPlaying();
    clock->advanceMillis(500);
    EXPECT_NEAR(4000.0, double(device->getQueuedBytes()), 80.0);
}

} // namespace
} // namespace peru::media
