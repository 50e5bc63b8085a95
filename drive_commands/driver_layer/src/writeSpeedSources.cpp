// The three members of EnumWriteSpeeds: the recorder's speed row, GET
// PERFORMANCE and the capabilities page; the last two fall back to the first
// when the drive tells nothing.

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/capabilityRecords.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/driver_layer/speedArithmetic.h"
#include "drive_commands/driver_layer/writeSpeeds.h"

namespace drive_commands {
namespace {

// Up to 60 descriptors of 16 bytes each are asked for in one reply. The type byte 3 goes into
// every GET PERFORMANCE call made here.
constexpr int32_t kWriteSpeedDescriptors = 60;
constexpr int32_t kWriteSpeedDescriptorSize = 16;
constexpr uint8_t kWriteSpeedType = 3;

}  // namespace

// Converts the writer's zero-terminated row of speed factors into rates for the medium's disc
// type. The row's order is kept because the enum is built unsorted. A null medium, table or
// GetWriterCaps hook, or a row that is missing or starts with 0, gives null; a row of {4, 8, 0}
// gives two rates.
vlmx::IEnum* EnumWriteSpeedsFromSpeedRow(MediumContext* medium) {
    if (!medium || !medium->table || !medium->table->GetWriterCaps)
        return nullptr;
    WriterCaps caps;
    medium->table->GetWriterCaps(medium, &caps);
    if (!caps.speedRow || *caps.speedRow == 0)
        return nullptr;
    const int32_t discType = DiscTypeOfMedium(medium);
    std::vector<int32_t> rates;
    for (const int32_t* factor = caps.speedRow; *factor != 0; ++factor)
        rates.push_back(RateFromSpeedFactor(*factor, discType));
    return MakeWriteSpeedEnum(discType, rates, false);
}

// count goes in as the number of descriptors wanted and comes out as the number returned. The
// request at address 0 is tried first; if it succeeds, its result stands. Only a failed first call
// leads to a second one at the next writable address of the last track, and not when that address
// stayed 0. The answer is true only when at least one descriptor came back.
bool ReadWriteSpeedDescriptors(MediumContext* medium, int32_t& count, Reply& data) {
    DriveContext* context = medium->drive;
    const int32_t asked = count;
    int32_t start = 0;
    DiscInfoBlock discInfo{};
    if (MMCReadDiscInfo(context, discInfo, false, true) && medium->table->GetNextWritableAddress) {
        // The last track number is split over the disc information block, with byte 11 as the high
        // byte and byte 6 as the low one.
        const int32_t lastTrack = discInfo[11] << 8 | discInfo[6];
        int32_t address = 0;
        if (medium->table->GetNextWritableAddress(medium, 0, 0, lastTrack, &address))
            start = address;
    }
    if (MMCGetPerformance(context, 0, kWriteSpeedType, 0, kWriteSpeedDescriptorSize, count, data))
        return count > 0;
    if (start == 0)
        return false;
    // The failed first call may have changed count, so the second call asks for the original
    // number again.
    count = asked;
    return MMCGetPerformance(context, 0, kWriteSpeedType, static_cast<uint32_t>(start), kWriteSpeedDescriptorSize,
                             count, data) &&
           count > 0;
}

// Returns a sorted enum when the reply yields at least one rate. Otherwise it falls back to the
// speed row, which can itself give null.
vlmx::IEnum* EnumWriteSpeedsFromPerformance(MediumContext* medium) {
    if (!medium || !medium->drive)
        return nullptr;
    int32_t count = kWriteSpeedDescriptors;
    Reply data;
    const int32_t discType = DiscTypeOfMedium(medium);
    if (ReadWriteSpeedDescriptors(medium, count, data)) {
        std::vector<int32_t> rates = WriteSpeedsFromPerformance(discType, data.data(), data.size(), count);
        if (!rates.empty())
            return MakeWriteSpeedEnum(discType, rates, true);
    }
    return EnumWriteSpeedsFromSpeedRow(medium);
}

// Works like the performance source, reading rates from the capabilities page instead, with the
// same fallback to the speed row.
vlmx::IEnum* EnumWriteSpeedsFromCapabilitiesPage(MediumContext* medium) {
    if (!medium || !medium->drive)
        return nullptr;
    Reply page;
    const int32_t discType = DiscTypeOfMedium(medium);
    if (GetCapabilitiesPage(medium->drive, page)) {
        std::vector<int32_t> rates = WriteSpeedsFromCapabilitiesPage(discType, page.data(), page.size());
        if (!rates.empty())
            return MakeWriteSpeedEnum(discType, rates, true);
    }
    return EnumWriteSpeedsFromSpeedRow(medium);
}

}  // namespace drive_commands
