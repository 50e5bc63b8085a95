// The audio output callback's time per block on ALSA's null device (made
// the default by a private ALSA configuration), which asks for blocks as
// fast as the callback returns them: copying queued samples out of the
// ring, applying the volume, filling silence. No standard tool plays to a
// device here, so there is no ratio to print.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "media/win32/audioCallbackProbe.h"
#include "peru/createObject.h"
#include "peru/media/win32/CSystem.h"

namespace {

using namespace peru;

std::atomic<int64_t> s_callbackNanos{0};
std::atomic<int64_t> s_callbacks{0};
thread_local std::chrono::steady_clock::time_point t_entered;

void timeCallback(bool entering) {
    const auto now = std::chrono::steady_clock::now();
    if (entering) {
        t_entered = now;
        return;
    }
    s_callbackNanos += std::chrono::duration_cast<std::chrono::nanoseconds>(now - t_entered).count();
    ++s_callbacks;
}

// HOME with an .asoundrc whose default device is ALSA's null device.
std::string alsaNullHome() {
    std::string folder = (std::filesystem::temp_directory_path() / "peru-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return std::string();
    std::ofstream(folder + "/.asoundrc") << "pcm.!default { type null }\n";
    setenv("HOME", folder.c_str(), 1);
    return folder;
}

void audioCallback(benchmark::State& state) {
    const std::string home = alsaNullHome();
    P<media::win32::CSystem> system = createObject<media::win32::CSystem>(__FILE__, __LINE__);
    P<media::IAudioOutDevice> device = system->getDefaultAudioOutDevice();
    if (!device) {
        state.SkipWithError("no ALSA null device");
        return;
    }
    device->open(device->createFormat(44100, 2, 2));
    device->setVolume(state.range(0) / 100.0);
    const std::vector<char> second(176400, 3);
    s_callbackNanos = 0;
    s_callbacks = 0;
    media::win32::setAudioCallbackProbe(&timeCallback);
    for (auto _ : state) {
        device->write(second.data(), int32_t(second.size()));
        device->startPlaying();
        while (device->getQueuedBytes() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        device->pausePlaying();
    }
    media::win32::setAudioCallbackProbe(nullptr);
    device->close();
    const double blocks = double(s_callbacks.load());
    state.counters["ns_per_block"] = blocks > 0 ? double(s_callbackNanos.load()) / blocks : 0.0;
    state.counters["blocks"] = benchmark::Counter(blocks, benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(home);
}
// Volume 100 copies only; 50 scales every sample.
BENCHMARK(audioCallback)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
