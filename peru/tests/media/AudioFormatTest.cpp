// The sample sizes the devices open with, as one table over the null device
// and, with a private ALSA configuration, ALSA's null device through
// PortAudio.

#include <gtest/gtest.h>

#include <string>

#include "audioTestSupport.h"
#include "peru/createObject.h"
#include "peru/media/CMediaException.h"
#include "peru/media/CNullAudioOutDevice.h"
#include "peru/media/win32/CSystem.h"
#include "peru/win32/pathText.h"

namespace peru::media {
namespace {

// One row of the table: the byte and bit sizes go into the CAudioFormat together, and error is the
// exact UTF-8 message that open() is expected to throw as a CMediaException, or null when the open
// should succeed.
struct FormatCase {
    int32_t bytesPerSample;
    int32_t bitsPerSample;
    const char* error;  // null: opens
};

// The 8, 16, 24 and 32 bit rows open. The failing rows include 12 bits in 2 bytes, so the expected
// message names the bit count rather than the byte size.
const FormatCase FORMAT_CASES[] = {
    {1, 8, nullptr},  {2, 16, nullptr}, {3, 24, nullptr}, {4, 32, nullptr},
    {2, 12, "12 Bits are not supported"}, {5, 40, "40 Bits are not supported"}, {0, 0, "0 Bits are not supported"},
};

// Each row builds a 44.1 kHz stereo format and tries to open it. A success must report the same
// bit count back. A throw must carry the row's message and leave the device closed.
void checkFormats(IAudioDevice& device) {
    for (const FormatCase& c : FORMAT_CASES) {
        SCOPED_TRACE(c.bitsPerSample);
        P<CAudioFormat> format = createObject<CAudioFormat>(__FILE__, __LINE__, 44100, 2, c.bytesPerSample, c.bitsPerSample);
        try {
            device.open(format);
            EXPECT_EQ(nullptr, c.error);
            EXPECT_TRUE(device.isOpen());
            EXPECT_EQ(c.bitsPerSample, device.getFormat()->getBitsPerSample());
        } catch (const CMediaException& error) {
            // An ASSERT inside this helper returns from checkFormats, so an unexpected throw ends
            // the remaining rows for that device.
            ASSERT_NE(nullptr, c.error);
            EXPECT_EQ(c.error, peru::win32::toUtf8(error.getMessage()));
            EXPECT_FALSE(device.isOpen());
        }
        // close() runs after both outcomes, so each row opens a closed device. A second open on an
        // open device keeps the first format, as OpenDeviceStaysAsItIs shows.
        device.close();
    }
}

TEST(AudioFormats, NullDevice) {
    P<CNullAudioOutDevice> device = createObject<CNullAudioOutDevice>(__FILE__, __LINE__, 44100, 2, 2);
    checkFormats(*device);
}

TEST(AudioFormats, PortaudioDevicesOnAlsaNull) {
    // The private ALSA configuration is created before the CSystem, so the system sees ALSA's null
    // device as the default.
    test::AlsaNullConfiguration alsa;
    P<win32::CSystem> system = createObject<win32::CSystem>(__FILE__, __LINE__);
    P<IAudioOutDevice> output = system->getDefaultAudioOutDevice();
    ASSERT_TRUE(output);
    checkFormats(*output);
    P<IArray> inputs = system->enumerateAudioInputDevices();
    ASSERT_GT(inputs->getSize(), 0);
    // ASSERT_GT above guarantees a first input device exists before it is cast and checked.
    checkFormats(*dynamic_cast<IAudioDevice*>(inputs->get(0)));
}

TEST(AudioFormats, OpenDeviceStaysAsItIs) {
    P<CNullAudioOutDevice> device = createObject<CNullAudioOutDevice>(__FILE__, __LINE__, 44100, 2, 2);
    P<CAudioFormat> first = device->createFormat(48000, 2, 2);
    device->open(first);
    // The device is already open, so the 8 kHz mono format is expected to be ignored and the first
    // format object kept.
    device->open(device->createFormat(8000, 1, 1));
    EXPECT_EQ(first.get(), device->getFormat().get());
}

TEST(AudioFormats, VolumeStaysWithinZeroAndOne) {
    P<CNullAudioOutDevice> device = createObject<CNullAudioOutDevice>(__FILE__, __LINE__, 44100, 2, 2);
    // The volume starts at 1.0; 7.0 is clamped down to 1.0 and -1.0 is clamped up to 0.0.
    EXPECT_EQ(1.0, device->getVolume());
    device->setVolume(0.25);
    EXPECT_EQ(0.25, device->getVolume());
    device->setVolume(7.0);
    EXPECT_EQ(1.0, device->getVolume());
    device->setVolume(-1.0);
    EXPECT_EQ(0.0, device->getVolume());
}

} // namespace
} // namespace peru::media
