// Output and input devices through PortAudio on ALSA's null device, which a
// private ALSA configuration makes the default; no sound card is needed.
// The null device takes and gives samples as fast as it is asked.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "audioTestSupport.h"
#include "callbackHooks.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/media/CMediaException.h"
#include "peru/media/IAudioInDevice.h"
#include "peru/media/win32/CPortaudioException.h"
#include "peru/media/win32/CSystem.h"
#include "peru/media/win32/IWin32AudioDevice.h"
#include "peru/win32/pathText.h"

namespace peru::media {
namespace {

using test::CRecordingListener;
using test::eventually;

// 44.1 kHz stereo 16-bit.
constexpr int32_t SECOND_BYTES = 176400;

// alsa is declared before system, so the null-device configuration is in place when the CSystem is
// constructed.
class PortaudioOnAlsaNull : public ::testing::Test {
protected:
    // Returns null when no input device is listed, so callers ASSERT on the result before using
    // it.
    P<IAudioInDevice> inputDevice() {
        P<IArray> inputs = system->enumerateAudioInputDevices();
        if (inputs->getSize() == 0) return nullptr;
        return P<IAudioInDevice>(cast<IAudioInDevice>(inputs->get(0)));
    }

    test::AlsaNullConfiguration alsa;
    P<win32::CSystem> system = createObject<win32::CSystem>(__FILE__, __LINE__);
};

TEST_F(PortaudioOnAlsaNull, ListsTheDefaultDeviceBothWays) {
    P<IArray> devices = system->getAudioDevices();
    int outputs = 0;
    int inputs = 0;
    // Only entries named "default" are counted, each checked for both directions. The test expects
    // exactly one input and one output, each reporting API_OTHER.
    for (int i = 0; i < devices->getSize(); ++i) {
        IAudioDevice* device = cast<IAudioDevice>(devices->get(i));
        if (peru::win32::toUtf8(device->getName()) != "default") continue;
        if (tryCast<IAudioInDevice>(device)) ++inputs;
        if (tryCast<IAudioOutDevice>(device)) ++outputs;
        EXPECT_EQ(win32::IWin32AudioDevice::API_OTHER, cast<win32::IWin32AudioDevice>(device)->getApiKind());
    }
    EXPECT_EQ(1, outputs);
    EXPECT_EQ(1, inputs);
    // A second call is expected to return the same array object, not a new list.
    EXPECT_EQ(devices.get(), system->getAudioDevices().get()) << "the list is kept";
    P<IAudioOutDevice> output = system->getDefaultAudioOutDevice();
    ASSERT_TRUE(output);
    EXPECT_EQ("default", peru::win32::toUtf8(output->getName()));
    // The test expects the caller's pointer to be the only reference to the returned default
    // output.
    EXPECT_EQ(1, dynamic_cast<CReferencable*>(output.get())->getRefCount()) << "one reference, the caller's";
}

TEST_F(PortaudioOnAlsaNull, NearestFormatOfTheDevice) {
    P<IAudioOutDevice> output = system->getDefaultAudioOutDevice();
    P<CAudioFormat> format = output->createFormat(44100, 2, 2);
    ASSERT_TRUE(format);
    EXPECT_EQ(44100, format->getSampleRate());
    EXPECT_EQ(2, format->getChannelCount());
    EXPECT_EQ(16, format->getBitsPerSample());
    // A zero sample rate yields a null format rather than an exception.
    EXPECT_FALSE(output->createFormat(0, 2, 2));
}

TEST_F(PortaudioOnAlsaNull, OutputOpensPlaysPausesStopsAndCloses) {
    P<IAudioOutDevice> output = system->getDefaultAudioOutDevice();
    EXPECT_EQ(IAudioDevice::STATE_CLOSED, output->getState());
    EXPECT_FALSE(output->getFormat());
    output->open(output->createFormat(44100, 2, 2));
    EXPECT_EQ(IAudioDevice::STATE_OPEN, output->getState());
    EXPECT_EQ(44100, output->getFormat()->getSampleRate());

    const std::vector<char> second(SECOND_BYTES, 1);
    output->write(second.data(), SECOND_BYTES);
    EXPECT_EQ(SECOND_BYTES, output->getQueuedBytes()) << "nothing plays before the start";
    output->startPlaying();
    // A second startPlaying on a running output is expected to change nothing.
    output->startPlaying();
    EXPECT_EQ(IAudioDevice::STATE_RUNNING, output->getState());
    // eventually polls the condition; the null device consumes samples as fast as asked, so the
    // second of audio drains quickly.
    EXPECT_TRUE(eventually([&] { return output->getQueuedBytes() == 0; }));

    output->pausePlaying();
    EXPECT_EQ(IAudioDevice::STATE_OPEN, output->getState());
    output->write(second.data(), SECOND_BYTES);
    // The 50 ms wait gives a paused stream time to drain if pause failed to hold the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(SECOND_BYTES, output->getQueuedBytes()) << "pause keeps the queue";
    output->startPlaying();
    EXPECT_TRUE(eventually([&] { return output->getQueuedBytes() == 0; }));

    output->pausePlaying();
    output->write(second.data(), SECOND_BYTES);
    // Stopping a paused output that still has a full second queued is expected to drop that queue.
    output->stopPlaying();
    EXPECT_EQ(0, output->getQueuedBytes());
    output->close();
    EXPECT_EQ(IAudioDevice::STATE_CLOSED, output->getState());
    // Writing to a closed output throws a CMediaException.
    EXPECT_THROW(output->write(second.data(), 4), CMediaException);
}

TEST_F(PortaudioOnAlsaNull, StopDoesNotWaitForTheQueue) {
    // The minute is 176400 × 60 = 10584000 bytes, which still fits the int32_t length passed to
    // write.
    P<IAudioOutDevice> output = system->createAudioOutDevice(1);
    output->open(output->createFormat(44100, 2, 2));
    // A minute of audio passes through the feeder at a pace far from instant.
    const std::vector<char> minute(size_t(SECOND_BYTES) * 60, 0);
    output->write(minute.data(), int32_t(minute.size()));
    output->startPlaying();
    const auto start = std::chrono::steady_clock::now();
    output->stopPlaying();
    // stopPlaying must return within 500 ms while most of the minute is still queued. It then
    // leaves the queue empty and the device open.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(0, output->getQueuedBytes());
    EXPECT_EQ(IAudioDevice::STATE_OPEN, output->getState());
}

TEST_F(PortaudioOnAlsaNull, InputDeliversToTwoListenersUntilOneAnswersFalse) {
    P<IAudioInDevice> input = inputDevice();
    ASSERT_TRUE(input);
    P<CRecordingListener> first = createObject<CRecordingListener>(__FILE__, __LINE__);
    // The asserts below expect the capture to end after the fifth block, with that block reaching
    // both listeners.
    P<CRecordingListener> stopper = createObject<CRecordingListener>(__FILE__, __LINE__, 5);
    input->addListener(first);
    input->addListener(stopper);
    input->open(input->createFormat(44100, 2, 2));
    EXPECT_EQ(IAudioDevice::STATE_OPEN, input->getState());
    input->startCapture();
    EXPECT_TRUE(eventually([&] { return input->getState() == IAudioDevice::STATE_OPEN; }))
        << "the false answer ends the capture";
    EXPECT_EQ(5u, stopper->blocks().size());
    EXPECT_EQ(5u, first->blocks().size()) << "both get the block that ended the capture";
    EXPECT_EQ(5u, first->levels().size());
    // Each block is 44100 / 50 = 882 frames of 4 bytes, i.e. 3528 bytes, which is 20 ms of stereo
    // 16-bit audio.
    for (const std::string& block : first->blocks()) EXPECT_EQ(size_t(44100 / 50 * 4), block.size());

    input->removeListener(stopper);
    // Removing a null listener is expected to be accepted without effect.
    input->removeListener(nullptr);
    input->startCapture();
    // first already holds 5 blocks, so this waits for at least 5 more from the restarted capture.
    EXPECT_TRUE(eventually([&] { return first->blocks().size() >= 10; }));
    input->stopCapture();
    const size_t delivered = first->blocks().size();
    // Blocks that arrived after stopCapture would raise the count during this 50 ms wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(delivered, first->blocks().size()) << "nothing after stopCapture";
    EXPECT_EQ(5u, stopper->blocks().size());
    input->close();
    input->removeListener(first);
}

TEST_F(PortaudioOnAlsaNull, CallbacksTakeNoLockAndAllocateNothing) {
    P<IAudioOutDevice> output = system->getDefaultAudioOutDevice();
    P<IAudioInDevice> input = inputDevice();
    ASSERT_TRUE(input);
    P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__);
    input->addListener(listener);
    output->open(output->createFormat(44100, 2, 2));
    // Output and input run at once with different formats (44.1 kHz stereo against 48 kHz mono).
    // The 0.5 volume makes the output's scaling path run inside the watched callbacks.
    input->open(input->createFormat(48000, 1, 2));
    output->setVolume(0.5);
    const std::vector<char> second(SECOND_BYTES, 7);

    test::watchCallbacks(true);
    output->write(second.data(), SECOND_BYTES);
    output->startPlaying();
    input->startCapture();
    EXPECT_TRUE(eventually([&] { return output->getQueuedBytes() == 0 && listener->blocks().size() >= 3; }));
    // A second write lands while the output is running, so stopPlaying below interrupts a
    // non-empty queue inside the watched window.
    output->write(second.data(), SECOND_BYTES);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    output->stopPlaying();
    input->stopCapture();
    // The counts are read while watching is still on, before watchCallbacks(false).
    const int64_t callbacks = test::callbackCounts().callbacks;
    const int64_t allocations = test::callbackCounts().allocations;
    const int64_t locks = test::callbackCounts().locks;
    test::watchCallbacks(false);

    // More than 10 callbacks must have run, and none of them may have allocated memory or taken a
    // lock.
    EXPECT_GT(callbacks, 10);
    EXPECT_EQ(0, allocations);
    EXPECT_EQ(0, locks);
    input->removeListener(listener);
}

TEST_F(PortaudioOnAlsaNull, RefreshWaitsUntilNoStreamIsOpen) {
    P<IArray> before = system->enumerateAudioInputDevices();
    P<IAudioOutDevice> output = system->getDefaultAudioOutDevice();
    output->open(output->createFormat(44100, 2, 2));
    // While a stream is open, enumerating again returns the same array object.
    EXPECT_EQ(before.get(), system->enumerateAudioInputDevices().get()) << "a stream is open";
    output->close();
    P<IArray> after = system->enumerateAudioInputDevices();
    // Once no stream is open, a new array of the same size is returned.
    EXPECT_NE(before.get(), after.get());
    ASSERT_EQ(before->getSize(), after->getSize());
    // A device of the earlier session finds its device again.
    output->open(output->createFormat(44100, 2, 2));
    output->startPlaying();
    output->close();
}

TEST(PortaudioWithoutConfiguration, NoDefaultDeviceAndNothingThrows) {
    // The test is skipped on machines where ALSA lists a real sound card, since the lists would
    // then not be empty.
    if (test::NoAudioConfiguration::hasSoundCard()) GTEST_SKIP() << "ALSA offers this machine's sound card";
    test::NoAudioConfiguration none;
    P<win32::CSystem> system = createObject<win32::CSystem>(__FILE__, __LINE__);
    EXPECT_FALSE(system->getDefaultAudioOutDevice());
    EXPECT_EQ(0, system->getAudioDevices()->getSize());
    EXPECT_EQ(0, system->enumerateAudioInputDevices()->getSize());
    // Even without any configured device, createAudioOutDevice(1) returns an object. Its
    // createFormat gives null, and open throws a CPortaudioException.
    P<IAudioOutDevice> device = system->createAudioOutDevice(1);
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->createFormat(44100, 2, 2));
    EXPECT_EQ(IAudioDevice::STATE_CLOSED, device->getState());
    P<CAudioFormat> format = createObject<CAudioFormat>(__FILE__, __LINE__, 44100, 2, 2);
    EXPECT_THROW(device->open(format), win32::CPortaudioException);
    // Stopping and closing a device that never opened are expected not to throw.
    device->stopPlaying();
    device->close();
}

} // namespace
} // namespace peru::media
