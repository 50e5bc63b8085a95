// WAV files as input devices: what they deliver, the levels of each block,
// and the pace.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "audioTestSupport.h"
#include "peru/createObject.h"
#include "peru/media/CMediaException.h"
#include "peru/media/CWaveFileAudioInDevice.h"
#include "peru/win32/pathText.h"

namespace peru::media {
namespace {

using test::CRecordingListener;
using test::eventually;

// Writes the low `bytes` bytes of value, least significant first. Negative values come out in
// two's complement, e.g. le(-1, 2) gives two 0xFF bytes.
std::string le(int64_t value, int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) text += char((uint64_t(value) >> (8 * i)) & 0xFF);
    return text;
}

// One frame of the samples (signed values; 8-bit ones are stored unsigned).
std::string frame(int32_t bytesPerSample, std::initializer_list<int64_t> samples) {
    std::string bytes;
    // 8-bit samples are shifted by 128, so -128 is stored as 0 and 64 as 192; wider samples are
    // stored as they are.
    for (const int64_t sample : samples) bytes += bytesPerSample == 1 ? le(sample + 128, 1) : le(sample, bytesPerSample);
    return bytes;
}

class WaveFileDevice : public ::testing::Test {
protected:
    // Writes the WAV bytes to a new file in the temporary folder and opens a device on its file
    // URI. realTime is passed through.
    P<CWaveFileAudioInDevice> deviceFor(const std::string& wave, bool realTime) {
        const std::string path = folder.newFile();
        test::writeFile(path, wave);
        return createObject<CWaveFileAudioInDevice>(__FILE__, __LINE__, test::fileURI(path), realTime);
    }

    // Captures the whole file; the device ends the capture after it.
    P<CRecordingListener> captureAll(const P<CWaveFileAudioInDevice>& device) {
        P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__);
        device->addListener(listener);
        // The requested format's values do not matter: createFormat is expected to return the
        // file's own format, as DeliversTheWholeFileInBlocksAndEnds checks.
        device->open(device->createFormat(44100, 2, 2));
        device->startCapture();
        // The device returns to STATE_OPEN by itself at the end of the file; the listener is
        // removed only after that.
        EXPECT_TRUE(eventually([&] { return device->getState() == IAudioDevice::STATE_OPEN; }));
        device->removeListener(listener);
        return listener;
    }

    test::TempFolder folder;
};

// first and second are the expected level pair of the first block. For mono files both hold the
// same value.
struct LevelCase {
    const char* name;
    int32_t channels;
    int32_t bytesPerSample;
    std::string firstFrame;
    double first;
    double second;
};

TEST_F(WaveFileDevice, LevelsOfTheFirstSamples) {
    // Each level is the peak magnitude over full scale. For example -32768 gives 1.0, 32767 gives
    // 32767/32768, 8-bit 64 gives 64/128 = 0.5, and 32-bit 1 gives 1/2^31.
    const LevelCase cases[] = {
        {"mono silence", 1, 2, frame(2, {0}), 0.0, 0.0},
        {"mono +1", 1, 2, frame(2, {1}), 1.0 / 32768, 1.0 / 32768},
        {"mono -1", 1, 2, frame(2, {-1}), 1.0 / 32768, 1.0 / 32768},
        {"mono full scale", 1, 2, frame(2, {-32768}), 1.0, 1.0},
        {"stereo 0 and full scale", 2, 2, frame(2, {0, 32767}), 0.0, 32767.0 / 32768},
        {"stereo -1 and +1", 2, 2, frame(2, {-1, 1}), 1.0 / 32768, 1.0 / 32768},
        {"stereo full scale both", 2, 2, frame(2, {-32768, -32768}), 1.0, 1.0},
        {"8-bit stereo", 2, 1, frame(1, {-128, 64}), 1.0, 0.5},
        {"24-bit mono", 1, 3, frame(3, {-8388608}), 1.0, 1.0},
        {"32-bit stereo", 2, 4, frame(4, {1, -2147483648LL}), 1.0 / 2147483648.0, 1.0},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One block of 20 ms; the rest of it silent.
        std::string samples = c.firstFrame;
        // The 881 further frames make exactly one 882-frame block. Silence is byte 0x80 for
        // unsigned 8-bit samples and 0 otherwise.
        samples += std::string(size_t(44100 / 50 - 1) * size_t(c.channels * c.bytesPerSample), c.bytesPerSample == 1 ? char(0x80) : 0);
        P<CWaveFileAudioInDevice> device = deviceFor(test::waveFile(44100, c.channels, c.bytesPerSample, samples), false);
        P<CRecordingListener> listener = captureAll(device);
        ASSERT_EQ(1u, listener->levels().size());
        EXPECT_DOUBLE_EQ(c.first, listener->levels()[0].first);
        EXPECT_DOUBLE_EQ(c.second, listener->levels()[0].second);
        // Besides the levels, the block must arrive byte for byte as it was written.
        EXPECT_EQ(samples, listener->blocks()[0]);
    }
}

TEST_F(WaveFileDevice, DeliversTheWholeFileInBlocksAndEnds) {
    std::string samples;
    // 44200 frames of 4 bytes make 50 full 882-frame blocks plus 100 frames, which is a final
    // block of 400 bytes.
    for (int i = 0; i < 44100 + 100; ++i) samples += frame(2, {i % 1000, -(i % 1000)});
    P<CWaveFileAudioInDevice> device = deviceFor(test::waveFile(44100, 2, 2, samples), false);
    // An 8 kHz mono request still yields the file's 44.1 kHz format.
    EXPECT_EQ(44100, device->createFormat(8000, 1, 1)->getSampleRate());
    P<CRecordingListener> listener = captureAll(device);
    const std::vector<std::string> blocks = listener->blocks();
    ASSERT_EQ(51u, blocks.size());
    EXPECT_EQ(400u, blocks.back().size()) << "the last block is the rest";
    std::string delivered;
    for (const std::string& block : blocks) delivered += block;
    EXPECT_EQ(samples, delivered);
}

TEST_F(WaveFileDevice, VolumeScalesTheBlocks) {
    // Two 16-bit samples at half volume must come out as 500 and -500. The file is shorter than a
    // block, so it arrives as one block.
    P<CWaveFileAudioInDevice> device = deviceFor(test::waveFile(8000, 1, 2, frame(2, {1000}) + frame(2, {-1000})), false);
    device->setVolume(0.5);
    P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__);
    device->addListener(listener);
    // Even an all-zero request opens, because the format returned is the file's.
    device->open(device->createFormat(0, 0, 0));
    device->startCapture();
    ASSERT_TRUE(eventually([&] { return device->getState() == IAudioDevice::STATE_OPEN; }));
    device->removeListener(listener);
    ASSERT_EQ(1u, listener->blocks().size());
    EXPECT_EQ(frame(2, {500}) + frame(2, {-500}), listener->blocks()[0]);
}

TEST_F(WaveFileDevice, RealTimePace) {
    // 0.3 s of audio.
    P<CWaveFileAudioInDevice> device = deviceFor(test::waveFile(8000, 1, 1, std::string(2400, char(0x80))), true);
    const auto start = std::chrono::steady_clock::now();
    P<CRecordingListener> listener = captureAll(device);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(280));
    EXPECT_EQ(15u, listener->blocks().size());
}

TEST_F(WaveFileDevice, OnlyTheFilesFormatOpens) {
    P<CWaveFileAudioInDevice> device = deviceFor(test::waveFile(22050, 1, 2, std::string(100, 0)), false);
    // The file is 22.05 kHz mono, so opening it as 44.1 kHz stereo throws and the device stays
    // closed. Capturing then throws too.
    EXPECT_THROW(device->open(createObject<CAudioFormat>(__FILE__, __LINE__, 44100, 2, 2)), CMediaException);
    EXPECT_FALSE(device->isOpen());
    EXPECT_THROW(device->startCapture(), CMediaException);
}

TEST_F(WaveFileDevice, NoPCMWaveFileIsRefused) {
    const std::string pcm = test::waveFile(8000, 1, 2, "ab");
    std::string compressed = pcm;
    compressed[20] = 3;  // IEEE float
    std::string badAlign = pcm;
    badAlign[32] = 7;
    // The four files are: a RIFF header with form type WAVX and no chunks; a format tag of 3 at
    // offset 20; a block align of 7 at offset 32, which does not match 1 channel × 2 bytes; and a
    // LIST chunk where the data chunk should follow the format chunk.
    const std::string cases[] = {"RIFF\x04\0\0\0WAVX", compressed, badAlign, pcm.substr(0, 36) + "LIST"};
    for (const std::string& wave : cases) {
        const std::string path = folder.newFile();
        test::writeFile(path, wave);
        EXPECT_THROW(createObject<CWaveFileAudioInDevice>(__FILE__, __LINE__, test::fileURI(path), false), CException);
    }
}

} // namespace
} // namespace peru::media
