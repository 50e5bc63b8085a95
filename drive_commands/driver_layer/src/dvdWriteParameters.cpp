/*
 * Builds the DVD write parameters mode page (05h) for several uses. It reads the drive's current
 * page, reshapes it for the use and the caller's settings, and writes it back. Non-session uses go
 * through a ladder of fallbacks that drops optional fields until the drive accepts the page. The
 * BUFE bit is kept as the drive reported it unless the writer reports burn-proof, in which case
 * the settings decide it.
 */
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
constexpr uint8_t kDiscAtOnce = 2;
constexpr uint32_t kPacketBlocks = 16;
constexpr uint32_t kAudioPause = 150;

bool hasBurnProof(MediumContext* medium) {
    WriterCaps caps{};
    // A missing GetWriterCaps member or a failed call counts as no burn-proof, so the drive's own
    // BUFE bit is kept.
    return medium->table->GetWriterCaps && medium->table->GetWriterCaps(medium, &caps) && caps.burnProof;
}

bool isSession(DvdPageUse use) {
    return use == DvdPageUse::MinusRSession || use == DvdPageUse::PlusRSession;
}

void shapePage(Reply& page, const DvdPageSettings& settings, DvdPageUse use, bool burnProof) {
    // BUFE is saved before the parameter uses zero bytes 2 onward, up to the page length in byte 1
    // and at most 54 bytes.
    uint8_t bufe = page[2] & kBufe;
    if (use == DvdPageUse::MinusRParameters || use == DvdPageUse::PlusRParameters)
        std::fill_n(page.begin() + 2, std::min<size_t>(page[1], kMaxClearedBytes), 0);
    if (burnProof)
        bufe = settings.burnProofOff ? 0 : kBufe;
    const bool keepLink = use == DvdPageUse::PlusRSession;
    const uint8_t link = keepLink ? (page[2] & kLinkSizeValid) : 0;
    const uint8_t writeType = isSession(use) ? kDiscAtOnce : 0;
    // Byte 2 is rebuilt from scratch: BUFE, link-size-valid kept only for the DVD+R session, test
    // write, and write type 2 for session uses or 0 otherwise.
    page[2] = static_cast<uint8_t>(bufe | link | (settings.testWrite ? kTestWrite : 0) | writeType);
    const bool fixed = use == DvdPageUse::MinusRParameters || use == DvdPageUse::OpenTrack;
    // The top two bits are kept, fixed packets is set only for DVD-R parameters and open track,
    // and the low bits become 5.
    page[3] = static_cast<uint8_t>((page[3] & 0xC0) | (fixed ? kFixedPackets : 0) | 0x05);
    // A negative multiSession leaves the drive's bits; otherwise its low two bits go into bits
    // 6-7, so 1 gives 40h there.
    if (settings.multiSession >= 0)
        page[3] = static_cast<uint8_t>((page[3] & 0x3F) | ((settings.multiSession & 0x03) << 6));
    if (!isSession(use))
        page[4] = static_cast<uint8_t>((page[4] & 0xF0) | 0x08);
    if (use == DvdPageUse::OpenTrack) {
        page[2] |= kLinkSizeValid;
        page[5] = 16;
    } else if (!keepLink) {
        page[5] = 0;
    }
    // Packet size at bytes 10-13 is 16 for fixed-packet uses and 0 otherwise, and is left alone
    // for the DVD+R session; the pause at 14-15 is 150 or 0 on the same rule.
    if (use != DvdPageUse::PlusRSession)
        WriteBigEndian32(page.data() + 10, fixed ? kPacketBlocks : 0);
    WriteBigEndian16(page.data() + 14, fixed ? kAudioPause : 0);
}

// The fallbacks of the incremental page: without audio pause, then without
// link size, then without FP and packet size.
bool putWithFallbacks(DriveContext* context, Reply& page) {
    if (PutWriteParametersPage(context, page))
        return true;
    // Each retry keeps the earlier removals, so the last attempt lacks all three fields.
    WriteBigEndian16(page.data() + 14, 0);
    if (PutWriteParametersPage(context, page))
        return true;
    page[2] &= static_cast<uint8_t>(~kLinkSizeValid);
    page[5] = 0;
    if (PutWriteParametersPage(context, page))
        return true;
    page[3] &= static_cast<uint8_t>(~kFixedPackets);
    WriteBigEndian32(page.data() + 10, 0);
    return PutWriteParametersPage(context, page);
}

}  // namespace

bool PutDvdWritePage(MediumContext* medium, const DvdPageSettings& settings, DvdPageUse use) {
    DriveContext* context = medium->drive;
    Reply page;
    if (!GetWriteParametersPage(context, page))
        return false;
    shapePage(page, settings, use, hasBurnProof(medium));
    // The DVD+R parameters page is sent once, and the call reports success whatever the drive
    // answers.
    if (use == DvdPageUse::PlusRParameters) {
        PutWriteParametersPage(context, page);
        return true;
    }
    // Session uses get a single attempt; success needs both an accepted put and a following read
    // of the page.
    const bool taken = isSession(use) ? PutWriteParametersPage(context, page) : putWithFallbacks(context, page);
    return taken && GetWriteParametersPage(context, page);
}

}  // namespace drive_commands
