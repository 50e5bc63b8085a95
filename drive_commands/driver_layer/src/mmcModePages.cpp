// Mode pages through MODE SENSE(10) and MODE SELECT(10): the single-pass
// read, the preparation for selecting, and the capabilities and
// write-parameters pages the medium operations work with.

#include <algorithm>
#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/recorder_library/ScsiBaseDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "mmcReplies.h"

namespace drive_commands {
namespace {

constexpr uint32_t kSinglePassLength = 7168;
constexpr uint8_t kCapabilitiesPage = 0x2A;
constexpr uint8_t kWriteParametersPage = 0x05;
constexpr size_t kCapabilitiesMinimum = 33;
constexpr size_t kWriteParametersMinimum = 56;
constexpr int32_t kMessageModeSelectFailed = -50;

// A copy of at least minimum bytes, zero-filled past the page.
Reply paddedPage(const Reply& page, size_t minimum) {
    // Zero-pads to at least minimum bytes, so callers can index fixed offsets even when the drive
    // sent a shorter page.
    Reply copy(std::max(page.size(), minimum), 0);
    std::copy(page.begin(), page.end(), copy.begin());
    return copy;
}

// Rereads the current mode data for the page, lays the caller's bytes over it and sends the whole
// mode data back; flag 0x02 chooses the single-pass read.
bool selectWorker(DriveContext* context, const uint8_t* page, size_t length, int32_t flags) {
    const uint8_t pageCode = page[0] & 0x3F;
    Reply modeData;
    const bool read = (flags & 0x02) ? MMCModeSense10Single(context, pageCode, -1, -1, modeData)
                                     : MMCModeSense10(context, pageCode, -1, -1, modeData);
    size_t offset = 0;
    size_t found = 0;
    if (!read || !FindModePage(context, modeData, pageCode, offset, found))
        return false;
    // Copies no more bytes than the page found, so a longer caller page cannot spill into the next
    // page.
    std::memcpy(modeData.data() + offset, page, std::min(found, length));
    FindModePageForSelect(context, modeData, pageCode, flags);
    if (!FitsAllocation(context, static_cast<uint32_t>(modeData.size())))
        return false;
    std::memcpy(TransferData(context), modeData.data(), modeData.size());
    uint8_t cdb[10] = {0x55, 0x10};
    WriteBigEndian16(cdb + 7, static_cast<uint32_t>(modeData.size()));
    if (ExecuteCommand(context, 10, cdb, static_cast<uint32_t>(modeData.size()), kDataOut, 0, true))
        return true;
    ReportScsiError(context);
    ReportHexDump(context, modeData.data(), static_cast<int32_t>(modeData.size()), 8);
    // A failure with sense key 6 still counts as success.
    return GetSenseKey(context) == 6;
}

}  // namespace

bool MMCModeSense10Single(DriveContext* context, uint8_t pageByte, int32_t pageLength, int32_t subpage,
                          Reply& modeData) {
    modeData.clear();
    // A pageLength of -1, or any value from 7160 up, asks for kSinglePassLength. Otherwise it asks
    // for the page plus the 8-byte header, so 22 asks for 30. Any other negative value asks for 8.
    const uint32_t allocation = pageLength == -1 || pageLength >= static_cast<int32_t>(kSinglePassLength - 8)
                                    ? kSinglePassLength
                                    : static_cast<uint32_t>(std::max(pageLength, 0)) + 8;
    uint8_t cdb[10] = {0x5A, 0, pageByte, static_cast<uint8_t>(subpage == -1 ? 0 : subpage)};
    WriteBigEndian16(cdb + 7, allocation);
    // Retries once with byte 1 set to 0x08 when the first attempt fails.
    bool sent = ExecuteCommand(context, 10, cdb, allocation, kDataIn, 0, true);
    if (!sent) {
        cdb[1] = 0x08;
        sent = ExecuteCommand(context, 10, cdb, allocation, kDataIn, 0, true);
    }
    const uint32_t total = ReadBigEndian16(TransferData(context)) + 2u;
    // A stated length over kSinglePassLength + 2 means the single pass could not hold the reply.
    if (!sent || ReceivedBytes(context) < 2 || total > kSinglePassLength + 2) {
        ReportHexDump(context, TransferData(context), 8, 8);
        ReportScsiError(context);
        return false;
    }
    // Takes no more bytes than were asked for, even when the drive states more.
    modeData = TakeReply(context, std::min(total, allocation), "MODE SENSE");
    return true;
}

void FindModePageForSelect(DriveContext* context, Reply& modeData, uint8_t pageCode, int32_t flags) {
    // Without flag 0x01 byte 2 of the header is zeroed; with it, the byte is sent as read.
    if (modeData.size() > 2 && !(flags & 0x01))
        modeData[2] = 0;
    size_t offset = 0;
    size_t length = 0;
    if (FindModePage(context, modeData, pageCode, offset, length))
        modeData[offset] &= 0x7F;
}

bool ReadModePage(DriveContext* context, uint8_t pageCode, int32_t length, int32_t subpage, Reply& page,
                  bool singlePass) {
    page.clear();
    Reply modeData;
    const bool read = singlePass ? MMCModeSense10Single(context, pageCode, length, subpage, modeData)
                                 : MMCModeSense10(context, pageCode, length, subpage, modeData);
    size_t offset = 0;
    size_t found = 0;
    if (!read || !FindModePage(context, modeData, pageCode, offset, found))
        return false;
    page.assign(modeData.begin() + static_cast<std::ptrdiff_t>(offset),
                modeData.begin() + static_cast<std::ptrdiff_t>(offset + found));
    return true;
}

bool SelectModePage(DriveContext* context, const uint8_t* page, size_t length, int32_t flags) {
    if (!page || length < 2)
        return false;
    // Tries once with byte 2 zeroed, then once keeping it. The message is reported only when both
    // attempts fail.
    if (selectWorker(context, page, length, flags) || selectWorker(context, page, length, flags | 0x01))
        return true;
    ReportMessage(context, 1, 1, kMessageModeSelectFailed, nullptr);
    return false;
}

bool ReadCapabilitiesPage(DriveContext* context, Reply& page, int32_t length) {
    Reply found;
    page.clear();
    if (!ReadModePage(context, kCapabilitiesPage, length, -1, found))
        return false;
    // Pads the page to 33 bytes and sets byte 1 to the new size minus 2, capped at 255, so the
    // page's own length matches; for example 26 bytes read become 33, with byte 1 = 31.
    page = paddedPage(found, kCapabilitiesMinimum);
    page[1] = static_cast<uint8_t>(std::min<size_t>(page.size() - 2, 0xFF));
    return true;
}

bool GetCapabilitiesPage(DriveContext* context, Reply& page) {
    return ReadCapabilitiesPage(context, page, -1);
}

bool GetCapabilitiesPageShort(DriveContext* context, Reply& page) {
    // A length of 22 makes either mode-sense reader ask for at most 30 bytes.
    return ReadCapabilitiesPage(context, page, 22);
}

bool GetCachedCapabilitiesPage(DriveContext* context, Reply& page) {
    page.clear();
    if (!context->capabilitiesPageLoaded) {
        // The flag is set before the read, so a failed read is never retried and every later call
        // answers false.
        context->capabilitiesPageLoaded = 1;
        Reply read;
        if (GetCapabilitiesPageShort(context, read)) {
            context->capabilitiesPageSize = read.size();
            context->capabilitiesPage = std::make_unique<uint8_t[]>(read.size());
            std::memcpy(context->capabilitiesPage.get(), read.data(), read.size());
        }
    }
    if (!context->capabilitiesPage)
        return false;
    const uint8_t* cached = context->capabilitiesPage.get();
    // Returns byte 1 plus 2 bytes, never more than was stored.
    page.assign(cached, cached + std::min<size_t>(cached[1] + 2u, context->capabilitiesPageSize));
    return true;
}

bool GetWriteParametersPage(DriveContext* context, Reply& page) {
    Reply found;
    page.clear();
    if (!ReadModePage(context, kWriteParametersPage, -1, -1, found))
        return false;
    // Padding to 56 bytes lets PrepareCdMedium write bytes 14 and 15 even when the drive's page is
    // shorter.
    page = paddedPage(found, kWriteParametersMinimum);
    return true;
}

bool PutWriteParametersPage(DriveContext* context, const Reply& page) {
    Reply current;
    if (!ReadModePage(context, kWriteParametersPage, -1, -1, current))
        return false;
    // The caller's bytes overlay the page the drive reports now, so anything past the drive's page
    // length is dropped.
    std::memcpy(current.data(), page.data(), std::min(current.size(), page.size()));
    return SelectModePage(context, current.data(), current.size(), 0);
}

}  // namespace drive_commands
