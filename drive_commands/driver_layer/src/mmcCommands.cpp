// The MMC wrappers of single commands and of the two-pass reads other than
// READ TOC/PMA/ATIP, GET CONFIGURATION and MODE SENSE.

#include "drive_commands/driver_layer/mmcCommands.h"

#include <algorithm>
#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/recorder_library/ScsiBaseDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "mmcReplies.h"

namespace drive_commands {
namespace {

constexpr int32_t kMaxPerformanceDescriptors = 100;

// The bytes that arrived, at most size, into record; the rest is zero.
template <size_t Size>
void copyArrived(DriveContext* context, std::array<uint8_t, Size>& record) {
    // Zeroing first leaves trailing zeros after a short reply: 20 bytes arriving into a 34-byte
    // record leave bytes 20..33 at 0.
    record.fill(0);
    const uint32_t length = std::min<uint32_t>(ReceivedBytes(context), Size);
    std::memcpy(record.data(), TransferData(context), length);
}

// Byte 1 keeps only the low bit of addressType, and number goes big-endian into bytes 2..5. The
// allocation is a single byte in byte 8, so at most 255 bytes can be asked for.
bool readTrackInformation(DriveContext* context, int32_t number, int32_t addressType, uint8_t allocation) {
    uint8_t cdb[10] = {0x52, static_cast<uint8_t>(addressType & 0x01)};
    WriteBigEndian32(cdb + 2, static_cast<uint32_t>(number));
    cdb[8] = allocation;
    return ExecuteCommand(context, 10, cdb, allocation, kDataIn, 0, true);
}

// The per-type size of a GET PERFORMANCE descriptor, as the first pass
// sizes its allocation.
uint32_t performanceDescriptorSize(uint8_t dataType, uint8_t type) {
    switch (type) {
    // Type 0 counts 16 bytes only when the low two bits of dataType are zero. A size of 0 makes
    // the first pass ask for just the 8-byte header.
    case 0: return (dataType & 0x03) == 0 ? 16 : 0;
    case 1: return 8;
    case 3: return 16;
    default: return 0;
    }
}

bool sendPerformance(DriveContext* context, uint8_t dataType, uint8_t type, uint32_t startingLba, uint32_t count,
                     uint32_t allocation) {
    // dataType is cut to five bits, and count is cut to its low 16 bits in bytes 8..9. The
    // allocation goes only to SendCommand, not into the CDB.
    uint8_t cdb[12] = {0xAC, static_cast<uint8_t>(dataType & 0x1F)};
    WriteBigEndian32(cdb + 2, startingLba);
    WriteBigEndian16(cdb + 8, count);
    cdb[10] = type;
    return SendCommand(context, cdb, 12, allocation, kDataIn);
}

// The whole descriptors of the reply's performance data: (data length - 4)
// / size, or -1 when the header did not arrive.
int32_t performanceCount(DriveContext* context, int32_t descriptorSize) {
    if (!Arrived(context, 4, "GET PERFORMANCE"))
        return -1;
    const auto dataLength = static_cast<uint32_t>(ReadBigEndian32(TransferData(context)));
    // The first four bytes hold the data length. For example, 68 with 16-byte descriptors gives
    // (68 - 4) / 16 = 4. A length below 4 gives 0, and the result never exceeds 0x7FFF.
    return dataLength < 4 ? 0 : static_cast<int32_t>(std::min<uint32_t>((dataLength - 4) / descriptorSize, 0x7FFF));
}

bool readDiscInformation(DriveContext* context, uint32_t allocation) {
    uint8_t cdb[10] = {0x51};
    // The allocation goes big-endian into bytes 7..8, so only its low 16 bits reach the drive.
    WriteBigEndian16(cdb + 7, allocation);
    return SendCommand(context, cdb, 10, allocation, kDataIn);
}

}  // namespace

bool MMCReadCapacity(DriveContext* context, int32_t& lastLba) {
    const uint8_t cdb[10] = {0x25};
    // Eight bytes are asked for, but only the first four, the last LBA in big-endian order, are
    // read.
    if (!SendCommand(context, cdb, 10, 8, kDataIn) || !Arrived(context, 4, "READ CAPACITY"))
        return false;
    lastLba = ReadBigEndian32(TransferData(context));
    return true;
}

bool MMCReadDiscInfo(DriveContext* context, DiscInfoBlock& record, bool clearHighBytes, bool report) {
    // Uses a fixed 34-byte allocation; copyArrived cuts anything longer to the record's size.
    const uint8_t cdb[10] = {0x51, 0, 0, 0, 0, 0, 0, 0, 34, 0};
    if (!ExecuteCommand(context, 10, cdb, 34, kDataIn, 0, true)) {
        // Only a failed command is reported here; a reply under two bytes fails through Arrived
        // without ReportScsiError.
        if (report)
            ReportScsiError(context);
        return false;
    }
    if (!Arrived(context, 2, "READ DISC INFORMATION"))
        return false;
    copyArrived(context, record);
    // Byte 32 is cleared after every copy, and clearHighBytes also zeroes bytes 9..11.
    record[32] = 0;
    if (clearHighBytes)
        record[9] = record[10] = record[11] = 0;
    return true;
}

bool MMCReadTrackInfo(DriveContext* context, int32_t number, int32_t addressType, TrackInfoBlock& record) {
    record.fill(0);
    if (!readTrackInformation(context, number, addressType, 34) ||
        !Arrived(context, 2, "READ TRACK INFORMATION")) {
        ReportScsiError(context);
        return false;
    }
    copyArrived(context, record);
    // The first two bytes give the data length after themselves. For example, 30 makes end 32, so
    // bytes 32 and 33 are zeroed even if the drive sent them.
    const uint32_t end = ReadBigEndian16(record.data()) + 2u;
    if (end < record.size())
        std::fill(record.begin() + end, record.end(), 0);
    return true;
}

// A failing second read keeps the 34 bytes of the first and answers true:
// they are good, and only the last six bytes are missing.
bool MMCReadTrackInfo40(DriveContext* context, int32_t number, int32_t addressType, TrackInfoBlock40& record) {
    record.fill(0);
    TrackInfoBlock first;
    if (!MMCReadTrackInfo(context, number, addressType, first))
        return false;
    std::copy(first.begin(), first.end(), record.begin());
    // When the first reply's data length plus 2 is under 40, the 34-byte read already held all of
    // it, and the second read is skipped.
    if (ReadBigEndian16(first.data()) + 2u < record.size())
        return true;
    if (!readTrackInformation(context, number, addressType, 40)) {
        ReportScsiError(context);
        return true;
    }
    TrackInfoBlock40 second;
    copyArrived(context, second);
    // A second reply shorter than 34 bytes would carry less than the first, so the first stays in
    // record.
    if (ReceivedBytes(context) < first.size())
        return true;
    record = second;
    return true;
}

bool MMCReadSessionInfo(DriveContext* context, SessionInfoBlock& record) {
    record.fill(0);
    const uint8_t cdb[10] = {0x43, 0, 1, 0, 0, 0, 0, 0, 12, 0};
    // The 12-byte allocation matches the copy into record, and at least the 4-byte header must
    // arrive.
    if (!SendCommand(context, cdb, 10, 12, kDataIn) || !Arrived(context, 4, "READ TOC"))
        return false;
    copyArrived(context, record);
    return true;
}

bool MMCReadFormatCapacities(DriveContext* context, Reply& reply) {
    reply.clear();
    uint8_t cdb[10] = {0x23};
    WriteBigEndian16(cdb + 7, 4);
    if (!SendCommand(context, cdb, 10, 4, kDataIn) || !Arrived(context, 4, "READ FORMAT CAPACITIES"))
        return false;
    // Byte 3 of the 4-byte header is the capacity-list length, so the second pass asks for it plus
    // the header; for example 16 gives 20.
    const uint32_t allocation = TransferData(context)[3] + 4u;
    WriteBigEndian16(cdb + 7, allocation);
    if (!SendCommand(context, cdb, 10, allocation, kDataIn))
        return false;
    reply = TakeReply(context, allocation, "READ FORMAT CAPACITIES");
    // TakeReply may hold fewer bytes than asked for, so a reply without the full header counts as
    // failure.
    return reply.size() >= 4;
}

bool MMCReserveTrack(DriveContext* context, uint32_t size) {
    uint8_t cdb[10] = {0x53};
    WriteBigEndian32(cdb + 5, size);
    return SendCommand(context, cdb, 10, 0, kNoData);
}

bool MMCSendDiscStructure(DriveContext* context, uint8_t format, const Reply& parameters) {
    if (parameters.size() < 2)
        return false;
    // The parameter list states its own length in its first two bytes; for example 0x0006 sends 8
    // bytes. That length must lie within parameters and fit the transfer buffer.
    const uint32_t length = ReadBigEndian16(parameters.data()) + 2u;
    if (length > parameters.size() || !FitsAllocation(context, length))
        return false;
    uint8_t cdb[12] = {0xBF};
    cdb[7] = format;
    WriteBigEndian16(cdb + 8, length);
    // The data is placed in the context's transfer buffer, and the command sends it out from
    // there.
    std::memcpy(TransferData(context), parameters.data(), length);
    return SendCommand(context, cdb, 12, length, kDataOut);
}

bool MMCReadDiscStructure(DriveContext* context, uint8_t mediaType, uint8_t format, uint8_t layer,
                          uint32_t address, uint8_t agid, Reply& reply, int32_t minimum, int32_t timeoutSeconds) {
    reply.clear();
    // Byte 1 keeps the low four bits of mediaType, and the two low bits of agid go to the top of
    // byte 10.
    uint8_t cdb[12] = {0xAD, static_cast<uint8_t>(mediaType & 0x0F)};
    WriteBigEndian32(cdb + 2, address);
    cdb[6] = layer;
    cdb[7] = format;
    // The first pass asks for four bytes only, to learn the structure's full length from its first
    // two.
    WriteBigEndian16(cdb + 8, 4);
    cdb[10] = static_cast<uint8_t>((agid & 0x03) << 6);
    if (!SendCommand(context, cdb, 12, 4, kDataIn, timeoutSeconds) ||
        !Arrived(context, 2, "READ DISC STRUCTURE"))
        return false;
    const uint32_t total = ReadBigEndian16(TransferData(context)) + 2u;
    // A negative minimum counts as 0, and a structure shorter than minimum is refused before the
    // second pass.
    if (total < static_cast<uint32_t>(std::max(minimum, 0)))
        return false;
    if (!FitsAllocation(context, total))
        return false;
    WriteBigEndian16(cdb + 8, total);
    if (!SendCommand(context, cdb, 12, total, kDataIn))
        return false;
    reply = TakeReply(context, total, "READ DISC STRUCTURE");
    // A reply cut short below minimum is cleared, so the caller never receives a partial one.
    if (reply.size() >= static_cast<size_t>(std::max(minimum, 0)))
        return true;
    reply.clear();
    return false;
}

bool MMCReadDvdStructure(DriveContext* context, uint8_t format, uint8_t layer, uint32_t address, uint8_t agid,
                         Reply& reply, int32_t minimum, int32_t timeoutSeconds) {
    return MMCReadDiscStructure(context, 0, format, layer, address, agid, reply, minimum, timeoutSeconds);
}

bool MMCReadBdDiscInfo(DriveContext* context, Reply& reply, int32_t length) {
    reply.clear();
    if (length < 2 || !FitsAllocation(context, static_cast<uint32_t>(length)))
        return false;
    // Byte 1 is media type 1, and the caller's length is sent in a single pass with no sizing
    // read.
    uint8_t cdb[12] = {0xAD, 0x01};
    WriteBigEndian16(cdb + 8, static_cast<uint32_t>(length));
    if (!SendCommand(context, cdb, 12, static_cast<uint32_t>(length), kDataIn))
        return false;
    // The reply must be exactly as long as asked for: with length 100, at least 100 bytes must
    // arrive and the first two must read 98.
    if (ReceivedBytes(context) < static_cast<uint32_t>(length) ||
        ReadBigEndian16(TransferData(context)) + 2u != static_cast<uint32_t>(length))
        return false;
    reply.assign(TransferData(context), TransferData(context) + length);
    return true;
}

bool MMCReadBdDiscInfo64(DriveContext* context, std::array<uint8_t, 64>& record, int32_t timeoutSeconds) {
    record.fill(0);
    uint8_t cdb[12] = {0xAD, 0x01};
    WriteBigEndian16(cdb + 8, 64);
    if (!SendCommand(context, cdb, 12, 64, kDataIn, timeoutSeconds) || !Arrived(context, 2, "READ DISC STRUCTURE"))
        return false;
    // Copies the smallest of the header's length field, 64 and the received count, leaving the
    // rest of record zero.
    const uint32_t length =
        std::min({ReadBigEndian16(TransferData(context)), uint32_t{64}, ReceivedBytes(context)});
    std::memcpy(record.data(), TransferData(context), length);
    return true;
}

bool MMCSendOpc(DriveContext* context, bool force) {
    if (!readDiscInformation(context, 34) || !Arrived(context, 2, "READ DISC INFORMATION"))
        return false;
    // The second read asks for as many bytes as the first reply's data-length field states.
    const uint32_t allocation = ReadBigEndian16(TransferData(context));
    if (!readDiscInformation(context, allocation))
        return false;
    // Byte 33 is looked at only when both the allocation and the received count reach past it;
    // otherwise no tables are assumed.
    const bool tables = ReceivedBytes(context) > 33 && allocation > 33 && TransferData(context)[33] != 0;
    // Without tables the command is skipped, and the answer is still true unless force is set.
    if (!tables && !force)
        return true;
    const uint8_t cdb[10] = {0x54, 0x01};
    return SendCommand(context, cdb, 10, 0, kNoData);
}

bool MMCSendOpcForced(DriveContext* context) {
    return MMCSendOpc(context, true);
}

bool MMCSendOpcIfTables(DriveContext* context) {
    return MMCSendOpc(context, false);
}

bool MMCSetCDSpeed(DriveContext* context, uint16_t readSpeed, uint16_t writeSpeed) {
    uint8_t cdb[12] = {0xBB};
    // The read speed goes big-endian into bytes 2..3 and the write speed into bytes 4..5.
    WriteBigEndian16(cdb + 2, readSpeed);
    WriteBigEndian16(cdb + 4, writeSpeed);
    return SendCommand(context, cdb, 12, 0, kNoData);
}

bool MMCSetStreaming(DriveContext* context, const uint8_t* descriptor28) {
    uint8_t cdb[12] = {0xB6};
    // The caller must supply 28 bytes. They are copied into the transfer buffer, and the length 28
    // goes into bytes 9..10.
    WriteBigEndian16(cdb + 9, 28);
    std::memcpy(TransferData(context), descriptor28, 28);
    return SendCommand(context, cdb, 12, 28, kDataOut);
}

bool MMCGetPerformance(DriveContext* context, uint8_t dataType, uint8_t type, uint32_t startingLba,
                       int32_t descriptorSize, int32_t& count, Reply& reply) {
    reply.clear();
    // count works both ways: on entry it is the number of descriptors to ask for, and on return it
    // is the number held whole in reply.
    const int32_t asked = count;
    if (descriptorSize <= 0 || asked < 0)
        return false;
    // The first pass is sized by the per-type descriptor size, not by descriptorSize; for example
    // 10 descriptors of type 3 give 10 * 16 + 8 = 168 bytes.
    const uint32_t firstAllocation = static_cast<uint32_t>(asked) * performanceDescriptorSize(dataType, type) + 8;
    if (!FitsAllocation(context, firstAllocation) ||
        !sendPerformance(context, dataType, type, startingLba, static_cast<uint32_t>(asked), firstAllocation))
        return false;
    const int32_t found = performanceCount(context, descriptorSize);
    if (found < 0)
        return false;
    if (found > kMaxPerformanceDescriptors) {
        ReportScsiError(context);
        return false;
    }
    // The second pass asks for the data length plus its own four-byte field, and for exactly the
    // descriptors found.
    const uint32_t allocation = static_cast<uint32_t>(ReadBigEndian32(TransferData(context))) + 4;
    if (!FitsAllocation(context, allocation) ||
        !sendPerformance(context, dataType, type, startingLba, static_cast<uint32_t>(found), allocation))
        return false;
    reply = TakeReply(context, allocation, "GET PERFORMANCE");
    // Counts whole descriptorSize records after the 8-byte header; for example a 72-byte reply of
    // 16-byte records gives 4. count never exceeds found.
    const auto whole = static_cast<int32_t>(reply.size() < 8 ? 0 : (reply.size() - 8) / descriptorSize);
    count = std::min(found, whole);
    return true;
}

int32_t MMCGetPerformanceMax(DriveContext* context, bool write) {
    constexpr uint32_t kDescriptorSize = 16;
    const uint8_t dataType = write ? 0x14 : 0x10;
    // The first pass asks for up to 60 descriptors of 16 bytes, 968 bytes in all. Every failure
    // answers 0.
    if (!sendPerformance(context, dataType, 0, 0, 60, 60 * kDescriptorSize + 8))
        return 0;
    const int32_t found = performanceCount(context, kDescriptorSize);
    if (found < 0)
        return 0;
    if (found > kMaxPerformanceDescriptors) {
        ReportScsiError(context);
        return 0;
    }
    const uint32_t allocation = static_cast<uint32_t>(found) * kDescriptorSize + 8;
    if (!sendPerformance(context, dataType, 0, 0, static_cast<uint32_t>(found), allocation))
        return 0;
    const Reply reply = TakeReply(context, allocation, "GET PERFORMANCE");
    uint32_t fastest = 0;
    // Each 16-byte descriptor after the header offers its 32-bit values at offsets 4 and 12, and
    // the largest of all of them is kept.
    for (size_t offset = 8; offset + kDescriptorSize <= reply.size(); offset += kDescriptorSize) {
        fastest = std::max({fastest, static_cast<uint32_t>(ReadBigEndian32(reply.data() + offset + 4)),
                            static_cast<uint32_t>(ReadBigEndian32(reply.data() + offset + 12))});
    }
    // Clamps to the largest int32_t, so a large unsigned maximum never turns negative.
    return static_cast<int32_t>(std::min<uint32_t>(fastest, 0x7FFFFFFF));
}

int32_t GetMaxReadPerformance(DriveContext* context) {
    return MMCGetPerformanceMax(context, false);
}

int32_t GetMaxWritePerformance(DriveContext* context) {
    return MMCGetPerformanceMax(context, true);
}

}  // namespace drive_commands
