// WRITE(10) and READ(10) throughput of the simulated drive into a sparse
// 50 GB BD-R, in process and through simdrived, without pacing: 32 blocks
// (64 KiB) a command, as the drive layer sends them to BD. The engine's burn
// benchmark runs through this simulator, so it must not be the bottleneck.
// Each run also has dd copy the same bytes into a file of the same folder;
// "vs_dd" is the simulator's throughput as a share of dd's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "simdrive/DaemonProcess.h"
#include "simdrive/Drive.h"
#include "simdrive/Medium.h"
#include "simdrive/RemoteDrive.h"
#include "scratchFolder.h"

extern char** environ;

namespace {

constexpr uint16_t kBlocks = 32;
constexpr size_t kCommandBytes = kBlocks * 2048;
constexpr int64_t kCapacity = 24438784;           // 50 GB, dual layer
constexpr int64_t kMediumLimit = 256 * 1024 * 1024 / kCommandBytes;  // commands before a fresh medium
constexpr int64_t kReadCommands = 1024;           // 64 MiB written once, then read round and round

class Scratch : public benchScratch::ScratchFolder {
public:
    Scratch() : ScratchFolder("bench-simdrive") {}
};

// dd's bytes per second writing 128 MiB in 64 KiB blocks, measured once per run.
double ddBytesPerSecond() {
    static const double rate = [] {
        Scratch scratch;
        std::string output = "of=" + scratch.sub("dd.out");
        std::vector<std::string> arguments = {"dd", "if=/dev/zero", output, "bs=64k", "count=2048", "status=none"};
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        auto start = std::chrono::steady_clock::now();
        pid_t pid = -1;
        if (posix_spawnp(&pid, "dd", nullptr, nullptr, argv.data(), environ) != 0) return 0.0;
        int status = 0;
        ::waitpid(pid, &status, 0);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return 2048.0 * 65536 / seconds;
    }();
    return rate;
}

// Bytes per second and the share of dd's rate, from the timed wall-clock seconds.
void reportRates(benchmark::State& state, int64_t commands, double seconds) {
    double bytes = static_cast<double>(commands) * kCommandBytes;
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    if (ddBytesPerSecond() > 0 && seconds > 0) state.counters["vs_dd"] = bytes / seconds / ddBytesPerSecond();
}

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> writeCdb(int64_t lba, bool read) {
    auto address = static_cast<uint32_t>(lba);
    return {static_cast<uint8_t>(read ? 0x28 : 0x2A), 0, static_cast<uint8_t>(address >> 24),
            static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
            0, 0, kBlocks, 0};
}

// The two ways in, behind one shape.
struct Target {
    virtual ~Target() = default;
    virtual void freshMedium(const std::string& folder) = 0;
    virtual bool command(const std::vector<uint8_t>& cdb, simdrive::Direction direction, std::vector<uint8_t>& data) = 0;
};

struct InProcess : Target {
    simdrive::Drive drive;
    void freshMedium(const std::string& folder) override {
        drive.insert(simdrive::Medium::create(folder, simdrive::Profile::BdR, {.capacity = kCapacity, .layers = 2}));
        std::vector<uint8_t> none;
        command({0, 0, 0, 0, 0, 0}, simdrive::Direction::None, none);  // the unit attention
    }
    bool command(const std::vector<uint8_t>& cdb, simdrive::Direction direction, std::vector<uint8_t>& data) override {
        uint8_t sense[32];
        return drive.execute(cdb.data(), cdb.size(), direction, data.data(), data.size(), sense, 0).good();
    }
};

struct ThroughDaemon : Target {
    Scratch scratch;
    simdrive::DaemonProcess daemon{SIMDRIVED_PATH, {"--socket", scratch.sub("drive.sock"), "--pace", "0"}};
    simdrive::RemoteDrive remote{scratch.sub("drive.sock")};
    void freshMedium(const std::string& folder) override {
        remote.createMedium(folder, simdrive::Profile::BdR, kCapacity);
        std::vector<uint8_t> none;
        command({0, 0, 0, 0, 0, 0}, simdrive::Direction::None, none);
    }
    bool command(const std::vector<uint8_t>& cdb, simdrive::Direction direction, std::vector<uint8_t>& data) override {
        uint8_t sense[32];
        return remote.execute(cdb.data(), cdb.size(), direction, data.data(), data.size(), sense, 0).good();
    }
};

template <typename T>
void BM_Write(benchmark::State& state) {
    Scratch scratch;
    T target;
    std::vector<uint8_t> data(kCommandBytes, 0x5A);
    int64_t commands = 0, lba = 0, media = 0;
    target.freshMedium(scratch.sub("medium0"));
    ddBytesPerSecond();
    Clock::duration paused{};
    auto start = Clock::now();
    for (auto _ : state) {
        if (lba / kBlocks == kMediumLimit) {
            state.PauseTiming();
            auto pause = Clock::now();
            std::filesystem::remove_all(scratch.sub("medium" + std::to_string(media)));
            target.freshMedium(scratch.sub("medium" + std::to_string(++media)));
            lba = 0;
            paused += Clock::now() - pause;
            state.ResumeTiming();
        }
        if (!target.command(writeCdb(lba, false), simdrive::Direction::ToDevice, data)) {
            state.SkipWithError("WRITE failed");
            break;
        }
        lba += kBlocks;
        ++commands;
    }
    reportRates(state, commands, std::chrono::duration<double>(Clock::now() - start - paused).count());
}

template <typename T>
void BM_Read(benchmark::State& state) {
    Scratch scratch;
    T target;
    std::vector<uint8_t> data(kCommandBytes, 0x5A);
    target.freshMedium(scratch.sub("medium"));
    for (int64_t i = 0; i < kReadCommands; ++i) target.command(writeCdb(i * kBlocks, false), simdrive::Direction::ToDevice, data);
    int64_t commands = 0;
    ddBytesPerSecond();
    auto start = Clock::now();
    for (auto _ : state) {
        if (!target.command(writeCdb(commands % kReadCommands * kBlocks, true), simdrive::Direction::FromDevice, data)) {
            state.SkipWithError("READ failed");
            break;
        }
        ++commands;
    }
    reportRates(state, commands, std::chrono::duration<double>(Clock::now() - start).count());
}

// Wall-clock time: through the daemon the work happens in another process.
BENCHMARK_TEMPLATE(BM_Write, InProcess)->Name("BM_WriteInProcess")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Read, InProcess)->Name("BM_ReadInProcess")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Write, ThroughDaemon)->Name("BM_WriteThroughDaemon")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Read, ThroughDaemon)->Name("BM_ReadThroughDaemon")->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
