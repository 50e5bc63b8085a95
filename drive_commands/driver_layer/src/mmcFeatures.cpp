/*
 * Reads drive features with GET CONFIGURATION and mode data with MODE SENSE(10), then finds pages
 * and profiles in the replies. Each read takes two passes: a short first pass learns the full
 * length, and a second asks for that many bytes. GetFeature keeps a per-code cache in the
 * DriveContext. ReadAllFeatures fills it once, and later lookups add one code at a time.
 * featureStates marks each code 0 for not yet asked, 1 for cached or 3 for failed. FindModePage
 * walks the pages after the mode header, and HasProfile scans the feature 0 reply.
 */
#include "drive_commands/driver_layer/mmcFeatures.h"

#include <algorithm>
#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "mmcReplies.h"

namespace drive_commands {
namespace {

bool sendConfiguration(DriveContext* context, uint8_t requestType, uint16_t startingFeature, uint32_t allocation,
                       int32_t timeoutSeconds) {
    // requestType keeps two bits; the starting feature goes into bytes 2..3 and the allocation
    // into bytes 7..8.
    uint8_t cdb[10] = {0x46, static_cast<uint8_t>(requestType & 0x03)};
    WriteBigEndian16(cdb + 2, startingFeature);
    WriteBigEndian16(cdb + 7, allocation);
    return SendCommand(context, cdb, 10, allocation, kDataIn, timeoutSeconds);
}

// A cached one-feature reply: the header of a GET CONFIGURATION reply and
// the descriptor, additional length + 12 bytes.
std::unique_ptr<uint8_t[]> oneFeatureReply(const uint8_t* descriptor, const uint8_t* profile) {
    const uint8_t additional = descriptor[3];
    // make_unique value-initializes the array, so bytes 4..5 stay zero. For example, an additional
    // length of 4 gives a 16-byte reply whose length field reads 12.
    auto reply = std::make_unique<uint8_t[]>(additional + 12u);
    WriteBigEndian32(reply.get(), additional + 8u);
    std::memcpy(reply.get() + 6, profile, 2);
    std::memcpy(reply.get() + 8, descriptor, additional + 4u);
    return reply;
}

size_t replySize(const uint8_t* reply) {
    return static_cast<size_t>(ReadBigEndian32(reply)) + 4;
}

}  // namespace

bool MMCGetConfiguration(DriveContext* context, uint8_t requestType, uint16_t startingFeature, Reply& reply,
                         int32_t minimum, bool takeMinimum, int32_t timeoutSeconds) {
    reply.clear();
    if (!sendConfiguration(context, requestType, startingFeature, 8, timeoutSeconds) ||
        !Arrived(context, 4, "GET CONFIGURATION"))
        return false;
    uint8_t* data = TransferData(context);
    // Clearing the top two bytes limits the data length taken from the header to 16 bits.
    data[0] = 0;
    data[1] = 0;
    const uint32_t total = static_cast<uint32_t>(ReadBigEndian32(data)) + 4;
    if (total < static_cast<uint32_t>(std::max(minimum, 0))) {
        ReportHexDump(context, data, 8, 8);
        return false;
    }
    // takeMinimum asks for only minimum bytes instead of the whole stated length; an allocation
    // under the 8-byte header fails.
    const uint32_t allocation = takeMinimum ? static_cast<uint32_t>(std::max(minimum, 0)) : total;
    if (allocation < 8 || !FitsAllocation(context, allocation) ||
        !sendConfiguration(context, requestType, startingFeature, allocation, timeoutSeconds))
        return false;
    reply = TakeReply(context, allocation, "GET CONFIGURATION");
    if (reply.size() < 8 || reply.size() < static_cast<size_t>(std::max(minimum, 0))) {
        reply.clear();
        return false;
    }
    // The header's length is rewritten to match what the reply holds, so replySize of a cached
    // copy matches its buffer.
    WriteBigEndian32(reply.data(), static_cast<uint32_t>(reply.size() - 4));
    return true;
}

bool ReadAllFeatures(DriveContext* context) {
    Reply reply;
    if (!MMCGetConfiguration(context, 0, 0, reply, 8, false, 15))
        return false;
    ReportHexDump(context, reply.data(), static_cast<int32_t>(reply.size()), 8);
    // Descriptors follow the 8-byte header, each taking four bytes plus the length in its byte 3.
    // A descriptor that runs past the reply ends the walk.
    for (size_t offset = 8; offset + 4 <= reply.size();) {
        const uint8_t* descriptor = reply.data() + offset;
        const uint16_t code = static_cast<uint16_t>(ReadBigEndian16(descriptor));
        const size_t length = descriptor[3] + 4u;
        if (offset + length > reply.size())
            break;
        // A code already cached keeps its first copy, so a code repeated in the reply does not
        // replace it.
        if (code < kFeatureCodes && context->featureStates[code] != 1) {
            // Bytes 6..7 of the reply header are copied into each one-feature reply.
            context->featureData[code] = oneFeatureReply(descriptor, reply.data() + 6);
            context->featureStates[code] = 1;
        }
        offset += length;
    }
    return true;
}

bool GetFeature(DriveContext* context, uint16_t code, Reply& reply, int32_t minimum) {
    reply.clear();
    if (code >= kFeatureCodes)
        return MMCGetConfiguration(context, 2, code, reply, minimum, false, 0);
    if (!context->featureCacheLoaded) {
        if (!ReadAllFeatures(context)) {
            Reply probe;
            // When the full read fails, a probe for feature 1 taking only 8 bytes decides whether
            // the drive answers at all. If it does not, every code is marked 3 and never asked for
            // again.
            if (!MMCGetConfiguration(context, 2, 1, probe, 8, true, 10))
                context->featureStates.fill(3);
        }
        // Set even after a failure, so the full read is tried only once per context.
        context->featureCacheLoaded = 1;
    }
    uint8_t& state = context->featureStates[code];
    if (state == 1) {
        const uint8_t* cached = context->featureData[code].get();
        // A cached reply shorter than minimum fails without asking the drive again.
        if (replySize(cached) < static_cast<size_t>(std::max(minimum, 0)))
            return false;
        reply.assign(cached, cached + replySize(cached));
        return true;
    }
    if (state != 0)
        return false;
    if (!MMCGetConfiguration(context, 2, code, reply, minimum, false, 1)) {
        // A failed code is marked 3, so later lookups for it fail at once.
        state = 3;
        return false;
    }
    context->featureData[code] = std::make_unique<uint8_t[]>(reply.size());
    std::memcpy(context->featureData[code].get(), reply.data(), reply.size());
    ReportHexDump(context, reply.data(), static_cast<int32_t>(reply.size()), 8);
    state = 1;
    return true;
}

bool MMCModeSense10(DriveContext* context, uint8_t pageByte, int32_t pageLength, int32_t subpage, Reply& modeData) {
    modeData.clear();
    uint8_t cdb[10] = {0x5A, 0, pageByte, static_cast<uint8_t>(subpage == -1 ? 0 : subpage)};
    WriteBigEndian16(cdb + 7, 8);
    uint8_t* data = TransferData(context);
    // On failure the same command is retried with byte 1 set to 0x08. A second failure continues
    // only when the sense key is 6.
    if (!ExecuteCommand(context, 10, cdb, 8, 0, 0, true)) {
        cdb[1] = 0x08;
        if (!ExecuteCommand(context, 10, cdb, 8, 0, 0, true)) {
            ReportHexDump(context, data, 8, 8);
            ReportScsiError(context);
            if (GetSenseKey(context) != 6)
                return false;
        }
    }
    if (!Arrived(context, 2, "MODE SENSE"))
        return false;
    const uint32_t total = ReadBigEndian16(data) + 2u;
    // The 8 covers the mode parameter header: total 60 with pageLength 20 asks for 28 bytes, and
    // pageLength -1 asks for all 60.
    const uint32_t asked = pageLength == -1 ? total : std::min<uint32_t>(total, static_cast<uint32_t>(pageLength) + 8);
    if (!FitsAllocation(context, asked))
        return false;
    WriteBigEndian16(cdb + 7, asked);
    if (!ExecuteCommand(context, 10, cdb, asked, 0, 0, true)) {
        ReportHexDump(context, data, static_cast<int32_t>(asked), 8);
        ReportScsiError(context);
        return false;
    }
    modeData = TakeReply(context, asked, "MODE SENSE");
    return true;
}

bool FindModePage(DriveContext* context, const Reply& modeData, uint8_t pageCode, size_t& offset, size_t& length) {
    if (modeData.size() < 8) {
        ReportHexDump(context, modeData.data(), static_cast<int32_t>(modeData.size()), 8);
        return false;
    }
    // The walk starts after the block descriptors, whose length is in bytes 6..7. It stops at the
    // header's stated length plus 2 or at the reply's end, whichever comes first.
    const size_t end = std::min<size_t>(modeData.size(), ReadBigEndian16(modeData.data()) + 2u);
    for (size_t position = 8 + ReadBigEndian16(modeData.data() + 6); position + 2 <= end;) {
        const uint8_t* page = modeData.data() + position;
        // When byte 0 has bit 0x40 set, the page has a 4-byte head with a 16-bit length in bytes
        // 2..3. Otherwise it has a 2-byte head with its length in byte 1; for example, byte 1 of
        // 0x12 gives 20 bytes. The size is then clamped so the page never runs past end.
        size_t pageSize = (page[0] & 0x40) ? (position + 4 <= end ? 4u + ReadBigEndian16(page + 2) : end - position)
                                            : 2u + page[1];
        pageSize = std::min(pageSize, end - position);
        // Only the low six bits of byte 0 are compared with pageCode.
        if ((page[0] & 0x3F) == pageCode) {
            offset = position;
            length = pageSize;
            return true;
        }
        position += pageSize;
    }
    ReportHexDump(context, modeData.data(), static_cast<int32_t>(end), 8);
    return false;
}

bool HasProfile(DriveContext* context, uint16_t profile) {
    Reply feature;
    if (!GetFeature(context, 0, feature, 16)) {
        ReportScsiError(context);
        return false;
    }
    // Profile descriptors start at byte 12 and take four bytes each. Byte 11 is rounded down to
    // whole descriptors, so 8 gives profiles at 12 and 16.
    const size_t announced = 12 + feature[11] / 4u * 4u;
    const size_t end = std::min(announced, feature.size());
    for (size_t offset = 12; offset + 4 <= end; offset += 4) {
        if (ReadBigEndian16(feature.data() + offset) == profile)
            return true;
    }
    return false;
}

}  // namespace drive_commands
