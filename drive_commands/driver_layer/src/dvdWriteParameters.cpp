#include "drive_commands/driver_layer/dvdWriteParameters.h"

#include <algorithm>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/capabilityRecords.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/recorder_library/byteOrder.h"

namespace drive_commands {
namespace {

constexpr size_t kMaxClearedBytes = 54;
constexpr uint8_t kBufe = 0x40;
constexpr uint8_t kLinkSizeValid = 0x20;
constexpr uint8_t kTestWrite = 0x10;
constexpr uint8_t kFixedPackets = 0x20;
constexpr uint32_t kPacketBlocks = 16;
constexpr uint32_t kAudioPause = 150;

bool hasBurnProof(MediumContext* medium) {
    WriterCaps caps{};
    return medium->table->GetWriterCaps && medium->table->GetWriterCaps(medium, &caps) && caps.burnProof;
}

}  // namespace

bool PutDvdIncrementalPage(MediumContext* medium, const DvdPageSettings& settings, DvdPageUse use) {
    DriveContext* context = medium->drive;
    Reply page;
    if (!GetWriteParametersPage(context, page))
        return false;
    uint8_t bufe = page[2] & kBufe;
    if (use == DvdPageUse::MinusRParameters)
        std::fill_n(page.begin() + 2, std::min<size_t>(page[1], kMaxClearedBytes), 0);
    if (hasBurnProof(medium))
        bufe = settings.burnProofOff ? 0 : kBufe;
    page[2] = static_cast<uint8_t>(bufe | (settings.testWrite ? kTestWrite : 0));
    page[3] = static_cast<uint8_t>((page[3] & 0xC0) | kFixedPackets | 0x05);
    page[4] = static_cast<uint8_t>((page[4] & 0xF0) | 0x08);
    if (use == DvdPageUse::OpenTrack) {
        page[2] |= kLinkSizeValid;
        page[5] = 16;
    }
    WriteBigEndian32(page.data() + 10, kPacketBlocks);
    WriteBigEndian16(page.data() + 14, kAudioPause);
    if (!PutWriteParametersPage(context, page)) {
        WriteBigEndian16(page.data() + 14, 0);
        if (!PutWriteParametersPage(context, page)) {
            page[2] &= static_cast<uint8_t>(~kLinkSizeValid);
            page[5] = 0;
            if (!PutWriteParametersPage(context, page)) {
                page[3] &= static_cast<uint8_t>(~kFixedPackets);
                WriteBigEndian32(page.data() + 10, 0);
                if (!PutWriteParametersPage(context, page))
                    return false;
            }
        }
    }
    return GetWriteParametersPage(context, page);
}

}  // namespace drive_commands
