#pragma once
// Helpers of the audio tests: a private ALSA configuration whose default
// device is ALSA's null device, a clock the test sets, WAV files and a
// listener that records what an input device delivers.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../environmentTestSupport.h"
#include "../tempFolderTestSupport.h"
#include "peru/media/IAudioInDeviceListener.h"
#include "peru/win32/CTimeManager.h"

namespace peru::test {

// HOME points at a folder whose .asoundrc makes "default" ALSA's null
// device; a test makes its media system while this lives.
class AlsaNullConfiguration {
public:
    AlsaNullConfiguration() : m_home("HOME", m_folder.path().string()) {
        writeFile(m_folder.file(".asoundrc"), "pcm.!default { type null }\n");
        unsetenv("ALSA_CONFIG_PATH");
    }

private:
    TempFolder m_folder;
    ScopedEnvironmentVariable m_home;
};

// An empty HOME: ALSA's own configuration alone, which on a machine
// without a sound card (as in CI) offers no device. (An empty ALSA
// configuration is no way to get there: PortAudio 19.6 fails an assertion
// on it.)
class NoAudioConfiguration {
public:
    NoAudioConfiguration() : m_home("HOME", m_folder.path().string()) { unsetenv("ALSA_CONFIG_PATH"); }

    // Whether the machine has a sound card, which ALSA would then offer.
    static bool hasSoundCard() {
        for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", std::filesystem::directory_options::skip_permission_denied, s_ignored)) {
            if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
        }
        return false;
    }

private:
    static inline std::error_code s_ignored;
    TempFolder m_folder;
    ScopedEnvironmentVariable m_home;
};

// The time manager with a clock the test moves.
class CTestClock : public win32::CTimeManager {
public:
    int64_t getCurrentTimeMicros() const override { return m_now; }
    int64_t getCurrentTimeMillis() const override { return m_now / 1000; }
    void advanceMillis(int64_t millis) { m_now += millis * 1000; }

private:
    int64_t m_now = 3'900'000'000'000'000;
};

// A PCM WAV file of the samples (little-endian, 8-bit unsigned).
inline std::string waveFile(int32_t rate, int32_t channels, int32_t bytesPerSample, const std::string& samples) {
    auto le = [](uint32_t value, int bytes) {
        std::string text;
        for (int i = 0; i < bytes; ++i) text += char((value >> (8 * i)) & 0xFF);
        return text;
    };
    const uint32_t blockAlign = uint32_t(channels * bytesPerSample);
    std::string file = "RIFF" + le(uint32_t(36 + samples.size()), 4) + "WAVE";
    file += "fmt " + le(16, 4) + le(1, 2) + le(uint32_t(channels), 2) + le(uint32_t(rate), 4) +
            le(uint32_t(rate) * blockAlign, 4) + le(blockAlign, 2) + le(uint32_t(bytesPerSample * 8), 2);
    file += "data" + le(uint32_t(samples.size()), 4) + samples;
    return file;
}

// Records the blocks and levels an input device delivers; answers false
// from the block given on.
class CRecordingListener : public CObject, public media::IAudioInDeviceListener {
public:
    explicit CRecordingListener(int stopAtBlock = -1) : m_stopAtBlock(stopAtBlock) {}

    bool onAudioData(const void* samples, int32_t byteCount) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_blocks.emplace_back(static_cast<const char*>(samples), size_t(byteCount));
        return m_stopAtBlock < 0 || int(m_blocks.size()) < m_stopAtBlock;
    }
    void onVolumeInfo(media::CVolumeInfo* levels) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_levels.emplace_back(levels->getFirst(), levels->getSecond());
    }

    std::vector<std::string> blocks() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_blocks;
    }
    std::vector<std::pair<double, double>> levels() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_levels;
    }

private:
    const int m_stopAtBlock;
    std::mutex m_lock;
    std::vector<std::string> m_blocks;
    std::vector<std::pair<double, double>> m_levels;
};

// Polls until the condition holds, at most ten seconds.
template <class Condition>
bool eventually(Condition&& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace peru::test
