// Round trips of the drive command layer's ExecCommand through the ASPI
// emulation of crv_spti (SRB packing, the drive's channel, the SG_IO result
// mapping) to the simulated drive in process: TEST UNIT READY and READ(10)
// of 32 blocks of a pressed DVD. Each run also sends the same commands to
// the simulator directly; "vs_bare" is our time per command as a multiple of
// the bare simulator's, which keeps the transport's overhead visible.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "crv_spti/driveList.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/ScsiManager.h"
#include "simTransports.h"
#include "simdrive/Drive.h"
#include "simdrive/Medium.h"
#include "scratchFolder.h"

namespace {

using drive_commands::ScsiDevice;

constexpr uint8_t kTestUnitReady[6] = {0x00, 0, 0, 0, 0, 0};
constexpr uint8_t kRead32[10] = {0x28, 0, 0, 0, 0, 0, 0, 0, 32, 0};
constexpr uint32_t kReadBytes = 32 * 2048;

class Scratch : public benchScratch::ScratchFolder {
public:
    Scratch() : ScratchFolder("bench-drive-commands") {}
};

// A pressed DVD in a simulated drive that is adapter 0 of crv_spti, and a
// recorder device attached to it.
struct Bench {
    Bench() {
        drive.insert(simdrive::Medium::create(scratch.path(), simdrive::Profile::DvdRom));
        std::vector<crvspti::DriveEntry> drives;
        drives.push_back(crvspti::test::driveEntry(std::make_unique<crvspti::test::InProcessSimTransport>(drive)));
        crvspti::installDrives(std::move(drives));
        drive_commands::GetScsiManager().Init(false);
        if (!device.AttachDevice(0, 0))
            throw std::runtime_error("the simulated drive cannot be attached");
        uint8_t sense[32];
        drive.execute(kTestUnitReady, 6, simdrive::Direction::None, nullptr, 0, sense, 0);
    }
    ~Bench() { crvspti::resetDrives(); }

    Scratch scratch;
    simdrive::Drive drive;
    ScsiDevice device{drive_commands::GetScsiManager()};
};

// Nanoseconds per command of the simulator called directly.
double bareNanosPerCommand(Bench& bench, const uint8_t* cdb, size_t cdbLength, uint32_t bytes) {
    constexpr int kRounds = 20000;
    std::vector<uint8_t> data(bytes);
    uint8_t sense[32];
    const simdrive::Direction direction = bytes ? simdrive::Direction::FromDevice : simdrive::Direction::None;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        if (!bench.drive.execute(cdb, cdbLength, direction, data.data(), data.size(), sense, 0).good())
            throw std::runtime_error("the bare simulator refused the command");
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / kRounds;
}

void runRoundTrips(benchmark::State& state, const uint8_t* cdb, int32_t cdbLength, uint32_t bytes) {
    Bench bench;
    const int32_t direction = bytes ? drive_commands::kDataIn : drive_commands::kNoData;
    const double bare = bareNanosPerCommand(bench, cdb, static_cast<size_t>(cdbLength), bytes);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (bench.device.ExecCommand(cdbLength, cdb, bytes, direction) != 0) {
            state.SkipWithError("the command failed");
            break;
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double ours = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) /
                        static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.counters["vs_bare"] = ours / bare;
}

void BM_ExecCommandTestUnitReady(benchmark::State& state) {
    runRoundTrips(state, kTestUnitReady, 6, 0);
}
BENCHMARK(BM_ExecCommandTestUnitReady);

void BM_ExecCommandRead32Blocks(benchmark::State& state) {
    runRoundTrips(state, kRead32, 10, kReadBytes);
}
BENCHMARK(BM_ExecCommandRead32Blocks);

}  // namespace
