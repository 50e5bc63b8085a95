// READ TOC/PMA/ATIP in two passes and the CD-Text read on top of it. Every
// step leaves a debug line in the trace sink, as drive support asks for when
// a drive answers these reads strangely.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/recorder_library/ScsiBaseDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "mmcReplies.h"
#include "peru/win32/debugOutput.h"

namespace drive_commands {
namespace {

void debugLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

void debugLine(const char* format, ...) {
    char text[160];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    peru::win32::writeDebugOutput(peru::String(static_cast<const char*>(text)));
}

// Prints all ten CDB bytes in decimal, one debug line each.
void debugCdb(const char* prefix, const uint8_t* cdb) {
    for (int i = 0; i < 10; ++i)
        debugLine("MMCTocPmaAtip %s [%d]: %d\n", prefix, i, cdb[i]);
}

// The CDB, the header and one line per descriptor as a high-frequency plain
// message.
void reportTocDump(DriveContext* context, const uint8_t* cdb, const Reply& reply, int32_t descriptorSize) {
    // The CDB goes out as one row of 10 bytes, the header as one row of 4, and the descriptors in
    // rows of descriptorSize.
    ReportHexDump(context, cdb, 10, 10, kMessageHighFrequency);
    ReportHexDump(context, reply.data(), 4, 4, kMessageHighFrequency);
    if (reply.size() > 4)
        ReportHexDump(context, reply.data() + 4, static_cast<int32_t>(reply.size() - 4), descriptorSize,
                      kMessageHighFrequency);
}

// Empties both outputs so a caller never sees a partial reply, then reports the SCSI error and
// returns false, so a caller can end with a one-line return.
bool tocFailed(DriveContext* context, Reply& reply, int32_t& count) {
    reply.clear();
    count = 0;
    ReportScsiError(context);
    return false;
}

}  // namespace

// The first pass asks only for the 4-byte header. Its data length, which counts the bytes after
// the 2-byte length field, sizes the second pass.
bool MMCTocPmaAtip(DriveContext* context, uint8_t format, int32_t descriptorSize, Reply& reply, int32_t& count) {
    debugLine("MMCTocPmaAtip 1 - nFormat  nDescSize nDescriptors: %d # %d # %d \n", format, descriptorSize, count);
    count = 0;
    reply.clear();
    uint8_t cdb[10] = {0x43};
    // Byte 1 gets 0x02 for formats 2, 3 and 4, and byte 6 is 1 for formats 0 and 2.
    if (format == 2 || format == 3 || format == 4)
        cdb[1] = 0x02;
    cdb[2] = format;
    if (format == 0 || format == 2)
        cdb[6] = 1;
    WriteBigEndian16(cdb + 7, 4);
    debugLine("MMCTocPmaAtip 1a - nInitialBufferSize: %d\n", 4);
    debugCdb("2 - cmd1", cdb);
    // Checked before any command is sent, because descriptorSize is the divisor below.
    if (descriptorSize <= 0)
        return tocFailed(context, reply, count);
    // The header must arrive whole; a shorter one is reported and fails like a send error.
    if (!ExecuteCommand(context, 10, cdb, 4, kDataIn, 0, true) || !Arrived(context, 4, "READ TOC/PMA/ATIP")) {
        debugLine("MMCTocPmaAtip 11\n");
        return tocFailed(context, reply, count);
    }
    const uint8_t* data = TransferData(context);
    for (int i = 0; i < 4; ++i)
        debugLine("MMCTocPmaAtip 3 - data [%d]: %u\n", i, data[i]);
    const uint32_t dataLength = ReadBigEndian16(data);
    debugLine("MMCTocPmaAtip 4 - header length: %u\n", dataLength);
    if (dataLength == 0) {
        debugLine("MMCTocPmaAtip 10\n");
        return tocFailed(context, reply, count);
    }
    // Only whole descriptors count. With descriptorSize 11 and data length 26, (26 - 2) / 11 gives
    // 2 with 2 left over, so length is 2 * 11 + 4 = 26.
    const uint32_t announced = dataLength < 2 ? 0 : (dataLength - 2) / static_cast<uint32_t>(descriptorSize);
    debugLine("MMCTocPmaAtip 5 - descriptors: %u\n", announced);
    debugLine("MMCTocPmaAtip 6 - rest: %u\n", dataLength < 2 ? 0 : (dataLength - 2) % descriptorSize);
    const uint32_t length = announced * static_cast<uint32_t>(descriptorSize) + 4;
    debugLine("MMCTocPmaAtip 6 - nLength2: %u\n", length);
    uint32_t bufferLength = 4;
    // Below 5 bytes no descriptor fits, so the header from the first pass is the whole reply.
    if (length >= 5) {
        debugLine("MMCTocPmaAtip 7\n");
        if (!FitsAllocation(context, length))
            return tocFailed(context, reply, count);
        WriteBigEndian16(cdb + 7, length);
        debugCdb("8 - cmd2", cdb);
        // There is no Arrived check here: TakeReply below keeps whatever did arrive and reports
        // the shortage.
        const bool sent = ExecuteCommand(context, 10, cdb, length, kDataIn, 0, true);
        debugLine("MMCTocPmaAtip 8\n");
        if (!sent) {
            debugLine("MMCTocPmaAtip 10\n");
            return tocFailed(context, reply, count);
        }
        bufferLength = length;
    }
    debugLine("MMCTocPmaAtip 9 - nInitialBufferSize: %u\n", bufferLength);
    reply = TakeReply(context, bufferLength, "READ TOC/PMA/ATIP");
    // Without a full header there is nothing to count. This path leaves count at 0 and sends no
    // SCSI error text.
    if (reply.size() < 4) {
        reply.clear();
        return false;
    }
    // The count comes from the bytes that actually arrived, and a trailing partial descriptor is
    // cut off. For example, 31 bytes with size 11 give count 2 and a 26-byte reply.
    count = static_cast<int32_t>((reply.size() - 4) / static_cast<size_t>(descriptorSize));
    reply.resize(4 + static_cast<size_t>(count) * static_cast<size_t>(descriptorSize));
    reportTocDump(context, cdb, reply, descriptorSize);
    return true;
}

bool MMCReadToc(DriveContext* context, Reply& reply, int32_t& count) {
    return MMCTocPmaAtip(context, kTocFormat, kTocDescriptorSize, reply, count);
}

bool MMCReadFullToc(DriveContext* context, Reply& reply, int32_t& count) {
    return MMCTocPmaAtip(context, kFullTocFormat, kFullTocDescriptorSize, reply, count);
}

bool MMCReadPma(DriveContext* context, Reply& reply, int32_t& count) {
    return MMCTocPmaAtip(context, kPmaFormat, kFullTocDescriptorSize, reply, count);
}

// Reads the CD-Text format through the generic read and hands back the packs without the 4-byte
// header. A reply with no packs counts as failure but sends no error text.
bool MMCReadCDText(DriveContext* context, Reply& packs, int32_t& count) {
    debugLine("MMCReadCDText 1 - nCount: %d\n", count);
    packs.clear();
    Reply reply;
    if (!MMCTocPmaAtip(context, kCdTextFormat, kCdTextPackSize, reply, count)) {
        debugLine("MMCReadCDText 5\n");
        ReportScsiError(context);
        return false;
    }
    debugLine("MMCReadCDText 2 - nCount: %d\n", count);
    if (count <= 0) {
        debugLine("MMCReadCDText 4\n");
        return false;
    }
    debugLine("MMCReadCDText 3\n");
    packs.assign(reply.begin() + 4, reply.end());
    return true;
}

}  // namespace drive_commands
