// Feeds untrusted drive replies into the parsers of the drive layer: a drive
// behind crv_spti answers every command (INQUIRY aside) with the next piece
// of the input, and each probe of the table below runs the replies through
// one parser. The input is a run of pieces: a status byte (bit 0: CHECK
// CONDITION), a 16-bit length, and that many reply bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "crv_spti/DriveDescription.h"
#include "crv_spti/ISgTransport.h"
#include "crv_spti/driveList.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/DriveDriverDescriptor.h"
#include "drive_commands/driver_layer/discInformation.h"
#include "drive_commands/driver_layer/driveStatus.h"
#include "drive_commands/driver_layer/mediumConfig.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/recorder_library/ScsiManager.h"
#include "vlmx/ICDInfo.h"
#include "vlmx/IModePage.h"
#include "vlmx/IProperties.h"
#include "vlmx/entryPoints.h"

namespace {

using drive_commands::DriveContext;
using drive_commands::Reply;

struct Input {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

Input input;

class ReplyTransport : public crvspti::ISgTransport {
public:
    // Answers INQUIRY with a fixed identity and every other command with the next piece of input.
    // Once fewer than 3 bytes remain, every command fails with a fixed 18-byte sense block and no
    // data.
    crvspti::SgResult execute(const uint8_t* cdb, size_t, crvspti::Direction direction, uint8_t* buffer,
                              size_t length, uint8_t* sense, uint32_t) override {
        crvspti::SgResult result;
        // INQUIRY never consumes input, so the drive is identified the same way on every run. 36
        // bytes is the smallest buffer the made-up reply fills.
        if (cdb[0] == 0x12 && buffer && length >= 36) {
            // Space padding makes the vendor and model fields read as blank-filled text. Byte 4 is
            // 31, so the reply is 5 + 31 = 36 bytes in all.
            std::memset(buffer, ' ', length);
            buffer[0] = 5;
            buffer[4] = 31;
            std::memcpy(buffer + 8, "FUZZ    DRIVE", 13);
            result.residual = 0;
            return result;
        }
        if (input.size < 3) {
            result.status = crvspti::kScsiCheckCondition;
            result.driver = crvspti::kDriverSense;
            // A residual equal to the buffer length tells the caller that no data bytes arrived.
            result.residual = static_cast<int32_t>(length);
            sense[0] = 0x70;
            sense[2] = 5;
            sense[7] = 10;
            sense[12] = 0x20;
            result.senseLength = 18;
            return result;
        }
        const uint8_t status = input.data[0];
        // The length is big-endian, so bytes 0x01 0x00 give 256. It is then clamped to what is
        // left: a length of 500 with 20 bytes remaining yields a 20-byte reply.
        size_t bytes = static_cast<size_t>(input.data[1]) << 8 | input.data[2];
        input.data += 3;
        input.size -= 3;
        bytes = std::min(bytes, input.size);
        const uint8_t* reply = input.data;
        input.data += bytes;
        input.size -= bytes;
        // With bit 0 set, the piece's bytes become the sense data, cut to kSenseSize, and no data
        // is returned.
        if (status & 0x01) {
            result.status = crvspti::kScsiCheckCondition;
            result.driver = crvspti::kDriverSense;
            result.residual = static_cast<int32_t>(length);
            const size_t senseBytes = std::min<size_t>(bytes, crvspti::kSenseSize);
            std::memcpy(sense, reply, senseBytes);
            result.senseLength = static_cast<uint8_t>(senseBytes);
            return result;
        }
        // Only data-in commands receive bytes, and never more than the buffer holds. For example,
        // 8 reply bytes into a 24-byte buffer leave a residual of 16. For other directions the
        // piece is consumed but dropped.
        const size_t sent = direction == crvspti::Direction::FromDevice ? std::min(bytes, length) : 0;
        if (sent)
            std::memcpy(buffer, reply, sent);
        result.residual = static_cast<int32_t>(length - sent);
        return result;
    }
};

// Clones before releasing, so the copy path also runs on parsed data. A null result from a failed
// parse is skipped.
void releaseInfo(vlmx::ICDInfo* info) {
    if (!info)
        return;
    vlmx::ICDInfo* clone = info->Clone();
    info->Release();
    if (clone)
        clone->Release();
}

// One parser each; add new parsers of drive replies here.
const std::vector<std::function<void(DriveContext*)>>& probes() {
    // The table is built once. The input's first byte picks an entry modulo its size, so adding an
    // entry changes which byte value selects each probe.
    static const std::vector<std::function<void(DriveContext*)>> table = {
        [](DriveContext* context) { releaseInfo(drive_commands::GetWriterDiscInfo(context, 0x4FD)); },
        [](DriveContext* context) { releaseInfo(drive_commands::GetReaderDiscInfo(context, 0x4FD, 2)); },
        [](DriveContext* context) { drive_commands::HasProfile(context, 0x1B); },
        [](DriveContext* context) {
            Reply reply;
            drive_commands::GetFeature(context, 0x1F, reply, 12);
        },
        [](DriveContext* context) {
            if (vlmx::IModePage* page = drive_commands::GetModePage(context, 0x2A, -1, -1))
                page->Release();
        },
        [](DriveContext* context) {
            Reply page;
            drive_commands::GetCachedCapabilitiesPage(context, page);
            drive_commands::GetWriteParametersPage(context, page);
        },
        [](DriveContext* context) {
            Reply reply;
            int32_t count = 0;
            drive_commands::MMCReadCDText(context, reply, count);
            drive_commands::MMCReadFullToc(context, reply, count);
        },
        [](DriveContext* context) {
            Reply reply;
            int32_t count = 20;
            drive_commands::MMCGetPerformance(context, 0, 3, 0, 16, count, reply);
            drive_commands::GetMaxWritePerformance(context);
        },
        [](DriveContext* context) {
            Reply reply;
            drive_commands::MMCReadFormatCapacities(context, reply);
            drive_commands::MMCReadDvdStructure(context, 0, 0, 0, 0, reply, 21, 0);
            std::array<uint8_t, 64> record;
            drive_commands::MMCReadBdDiscInfo64(context, record, 0);
        },
        [](DriveContext* context) {
            drive_commands::TrackInfoBlock40 record;
            drive_commands::MMCReadTrackInfo40(context, 255, 1, record);
            drive_commands::MMCSendOpcIfTables(context);
        },
    };
    return table;
}

// Installs one drive backed by ReplyTransport, initialises the SCSI manager, and opens the drive
// through the driver found by name. The config passed to OpenDevice carries Device set to 999.
DriveContext* openDrive() {
    std::vector<crvspti::DriveEntry> drives(1);
    drives[0].description.vendor = "FUZZ";
    drives[0].description.model = "DRIVE";
    drives[0].transport = std::make_unique<ReplyTransport>();
    crvspti::installDrives(std::move(drives));
    drive_commands::GetScsiManager().Init(false);
    vlmx::IProperties* config = drive_commands::CreateMediumConfig();
    drive_commands::SetConfigNumber(config, "Device", 999);
    const auto* driver = drive_commands::FindDriver("MMC-DVD-+RW");
    DriveContext* context = driver->operations.OpenDevice(driver, 0, 0, VLMX_GetMan(), config);
    config->Release();
    return context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The drive is opened once per process and reused for every input. If the open returns null,
    // every run returns at once.
    static DriveContext* const context = openDrive();
    if (!context)
        return 0;
    const auto& table = probes();
    const auto& probe = table[data[0] % table.size()];
    // Byte 0 only picks the probe; the replies start at byte 1.
    input = {data + 1, size - 1};
    // Clears the feature and capabilities caches held in the context. Without this, a run could
    // reuse replies parsed from an earlier input instead of asking the drive again.
    context->featureCacheLoaded = 0;
    context->featureStates.fill(0);
    context->capabilitiesPageLoaded = 0;
    context->capabilitiesPage.reset();
    probe(context);
    return 0;
}
