// Reading through the SCSI-2 reader: the block size per sector kind, the
// CD-ROM XA form checks and the choice of the CD-DA read command.

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mediumConfig.h"
#include "drive_commands/driver_layer/scsiReaderOperations.h"
#include "drive_commands/driver_layer/sectorEncoding.h"
#include "drive_commands/driver_layer/sectorReading.h"
#include "drive_commands/recorder_library/ScsiCDRom.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "drive_commands/recorder_library/driveClock.h"

namespace drive_commands {
namespace {

// Block sizes passed to SetBlockSize and ReadSectors: raw CD-DA frames, Mode 2 blocks that start
// with the 8-byte sub-header, and Form 1 user data.
constexpr int32_t kAudioBlock = 2352;
constexpr int32_t kMode2Block = 2336;
constexpr int32_t kUserBlock = 2048;
// kRetryPauseMs is the least time from the start of one fallback attempt in ScsiReadBlocks to the
// next; kReadyWaitMs is split into four pauses, of which waitReady sleeps at most three.
constexpr int32_t kAttempts = 3;
constexpr int32_t kReadyWaitMs = 600;
constexpr int32_t kRetryPauseMs = 1000;
// Offset of the 4-byte EDC in a 2336-byte Form 1 block: 8 sub-header bytes plus 2048 user bytes.
constexpr size_t kEdcOffset = 2056;

// Answers of the form detection.
constexpr int32_t kFormsMixed = 1;
constexpr int32_t kAllForm1 = 2;
constexpr int32_t kAllForm2 = 3;

// The two copies of a 2336-byte block's sub-header differ in at most 3 bits.
bool subHeaderConsistent(const uint8_t* block) {
    int32_t differences = 0;
    // Compares bytes 0-3 with bytes 4-7 bit by bit, so up to three flipped bits across the two
    // copies are tolerated.
    for (int32_t i = 0; i < 4; ++i)
        differences += std::popcount(static_cast<uint8_t>(block[i] ^ block[i + 4]));
    return differences <= 3;
}

// Bit 0x20 of the sub-header's third byte is read as Form 2; a clear bit is taken as Form 1.
bool isForm2(const uint8_t* block) {
    return block[2] & 0x20;
}

// Holds a drive's ScsiCDRom reader and one request for the length of a ScsiReadBlocks call. Every
// read leaves its sectors in the reader's data buffer. The methods change the reader's block size
// as they go, so most reads set it just before reading.
class ScsiSectorReader {
public:
    ScsiSectorReader(MediumContext* medium, const ReadRequest& request, int32_t bytes)
        : m_context(medium->drive), m_reader(*medium->drive->reader), m_request(request),
          m_bytes(bytes) {}

    // Polls TestUnitReady up to four times with 150 ms between failures, so a unit that stays not
    // ready gives up after about 450 ms of sleep.
    bool waitReady() {
        for (int32_t step = 0; step < 4; ++step) {
            if (m_reader.TestUnitReady() == 0)
                return true;
            if (step < 3)
                DriveClock().sleepMs(kReadyWaitMs / 4);
        }
        return false;
    }

    // count sectors of the request's kind at lba into the reader's buffer,
    // b bytes each.
    bool readByKind(int64_t lba, int32_t count) {
        // The transfer length is m_bytes for most kinds, and the block size set on the drive
        // depends on whether user data is wanted; kind 0 always uses 2352 for both.
        const bool userData = m_request.flags & kReadUserData;
        switch (m_request.kind) {
        case 0: return setSize(kAudioBlock) && readPlain(lba, count, kAudioBlock);
        case 1:
        case 2:
        case 3: return setSize(0) && readPlain(lba, count, m_bytes);
        case 9:
        case 13:
        case 14: return setSize(userData ? kMode2Block : 0) && readPlain(lba, count, m_bytes);
        case 10: return readForm1(lba, count, userData);
        case 11:
        case 12: return readForms(lba, count, userData);
        // Kind -3 goes through ReadCDDA with the command chosen by chooseAudioCommand rather than
        // through ReadSectors.
        case -3: return readAudio(lba, count);
        default: return setSize(userData ? kUserBlock : 0) && readPlain(lba, count, m_bytes);
        }
    }

    // 2 all Form 1, 3 all Form 2, 1 mixed, 0 undecided or a failure, -1
    // for a negative count.
    int32_t detectForms(int64_t lba, int64_t count) {
        if (count < 0)
            return -1;
        int32_t answer = 0;
        bool sawForm1 = false;
        bool sawForm2 = false;
        for (int64_t i = 0; i < count; ++i) {
            if (!setSize(kMode2Block) || !readPlain(lba + i, 1, kMode2Block))
                return 0;
            uint8_t block[kMode2Block];
            // Copied out because edcStable rereads into the same reader buffer.
            std::memcpy(block, m_reader.GetDataBuffer(), sizeof block);
            if (!subHeaderConsistent(block))
                return 0;
            const bool form2 = isForm2(block);
            // The first block sets the answer: Form 2 gives kAllForm2, Form 1 with bit 0x08 set
            // gives kAllForm1, and anything else gives 0. Later blocks can only change it to
            // kFormsMixed, once a form differs from one already seen. For example, Form 1, Form 1,
            // Form 2 gives 1, and it stays 1.
            if (i == 0)
                answer = form2 ? kAllForm2 : (block[2] & 0x08) ? kAllForm1 : 0;
            else if ((form2 && sawForm1) || (!form2 && sawForm2))
                answer = kFormsMixed;
            (form2 ? sawForm2 : sawForm1) = true;
            // Each Form 1 sector is also reread twice for the EDC check; one mismatch makes the
            // whole answer 0.
            if (!form2 && !edcStable(lba + i, block))
                return 0;
        }
        // Leaves the drive at 2336-byte blocks, even for a count of 0, where the loop never set
        // the size.
        setSize(kMode2Block);
        return answer;
    }

private:
    bool setSize(int32_t size) { return m_reader.SetBlockSize(size, 0); }

    bool readPlain(int64_t lba, int32_t count, int32_t size) {
        // Narrows the LBA to 32 bits; a return of 0 from ReadSectors counts as success.
        return m_reader.ReadSectors(static_cast<int32_t>(lba), count, size) == 0;
    }

    // A Form 1 sector read again as 2048 bytes must keep the EDC of its
    // 2336-byte read.
    bool edcStable(int64_t lba, const uint8_t* block) {
        uint8_t edc[4];
        std::memcpy(edc, block + kEdcOffset, sizeof edc);
        // setSize(kMode2Block) comes first in the chain below, so the block size is restored even
        // when this 2048-byte reread failed.
        const bool reread = setSize(kUserBlock) && readPlain(lba, 1, kUserBlock);
        return setSize(kMode2Block) && reread && readPlain(lba, 1, kMode2Block) &&
               std::memcmp(m_reader.GetDataBuffer() + kEdcOffset, edc, sizeof edc) == 0;
    }

    bool readForm1(int64_t lba, int32_t count, bool userData) {
        // Strict: detectForms must find every sector to be Form 1 before the real read is made.
        if (m_request.strict)
            return detectForms(lba, count) == kAllForm1 && setSize(userData ? kUserBlock : 0) &&
                   readPlain(lba, count, m_bytes);
        // Lenient: a direct read is tried first. Only if it fails are the forms examined, and
        // sectors that all turn out to be Form 2 are delivered as count x m_bytes zero bytes with
        // success; for example, 4 sectors of 2048 bytes give 8192 zeros.
        if (setSize(userData ? kUserBlock : 0) && readPlain(lba, count, m_bytes))
            return true;
        if (detectForms(lba, count) != kAllForm2)
            return false;
        std::memset(m_reader.GetDataBuffer(), 0, static_cast<size_t>(count) * static_cast<size_t>(m_bytes));
        return true;
    }

    // Kinds 11 (Form 1 wanted) and 12 (Form 2 wanted), read as 2336-byte
    // blocks and delivered b bytes each from the sub-header on.
    bool readForms(int64_t lba, int32_t count, bool userData) {
        const size_t bytes = static_cast<size_t>(m_bytes);
        // The in-place compaction below needs m_bytes no larger than 2336.
        if (bytes > static_cast<size_t>(kMode2Block) || !setSize(userData ? kMode2Block : 0) ||
            !readPlain(lba, count, kMode2Block))
            return false;
        uint8_t* buffer = m_reader.GetDataBuffer();
        const bool wantForm2 = m_request.kind == 12;
        for (int32_t i = 0; i < count; ++i) {
            uint8_t* block = buffer + static_cast<size_t>(i) * kMode2Block;
            if (!subHeaderConsistent(block))
                return false;
            // Output slot i spans i x bytes up to at most (i+1) x 2336, so walking forward never
            // overwrites a block not yet handled. Source and target can overlap, hence memmove.
            // For example, with bytes 2328, block 1 at offset 2336 moves to offset 2328.
            uint8_t* target = buffer + static_cast<size_t>(i) * bytes;
            // A block of the unwanted form fails a strict request and is zero-filled otherwise.
            if (isForm2(block) != wantForm2) {
                if (m_request.strict)
                    return false;
                std::memset(target, 0, bytes);
                continue;
            }
            std::memmove(target, block, bytes);
        }
        return true;
    }

    bool chooseAudioCommand(int64_t lba) {
        // A command already set on the reader is reused, so after a successful choice later calls
        // skip the probing.
        if (m_reader.GetCDDACommand() != 0)
            return true;
        float configured = 0;
        if (ReadConfigNumber(m_context->config, m_context->engine, "CDDACommand", configured)) {
            m_reader.SetCDDACommand(static_cast<uint8_t>(configured));
            return true;
        }
        // Otherwise each candidate is tried with a one-sector read at lba, setting the block size
        // to 2352 before each try, and the first that reads is kept. If none reads, the command is
        // reset to 0 so the next call probes again.
        for (uint8_t candidate : kCddaCandidates) {
            if (!setSize(kAudioBlock))
                return false;
            m_reader.SetCDDACommand(candidate);
            if (m_reader.ReadCDDA(static_cast<int32_t>(lba), 1, 0) == 0)
                return true;
        }
        m_reader.SetCDDACommand(0);
        return false;
    }

    bool readAudio(int64_t lba, int32_t count) {
        return chooseAudioCommand(lba) && m_reader.ReadCDDA(static_cast<int32_t>(lba), count, 0) == 0;
    }

    DriveContext* m_context;
    ScsiCDRom& m_reader;
    // Only a reference is kept, so the request must outlive the reader.
    const ReadRequest& m_request;
    int32_t m_bytes;
};

}  // namespace

bool ScsiSetReadSpeed(MediumContext* medium, double* speed) {
    if (!medium || !medium->drive || !medium->drive->reader)
        return false;
    // A null speed or a non-positive factor asks for 99. Other factors are capped at 99 and
    // truncated: 2.4 gives 2, and 150 gives 99.
    const double factor = speed ? *speed : 0;
    return medium->drive->reader->SetSpeed(factor > 0 ? static_cast<int32_t>(std::min(factor, 99.0)) : 99);
}

bool ScsiReadBlocks(MediumContext* medium, uint8_t* destination, int32_t size, const ReadRequest* request,
                    int32_t* bytesRead, int32_t* bytesPerSector) {
    if (!request)
        return false;
    // Both outputs are set before the other checks, so a caller gets the per-sector size even when
    // the call then fails.
    const int32_t bytes = ReadCdTransferSize(request->kind, static_cast<uint8_t>(request->flags));
    if (bytesPerSector)
        *bytesPerSector = bytes;
    if (bytesRead)
        *bytesRead = 0;
    // Without a destination, a lenient request succeeds with nothing read; a strict one goes on to
    // read a single sector as a check.
    if (!destination && !request->strict)
        return true;
    if (!medium || !medium->drive || !medium->drive->reader || !medium->table || bytes <= 0 || size < 0)
        return false;
    DriveContext* context = medium->drive;
    const int32_t maxTransfer = medium->table->GetMaxTransferLength ? medium->table->GetMaxTransferLength(medium) : 0;
    // Sizing leaves room in the buffer for the largest block the kind's reads may use, at least
    // 2352 bytes. For example, with 2048-byte sectors and a 65536-byte limit, 65536 / 2048 = 32,
    // but 32 x 2352 exceeds the limit, so 65536 / 2352 = 27 sectors are read.
    const int64_t largest = std::max(bytes, kAudioBlock);
    // A negative or missing maximum transfer counts as 0, so with a destination no sector fits.
    const int64_t limit = std::min<int64_t>(std::max(maxTransfer, 0), context->GetTransferBufferSize());
    int64_t sectors = 1;
    if (destination) {
        sectors = std::min<int64_t>({limit, size, static_cast<int64_t>(bytes) * std::max<int64_t>(request->count, 0)}) /
                  bytes;
        if (sectors * largest > limit)
            sectors = limit / largest;
    }
    // When nothing fits, only a request for zero sectors counts as success.
    if (sectors <= 0)
        return request->count == 0;
    const auto count = static_cast<int32_t>(sectors);
    ScsiSectorReader reader(medium, *request, bytes);
    uint8_t* buffer = context->reader->GetDataBuffer();
    const size_t sectorBytes = static_cast<size_t>(bytes);
    if (reader.waitReady() && reader.readByKind(request->lba, count)) {
        if (destination)
            std::memcpy(destination, buffer, static_cast<size_t>(count) * sectorBytes);
        if (bytesRead)
            *bytesRead = count * bytes;
        return true;
    }
    // Fallback: the batch is read again one sector at a time, with up to kAttempts tries each. The
    // first sector that still fails reports the SCSI error and fails the call; sectors already
    // copied stay in destination, while *bytesRead stays 0.
    for (int32_t i = 0; i < count; ++i) {
        const int64_t lba = request->lba + i;
        bool read = false;
        for (int32_t attempt = 1; attempt <= kAttempts && !read; ++attempt) {
            const int64_t started = DriveClock().nowMs();
            read = reader.waitReady() && reader.readByKind(lba, 1);
            if (read)
                break;
            // Pads each failed attempt to about kRetryPauseMs from its start: an attempt that took
            // 300 ms is followed by a 700 ms sleep, and one over 1000 ms gets no sleep.
            DriveClock().sleepMs(std::max<int64_t>(0, kRetryPauseMs - (DriveClock().nowMs() - started)));
            // onError returning 1 accepts the sector as the buffer holds it and ends the attempts.
            if (request->onError)
                read = request->onError(request, attempt, lba, bytes, 0, buffer) == 1;
        }
        if (!read) {
            ReportScsiError(context);
            return false;
        }
        if (destination)
            std::memcpy(destination + static_cast<size_t>(i) * sectorBytes, buffer, sectorBytes);
    }
    if (bytesRead)
        *bytesRead = count * bytes;
    return true;
}

}  // namespace drive_commands
