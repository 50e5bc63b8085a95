// The mode-page operations of the SCSI-2 reader driver: MODE SENSE(6) and
// MODE SELECT(6), and the two operations it answers without a command.

#include <algorithm>
#include <cstring>
#include <new>

#include "drive_commands/driver_layer/CModePage_Impl.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/scsiReaderOperations.h"
#include "drive_commands/recorder_library/ScsiBaseDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "mmcReplies.h"

namespace drive_commands {
namespace {

// The allocation length of a 6-byte MODE SENSE fits in one byte, so no request asks for more.
constexpr int64_t kLargestPage = 255;
constexpr int32_t kUnitAttention = 6;

// MODE SENSE(6) of the page: the mode data that arrived, at most its mode
// data length + 1 bytes.
bool readModeData6(DriveContext* context, int32_t page, int32_t length, int32_t subpage, Reply& modeData) {
    modeData.clear();
    // Room for the header and a block descriptor besides the page: with
    // only the header's 4 bytes the page would come back cut short.
    const auto allocation = static_cast<uint8_t>(
        length == -1 ? kLargestPage : std::min<int64_t>(static_cast<int64_t>(length) + 4 + 8, kLargestPage));
    // Only the low six bits of page are matched when searching, so higher bits pass to the drive
    // unchanged; a subpage of -1 sends 0.
    const uint8_t cdb[6] = {0x1A, 0, static_cast<uint8_t>(page), static_cast<uint8_t>(subpage == -1 ? 0 : subpage),
                            allocation, 0};
    if (!ExecuteCommand(context, 6, cdb, allocation, kDataIn, 0, true)) {
        ReportHexDump(context, TransferData(context), 4, 8);
        ReportScsiError(context);
        return false;
    }
    // Fewer than the 4 header bytes leave nothing to parse.
    const uint32_t received = std::min<uint32_t>(ReceivedBytes(context), allocation);
    if (received < 4)
        return false;
    const uint8_t* data = TransferData(context);
    // Bytes beyond mode data length + 1 are dropped, e.g. a length byte of 35 keeps 36 bytes even
    // when 40 arrived.
    modeData.assign(data, data + std::min<uint32_t>(received, data[0] + 1u));
    return true;
}

bool findPage(DriveContext* context, const Reply& modeData, uint8_t pageCode, size_t& offset, size_t& length) {
    if (FindModePage6(modeData.data(), modeData.size(), pageCode, offset, length))
        return true;
    ReportHexDump(context, modeData.data(), static_cast<int32_t>(modeData.size()), 8);
    return false;
}

bool selectModeData(DriveContext* context, const Reply& modeData) {
    std::memcpy(TransferData(context), modeData.data(), modeData.size());
    const uint8_t cdb[6] = {0x15, 0x10, 0, 0, static_cast<uint8_t>(modeData.size()), 0};
    if (ExecuteCommand(context, 6, cdb, static_cast<uint32_t>(modeData.size()), kDataOut, 0, true))
        return true;
    ReportScsiError(context);
    ReportHexDump(context, modeData.data(), static_cast<int32_t>(modeData.size()), 8);
    // A refusal with sense key UNIT ATTENTION still counts as success.
    return GetSenseKey(context) == kUnitAttention;
}

}  // namespace

vlmx::IModePage* ScsiGetModePage(DriveContext* context, int32_t page, int32_t length, int32_t subpage) {
    Reply modeData;
    size_t offset = 0;
    size_t found = 0;
    if (!context || !readModeData6(context, page, length, subpage, modeData) ||
        !findPage(context, modeData, static_cast<uint8_t>(page & 0x3F), offset, found)) {
        PlainMessage(context, "Mode sense failed");
        return nullptr;
    }
    // An allocation failure returns null without the failure message. The copy starts at the
    // page's own first byte.
    auto* result = new (std::nothrow) CModePage_Impl(static_cast<int32_t>(found), page, subpage);
    if (result)
        std::memcpy(result->getBytes(), modeData.data() + offset, found);
    return result;
}

bool ScsiSetModePage(DriveContext* context, vlmx::IModePage* page) {
    Reply modeData;
    size_t offset = 0;
    size_t found = 0;
    // The current mode data is read first, so the header and block descriptor sent back are the
    // drive's own.
    if (context && page && page->getBytes() && page->getLength() >= 0 && page->getLength() <= 255 &&
        readModeData6(context, page->getPageCode(), page->getLength(), page->getSubpage(), modeData) &&
        findPage(context, modeData, static_cast<uint8_t>(page->getPageCode() & 0x3F), offset, found) &&
        found <= static_cast<size_t>(kLargestPage)) {
        // At most the found page's size is copied, so a longer caller page is cut to fit.
        std::memcpy(modeData.data() + offset, page->getBytes(), std::min(found, static_cast<size_t>(page->getLength())));
        // Any pages after the chosen one are dropped; the total stays within 255, as the read
        // allocated no more.
        modeData.resize(offset + found);
        // Byte 0 is zeroed and the page's top bit cleared before the data goes back out.
        modeData[0] = 0;
        modeData[offset] &= 0x7F;
        if (selectModeData(context, modeData))
            return true;
    }
    PlainMessage(context, "Mode select failed");
    return false;
}

bool FindModePage6(const uint8_t* modeData, size_t size, uint8_t pageCode, size_t& offset, size_t& length) {
    if (!modeData || size < 4)
        return false;
    const size_t end = std::min<size_t>(size, modeData[0] + 1u);
    // Pages start after the 4-byte header and the block descriptors whose length is in byte 3. For
    // example, byte 3 = 8 puts the first page at 12.
    for (size_t position = 4u + modeData[3]; position + 2 <= end;) {
        const uint8_t* page = modeData + position;
        size_t pageSize = 2u + page[1];
        if (page[0] & 0x40)
            pageSize = position + 4 <= end ? 4u + ReadBigEndian16(page + 2) : end - position;
        // Clamping keeps each page within the data, and the loop condition leaves at least 2
        // bytes, so position always advances.
        pageSize = std::min(pageSize, end - position);
        if ((page[0] & 0x3F) == pageCode) {
            offset = position;
            length = pageSize;
            return true;
        }
        position += pageSize;
    }
    return false;
}

bool ScsiGetMechanismStatus(DriveContext*, uint8_t* destination, int32_t length) {
    // No command is sent: the buffer is zero-filled and success reported.
    if (destination && length > 0)
        std::memset(destination, 0, static_cast<size_t>(length));
    return true;
}

bool ScsiGetBufferCapacity(DriveContext*, int32_t* bufferLength, int32_t* freeLength) {
    // Both lengths report 0 with no command sent.
    if (bufferLength)
        *bufferLength = 0;
    if (freeLength)
        *freeLength = 0;
    return true;
}

}  // namespace drive_commands
