// ReadBlocks of the drive layer's MMC reader over a pressed CD in the
// simulated drive, in process through crv_spti: 2048-byte user data (READ(10))
// and 2352-byte raw sectors (READ CD), every block of the disc once per
// pass, as verify and dump read them. Each run also reads the same blocks
// from the simulator directly in the same transfer sizes; "vs_bare" is our
// time per pass as a multiple of the bare simulator's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "crv_spti/driveList.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/DriveDriverDescriptor.h"
#include "drive_commands/driver_layer/mediumConfig.h"
#include "drive_commands/driver_layer/sectorReading.h"
#include "drive_commands/recorder_library/ScsiManager.h"
#include "simTransports.h"
#include "simdrive/Drive.h"
#include "simdrive/Medium.h"
#include "vlmx/IManager.h"
#include "vlmx/IProperties.h"
#include "vlmx/entryPoints.h"
#include "scratchFolder.h"

namespace {

// The disc size in 2048-byte blocks: 4000 blocks make an 8,192,000-byte image.
constexpr int64_t kBlocks = 4000;
// A zeroed 6-byte CDB, which is TEST UNIT READY.
constexpr uint8_t kTestUnitReady[6] = {};

class Scratch : public benchScratch::ScratchFolder {
public:
    Scratch() : ScratchFolder("bench-read-blocks") {}
};

// A CD of kBlocks data blocks in a simulated drive, opened through the MMC
// reader driver.
struct Bench {
    // Builds the image, inserts it, installs the in-process transport, then opens the MMC reader
    // driver on it; the constructor throws if the open fails.
    Bench() {
        const std::string image = scratch.path() + "/image.iso";
        std::vector<char> bytes(static_cast<size_t>(kBlocks) * 2048);
        // Each block holds the same ramp of 31 per byte, shifted by its block number, so
        // neighbouring blocks differ; byte 5 of block 2 is (5*31 + 2) mod 256 = 157.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 31 + i / 2048);
        std::ofstream(image, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        drive.insert(simdrive::Medium::createFromImage(scratch.path() + "/medium", simdrive::Profile::CdRom, image));
        uint8_t sense[32];
        // The one command after the insert, which takes the unit attention the new medium raises
        // so that it does not reach the timed reads; its sense is ignored.
        drive.execute(kTestUnitReady, 6, simdrive::Direction::None, nullptr, 0, sense, 0);
        std::vector<crvspti::DriveEntry> drives;
        drives.push_back(crvspti::test::driveEntry(std::make_unique<crvspti::test::InProcessSimTransport>(drive)));
        crvspti::installDrives(std::move(drives));
        drive_commands::GetScsiManager().Init(false);
        vlmx::IProperties* config = drive_commands::CreateMediumConfig();
        drive_commands::SetConfigNumber(config, "Device", 999);
        const drive_commands::DriveDriverDescriptor* driver = drive_commands::FindDriver("MMCRDEF-DRV");
        context = driver->operations.OpenDevice(driver, 0, 0, VLMX_GetMan(), config);
        // The benchmark's own reference to the config is given up once the device has been opened
        // with it.
        config->Release();
        if (!context)
            throw std::runtime_error("the simulated drive cannot be opened");
    }
    // Closes the device while the simulated drive is still installed, and only then empties the
    // drive list.
    ~Bench() {
        if (context)
            context->descriptor->operations.CloseDevice(context);
        crvspti::resetDrives();
    }

    // Members are destroyed in reverse order, so the drive goes before the scratch folder that
    // holds its medium files.
    Scratch scratch;
    simdrive::Drive drive;
    drive_commands::DriveContext* context = nullptr;
};

// One pass over the disc through ReadBlocks; the sectors read.
int64_t readDisc(drive_commands::MediumContext* medium, int32_t kind, int32_t flags, std::vector<uint8_t>& buffer,
                 int32_t& sectorsPerCommand) {
    // Each call asks for every block still unread and lets ReadBlocks decide how many it returns;
    // the loop stops once the done count reaches kBlocks.
    drive_commands::ReadRequest request;
    request.kind = kind;
    request.flags = flags;
    int64_t done = 0;
    while (done < kBlocks) {
        request.lba = done;
        request.count = kBlocks - done;
        int32_t bytesRead = 0;
        int32_t bytesPerSector = 0;
        // A failed call or an empty read ends the pass with -1, so the loop cannot spin without
        // making progress.
        if (!medium->table->ReadBlocks(medium, buffer.data(), static_cast<int32_t>(buffer.size()), &request,
                                       &bytesRead, &bytesPerSector) ||
            bytesRead <= 0)
            return -1;
        // The largest count seen in any command, which barePass later reuses; with 2048-byte
        // sectors and a 256 KiB buffer this is at most 128.
        sectorsPerCommand = std::max(sectorsPerCommand, bytesRead / bytesPerSector);
        done += bytesRead / bytesPerSector;
    }
    return done;
}

// Nanoseconds per pass of the bare simulator in the same transfer sizes.
double barePass(Bench& bench, bool raw, int32_t sectorsPerCommand, int32_t bytesPerSector) {
    // Five passes are averaged to give the time per pass.
    constexpr int kRounds = 5;
    std::vector<uint8_t> data(static_cast<size_t>(sectorsPerCommand) * static_cast<size_t>(bytesPerSector));
    uint8_t sense[32];
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        // The last command is shorter: with 128 sectors per command, LBA 3968 asks for only 32.
        for (int64_t lba = 0; lba < kBlocks; lba += sectorsPerCommand) {
            const auto count = static_cast<uint32_t>(std::min<int64_t>(sectorsPerCommand, kBlocks - lba));
            uint8_t cdb[12] = {};
            cdb[0] = raw ? 0xBE : 0x28;
            // The LBA goes big-endian into bytes 2 to 5 of both CDBs.
            cdb[2] = static_cast<uint8_t>(lba >> 24);
            cdb[3] = static_cast<uint8_t>(lba >> 16);
            cdb[4] = static_cast<uint8_t>(lba >> 8);
            cdb[5] = static_cast<uint8_t>(lba);
            if (raw) {
                // The READ CD length takes 24 bits in bytes 6 to 8, while READ(10) takes 16 bits
                // in bytes 7 and 8.
                cdb[6] = static_cast<uint8_t>(count >> 16);
                cdb[7] = static_cast<uint8_t>(count >> 8);
                cdb[8] = static_cast<uint8_t>(count);
                // The same value that BM_ReadBlocks2352 passes as flags, so both sides ask for the
                // same sector content.
                cdb[9] = 0xF8;
            } else {
                cdb[7] = static_cast<uint8_t>(count >> 8);
                cdb[8] = static_cast<uint8_t>(count);
            }
            if (!bench.drive.execute(cdb, raw ? 12 : 10, simdrive::Direction::FromDevice, data.data(),
                                     count * static_cast<size_t>(bytesPerSector), sense, 0)
                     .good())
                throw std::runtime_error("the bare simulator refused the read");
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / kRounds;
}

void runReads(benchmark::State& state, int32_t kind, int32_t flags, int32_t bytesPerSector) {
    Bench bench;
    drive_commands::MediumContext* medium = bench.context->media[0];
    std::vector<uint8_t> buffer(256 * 1024);
    int32_t sectorsPerCommand = 0;
    // Timing covers every iteration, and the bare comparison runs after it, outside the measured
    // span.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (readDisc(medium, kind, flags, buffer, sectorsPerCommand) != kBlocks) {
            state.SkipWithError("a read failed");
            return;
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double ours = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) /
                        static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations() * kBlocks);
    state.SetBytesProcessed(state.iterations() * kBlocks * bytesPerSector);
    state.counters["sectors_per_command"] = sectorsPerCommand;
    // Any kind other than 8 is compared against READ CD, and kind 8 against READ(10).
    state.counters["vs_bare"] = ours / barePass(bench, kind != 8, sectorsPerCommand, bytesPerSector);
}

void BM_ReadBlocks2048(benchmark::State& state) {
    runReads(state, 8, 0x10, 2048);
}
BENCHMARK(BM_ReadBlocks2048)->Unit(benchmark::kMillisecond);

void BM_ReadBlocks2352(benchmark::State& state) {
    runReads(state, 0, 0xF8, 2352);
}
BENCHMARK(BM_ReadBlocks2352)->Unit(benchmark::kMillisecond);

}  // namespace
