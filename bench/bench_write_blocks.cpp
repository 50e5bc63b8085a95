// WriteBlocks of the writer driver's CD table (the write loop with the ATAPI
// recorder's WRITE(12)) into a blank CD-R in the simulated drive, in process
// through crv_spti, in runs of 16 and 32 blocks as the burn job hands them.
// The layer's pauses run on the simulator's clock without pacing: the
// drive's recording time costs no real time, so the figure is the layer's
// own cost per run. Each run also writes as many blocks straight into the
// bare simulator (WRITE(12) in the same sizes, on a second blank disc);
// "vs_bare" is our time per run as a multiple of the bare simulator's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "crv_spti/driveList.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/DriveDriverDescriptor.h"
#include "drive_commands/driver_layer/mediumConfig.h"
#include "drive_commands/driver_layer/mmcCdWriting.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/recorder_library/ScsiManager.h"
#include "drive_commands/recorder_library/driveClock.h"
#include "simTransports.h"
#include "simdrive/Drive.h"
#include "simdrive/Medium.h"
#include "vlmx/IProperties.h"
#include "vlmx/entryPoints.h"
#include "scratchFolder.h"

namespace {

constexpr int64_t kRuns = 1000;
constexpr int32_t kBlock = 2048;
constexpr int32_t kCdR = 1;
constexpr uint8_t kTestUnitReady[6] = {};

class Scratch : public benchScratch::ScratchFolder {
public:
    Scratch() : ScratchFolder("bench-write-blocks") {}
};

// The simulator's clock without pacing; a pause lets the drive's thread run.
class UnpacedClock : public drive_commands::IDriveClock {
public:
    explicit UnpacedClock(simdrive::VirtualClock& clock) : m_clock(clock) {}
    int64_t nowMs() override { return m_clock.nowMs(); }
    void sleepMs(int64_t milliseconds) override {
        std::this_thread::yield();
        m_clock.sleepMs(milliseconds);
    }

private:
    simdrive::VirtualClock& m_clock;
};

void insertBlankCdR(simdrive::Drive& drive, const std::string& folder) {
    drive.insert(simdrive::Medium::create(folder, simdrive::Profile::CdR));
    uint8_t sense[32];
    drive.execute(kTestUnitReady, 6, simdrive::Direction::None, nullptr, 0, sense, 0);
}

// A blank CD-R in a simulated drive opened through the writer driver, track
// at once with buffer-underrun protection.
struct Bench {
    Bench() : clock(drive.clock()) {
        insertBlankCdR(drive, scratch.path() + "/medium");
        std::vector<crvspti::DriveEntry> drives;
        drives.push_back(crvspti::test::driveEntry(std::make_unique<crvspti::test::InProcessSimTransport>(drive)));
        crvspti::installDrives(std::move(drives));
        drive_commands::GetScsiManager().Init(false);
        drive_commands::SetDriveClock(&clock);
        vlmx::IProperties* config = drive_commands::CreateMediumConfig();
        drive_commands::SetConfigNumber(config, "Device", 999);
        const drive_commands::DriveDriverDescriptor* driver = drive_commands::FindDriver("MMC-DVD-+RW");
        context = driver->operations.OpenDevice(driver, 0, 0, VLMX_GetMan(), config);
        config->Release();
        if (!context)
            throw std::runtime_error("the simulated drive cannot be opened");
        medium = context->media[kCdR];
        drive_commands::Reply page;
        if (!drive_commands::PrepareCdMedium(medium, nullptr, nullptr) ||
            !drive_commands::GetWriteParametersPage(context, page))
            throw std::runtime_error("the write parameters cannot be set");
        page[2] |= 0x40;
        drive_commands::PutWriteParametersPage(context, page);
    }
    ~Bench() {
        if (context)
            context->descriptor->operations.CloseDevice(context);
        drive_commands::SetDriveClock(nullptr);
        crvspti::resetDrives();
    }

    Scratch scratch;
    simdrive::Drive drive;
    UnpacedClock clock;
    drive_commands::DriveContext* context = nullptr;
    drive_commands::MediumContext* medium = nullptr;
};

// Nanoseconds per run of the bare simulator: WRITE(12) of the same runs on a
// fresh blank disc, track at once with buffer-underrun protection.
double bareRun(Bench& bench, int32_t blocks) {
    insertBlankCdR(bench.drive, bench.scratch.path() + "/bare");
    uint8_t sense[32];
    std::vector<uint8_t> parameters;
    uint8_t senseCdb[10] = {0x5A, 0, 0x05, 0, 0, 0, 0, 0, 0xFF, 0};
    std::vector<uint8_t> modeData(255);
    bench.drive.execute(senseCdb, 10, simdrive::Direction::FromDevice, modeData.data(), modeData.size(), sense, 0);
    const size_t length = static_cast<size_t>(modeData[0] << 8 | modeData[1]) + 2;
    modeData.resize(std::min<size_t>(length, modeData.size()));
    uint8_t* page = modeData.data() + 8;
    page[0] &= 0x3F;
    page[2] = static_cast<uint8_t>((page[2] & 0xF0) | 0x41);
    uint8_t selectCdb[10] = {0x55, 0x10, 0, 0, 0, 0, 0, static_cast<uint8_t>(modeData.size() >> 8),
                             static_cast<uint8_t>(modeData.size()), 0};
    modeData[0] = modeData[1] = 0;
    bench.drive.execute(selectCdb, 10, simdrive::Direction::ToDevice, modeData.data(), modeData.size(), sense, 0);
    std::vector<uint8_t> data(static_cast<size_t>(blocks) * kBlock, 0x5A);
    const auto start = std::chrono::steady_clock::now();
    for (int64_t run = 0; run < kRuns; ++run) {
        uint8_t cdb[12] = {0xAA};
        const int64_t lba = run * blocks;
        cdb[2] = static_cast<uint8_t>(lba >> 24);
        cdb[3] = static_cast<uint8_t>(lba >> 16);
        cdb[4] = static_cast<uint8_t>(lba >> 8);
        cdb[5] = static_cast<uint8_t>(lba);
        cdb[9] = static_cast<uint8_t>(blocks);
        if (!bench.drive.execute(cdb, 12, simdrive::Direction::ToDevice, data.data(), data.size(), sense, 0).good())
            throw std::runtime_error("the bare simulator refused the write");
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / kRuns;
}

void runWrites(benchmark::State& state) {
    const auto blocks = static_cast<int32_t>(state.range(0));
    Bench bench;
    const std::vector<uint8_t> data(static_cast<size_t>(blocks) * kBlock, 0x5A);
    int64_t lba = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(bench.context->GetTransferBuffer(), data.data(), data.size());
        if (!bench.medium->table->WriteBlocks(bench.medium, static_cast<int32_t>(lba), blocks, kBlock, 0)) {
            state.SkipWithError("a write failed");
            return;
        }
        lba += blocks;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double ours = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) /
                        static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations() * blocks);
    state.SetBytesProcessed(state.iterations() * blocks * kBlock);
    state.counters["vs_bare"] = ours / bareRun(bench, blocks);
}

BENCHMARK(runWrites)->Name("BM_WriteBlocks")->Arg(16)->Arg(32)->Iterations(kRuns)->Unit(benchmark::kMicrosecond);

}  // namespace
