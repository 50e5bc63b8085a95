/*
 * Reads CD sectors with MMC commands. ReadSectors works out the bytes per sector from the
 * request's kind and flags, sizes one command with sectorsPerCommand, and asks SectorReader for
 * that many sectors; a failed batch is retried sector by sector. SectorReader sends READ CD built
 * from readCdFields, or READ(10) for kind 8 when allowed. It also learns whether the drive must be
 * given the exact transfer length and keeps that setting in the drive context across calls. Data
 * is always taken from the start of the context's transfer buffer.
 */
#include "drive_commands/driver_layer/sectorReading.h"

#include <algorithm>
#include <cstring>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/driver_layer/sectorEncoding.h"
#include "drive_commands/recorder_library/ScsiBaseDevice.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "mmcReplies.h"

namespace drive_commands {
namespace {

constexpr int32_t kRawSector = 2352;
constexpr int32_t kAttempts = 3;
constexpr int32_t kRecoveredError = 1;

struct ReadCdFields {
    uint8_t expectedType;  // byte 1, sent only when strict
    uint8_t mainChannel;   // byte 9
    uint8_t subChannel;    // byte 10
};

// Kinds 0-3, 11, 13, 14, -1 and -2 put the flags' low byte into byte 9 and their second byte into
// byte 10, with fixed bits ORed in; all other kinds send fixed values and ignore the flags.
ReadCdFields readCdFields(int32_t kind, int32_t flags) {
    const auto low = static_cast<uint8_t>(flags);
    const auto second = static_cast<uint8_t>(flags >> 8);
    switch (kind) {
    case 0: return {0, static_cast<uint8_t>(low | 0xF8), second};
    case 1: return {0, static_cast<uint8_t>(low | 0xF8), static_cast<uint8_t>(second | 0x02)};
    case 2: return {0, static_cast<uint8_t>(low | 0xF8), static_cast<uint8_t>(second | 0x01)};
    case 3: return {0, static_cast<uint8_t>(low | 0xF8), static_cast<uint8_t>(second | 0x04)};
    case 4:
    case 5:
    case 6:
    case 7: return {0, 0x10, 0};
    case 8: return {0x08, 0x10, 0};
    case 9: return {0x0C, 0x10, 0};
    case 10: return {0x10, 0x10, 0};
    case 11: return {0, static_cast<uint8_t>(low | 0x50), second};
    // The EDC field completes the 2328 bytes that a Form 2 sector's user
    // data is counted with; user data alone would be 2324.
    case 12: return {0x14, 0x18, 0};
    case 13: return {0, static_cast<uint8_t>(low | 0x58), second};
    case 14: return {0, static_cast<uint8_t>(low | 0x50), second};
    case -1:
    case -2: return {0, static_cast<uint8_t>(low | 0xF8), second};
    case -3: return {0x04, 0x10, 0};
    default: return {0, 0x10, 0};
    }
}

class SectorReader {
public:
    SectorReader(MediumContext* medium, const ReadRequest& request, int32_t bytesPerSector, bool read10)
        : m_context(medium->drive), m_request(request), m_bytes(bytesPerSector), m_read10(read10) {}

    // One command of count sectors from lba: the padded length first unless
    // the context asks exact lengths, then the exact one. True only when
    // count x bytes per sector arrived.
    bool read(int64_t lba, int32_t count) {
        // For example, 10 sectors of 2048 bytes give exact 20480 and padded 10 x 2352 = 23520.
        const uint32_t exact = static_cast<uint32_t>(count) * static_cast<uint32_t>(m_bytes);
        // A padded read that succeeds but delivers fewer than the exact bytes still falls through
        // to the exact read.
        if (!m_context->exactReadBufferSize) {
            const uint32_t padded = static_cast<uint32_t>(count) * static_cast<uint32_t>(padding());
            if (send(lba, count, padded) && ReceivedBytes(m_context) >= exact)
                return true;
        }
        if (!send(lba, count, exact) || ReceivedBytes(m_context) < exact)
            return false;
        // Once an exact-length read has worked, the context remembers it, and later reads skip the
        // padded attempt.
        m_context->exactReadBufferSize = 1;
        return true;
    }
    // Sectors under 2352 bytes are requested at 2352 until exact mode is on; larger sectors use
    // their own size.
    int32_t padding() const { return m_context->exactReadBufferSize || m_bytes >= kRawSector ? m_bytes : kRawSector; }

private:
    bool send(int64_t lba, int32_t count, uint32_t length) {
        // A length over the transfer buffer is refused without sending, so a padded attempt that
        // is too large falls back to the exact one.
        if (length > m_context->GetTransferBufferSize())
            return false;
        // READ(10) is used only for lenient kind 8 requests when allowed: a 32-bit LBA at bytes
        // 2-5 and a 16-bit count at bytes 7-8.
        if (m_request.kind == 8 && !m_request.strict && m_read10) {
            uint8_t cdb[10] = {0x28};
            WriteBigEndian32(cdb + 2, static_cast<uint32_t>(lba));
            WriteBigEndian16(cdb + 7, static_cast<uint32_t>(count));
            return ExecuteCommand(m_context, 10, cdb, length, kDataIn, 0, false);
        }
        const ReadCdFields fields = readCdFields(m_request.kind, m_request.flags);
        uint8_t cdb[12] = {0xBE};
        // The expected sector type goes out only for strict requests.
        cdb[1] = m_request.strict ? static_cast<uint8_t>(fields.expectedType) : 0;
        // The LBA is cast to 32 bits, so a negative address goes out in two's complement; READ CD
        // carries a 24-bit count at bytes 6-8.
        WriteBigEndian32(cdb + 2, static_cast<uint32_t>(lba));
        WriteBigEndian24(cdb + 6, static_cast<uint32_t>(count));
        cdb[9] = fields.mainChannel;
        cdb[10] = fields.subChannel;
        return ExecuteCommand(m_context, 12, cdb, length, kDataIn, 0, false);
    }

    DriveContext* m_context;
    const ReadRequest& m_request;
    int32_t m_bytes;
    bool m_read10;
};

// Sectors per command are bounded in turn by size and count, by the maximum transfer (2352 when
// the table has no getter) over bytes, and by the smaller of that maximum and the buffer over
// padding, then rounded down to a multiple of the blocking factor. For example, 2048-byte sectors,
// count 100, a 65536-byte transfer and buffer, and blocking 16 give 100, 32, 27, then 16.
int32_t sectorsPerCommand(MediumContext* medium, const SectorReader& reader, uint8_t* destination, int32_t size,
                          const ReadRequest& request, int32_t bytes) {
    // Without a destination, a strict request reads one sector as a check.
    if (!destination)
        return 1;
    const int64_t wanted = std::min<int64_t>(size, static_cast<int64_t>(bytes) * std::max<int64_t>(request.count, 0));
    int64_t sectors = wanted / bytes;
    const int32_t maxTransfer = medium->table->GetMaxTransferLength ? medium->table->GetMaxTransferLength(medium)
                                                                    : static_cast<int32_t>(kRawSector);
    const int64_t bufferBytes = static_cast<int64_t>(medium->drive->GetTransferBufferSize());
    sectors = std::min<int64_t>(sectors, std::max(maxTransfer, 0) / bytes);
    sectors = std::min<int64_t>(sectors, std::min<int64_t>(std::max(maxTransfer, 0), bufferBytes) / reader.padding());
    const int32_t blocking = medium->table->GetBlockingFactor ? std::max(medium->table->GetBlockingFactor(medium), 1) : 1;
    sectors -= sectors % blocking;
    if (sectors == 0)
        sectors = std::min<int64_t>({static_cast<int64_t>(size) / bytes, blocking, std::max<int64_t>(request.count, 0)});
    return static_cast<int32_t>(sectors);
}

}  // namespace

bool ReadSectors(MediumContext* medium, uint8_t* destination, int32_t size, const ReadRequest& request,
                 int32_t* bytesRead, int32_t* bytesPerSector, bool read10Allowed) {
    const int32_t bytes = ReadCdTransferSize(request.kind, static_cast<uint8_t>(request.flags));
    if (bytesPerSector)
        *bytesPerSector = bytes;
    if (bytesRead)
        *bytesRead = 0;
    // A lenient request without a destination succeeds at once with nothing read.
    if (!destination && !request.strict)
        return true;
    if (!medium || !medium->drive || !medium->table || bytes <= 0 || size < 0)
        return false;
    DriveContext* context = medium->drive;
    SectorReader reader(medium, request, bytes, read10Allowed);
    const int32_t sectors = sectorsPerCommand(medium, reader, destination, size, request, bytes);
    // When nothing fits, only a count of 0 succeeds.
    if (sectors <= 0)
        return request.count == 0;
    const uint8_t* buffer = context->GetTransferBuffer();
    if (reader.read(request.lba, sectors)) {
        if (destination)
            std::memcpy(destination, buffer, static_cast<size_t>(sectors) * static_cast<size_t>(bytes));
        if (bytesRead)
            *bytesRead = sectors * bytes;
        return true;
    }
    for (int32_t i = 0; i < sectors; ++i) {
        const int64_t lba = request.lba + i;
        bool read = false;
        // Up to kAttempts tries with no pause between them; a recovered-error sense key counts as
        // read, and onError returning 1 accepts the sector as the buffer holds it.
        for (int32_t attempt = 1; attempt <= kAttempts && !read; ++attempt) {
            read = reader.read(lba, 1) || GetSenseKey(context) == kRecoveredError;
            if (!read && request.onError)
                read = request.onError(&request, attempt, lba, bytes, 0, context->GetTransferBuffer()) == 1;
        }
        // The first sector that cannot be read reports the SCSI error and fails the call; sectors
        // already copied stay in destination, while *bytesRead stays 0.
        if (!read) {
            ReportScsiError(context);
            return false;
        }
        if (destination)
            std::memcpy(destination + static_cast<size_t>(i) * static_cast<size_t>(bytes), buffer,
                        static_cast<size_t>(bytes));
    }
    if (bytesRead)
        *bytesRead = sectors * bytes;
    return true;
}

bool MmcReadBlocks(MediumContext* medium, uint8_t* destination, int32_t size, const ReadRequest* request,
                   int32_t* bytesRead, int32_t* bytesPerSector) {
    // A null request fails; READ(10) is allowed here.
    return request && ReadSectors(medium, destination, size, *request, bytesRead, bytesPerSector, true);
}

}  // namespace drive_commands
