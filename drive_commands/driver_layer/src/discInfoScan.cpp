/*
 * Shared steps of the disc-info scans. ScanLocks holds the driver's drive and tray locks, and
 * StartScan reports detection and checks readiness. The Put and Read helpers copy MMC replies into
 * heap blocks of a CDInfoRecord, while range checks reject track numbers beyond the family's
 * limit. FillSizes adds free blocks, capacity and layer sizes, and FinishScan reports the outcome
 * and hands the record to a new CCDInfo_Impl. The disc-information accessors read fixed offsets of
 * the MMC disc information block and join low and high bytes for the 16-bit counts.
 */
#include "discInfoScan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "drive_commands/driver_layer/CCDInfo_Impl.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/discTypes.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/recorder_library/byteOrder.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IProperties.h"

namespace drive_commands {
namespace {

constexpr int32_t kMessageDetecting = 6;
constexpr int32_t kMessageDetected = 7;

// Sizes the copy to a 4-byte header plus count descriptors, zero-filled when the reply is shorter
// and truncated when it is longer. Example: count 3 and size 8 give 28 bytes, and a negative count
// gives only the header.
Reply wholeDescriptors(const Reply& reply, int32_t count, size_t size) {
    Reply bytes(static_cast<size_t>(std::max(count, 0)) * size + 4, 0);
    std::memcpy(bytes.data(), reply.data(), std::min(bytes.size(), reply.size()));
    return bytes;
}

// Returns an empty pointer if AllocateBytes fails; the Put helpers then record zero counts.
std::unique_ptr<uint8_t[]> copyOf(const Reply& bytes) {
    auto copy = AllocateBytes(bytes.size());
    if (copy)
        std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

void reportDetected(DriveContext* context, int32_t discType) {
    // Does nothing without a sink or when the message is suppressed. The disc type is passed as an
    // integer parameter, which is released after ReportMessage.
    if (!context->sink || context->sink->isMessageSuppressed(kMessageDetected))
        return;
    vlmx::IProperties* properties = context->sink->createParameters();
    if (properties)
        properties->setProperty("%_DT%", discType, 1);
    ReportMessage(context, 0, 0, kMessageDetected, properties);
    if (properties)
        properties->Release();
}

}  // namespace

// Locks the drive only if the driver provides LockDrive, and keeps the result in m_drive so the
// destructor unlocks only a lock that was taken.
ScanLocks::ScanLocks(DriveContext* context) : m_context(context) {
    if (const auto lock = context->descriptor->operations.LockDrive)
        m_drive = lock(context, true);
}

// Releases the tray first, then the drive.
ScanLocks::~ScanLocks() {
    unlockTray();
    if (const auto lock = m_context->descriptor->operations.LockDrive; lock && m_drive)
        lock(m_context, false);
}

void ScanLocks::lockTray() {
    // m_tray keeps lock and unlock paired, so a second lockTray or unlockTray call does nothing.
    if (const auto lock = m_context->descriptor->operations.LockTray; lock && !m_tray) {
        lock(m_context, true);
        m_tray = true;
    }
}

void ScanLocks::unlockTray() {
    if (const auto lock = m_context->descriptor->operations.LockTray; lock && m_tray) {
        lock(m_context, false);
        m_tray = false;
    }
}

bool StartScan(DriveContext* context) {
    ReportMessage(context, 0, 3, kMessageDetecting, nullptr);
    // On a drive that is not ready, the disc-in-drive sense is reported and the scan stops.
    if (CheckDriveReady(context))
        return true;
    ReportDiscInDriveSense(context);
    return false;
}

vlmx::ICDInfo* FinishScan(DriveContext* context, bool succeeded, CDInfoRecord& record) {
    // On failure the record is reset, freeing its blocks. On success it is moved into the new
    // object, which is null if allocation fails.
    if (!succeeded) {
        ReportMessage(context, 0, 1, kMessageDiscError, nullptr);
        record = CDInfoRecord{};
        return nullptr;
    }
    reportDetected(context, record.discType);
    return new (std::nothrow) CCDInfo_Impl(std::move(record));
}

int32_t DiscStatus(const uint8_t* info) {
    return info[2] & 0x03;
}

int32_t FirstTrack(const uint8_t* info) {
    return info[3];
}

// Each count joins a low byte with a high byte five places later. Example: byte 4 = 2 and byte 9 =
// 1 give 258 sessions.
int32_t SessionCount(const uint8_t* info) {
    return info[9] << 8 | info[4];
}

int32_t FirstTrackInLastSession(const uint8_t* info) {
    return info[10] << 8 | info[5];
}

int32_t LastTrackInLastSession(const uint8_t* info) {
    return info[11] << 8 | info[6];
}

// Family 0 allows 99 tracks. Family 1 allows 99 except types 6 and 9, which allow 153, and any
// other family allows 7927.
int32_t MaxTracks(int32_t discType) {
    switch (DiscFamilyOf(discType)) {
    case 0: return 99;
    case 1: return discType == 6 || discType == 9 ? 153 : 99;
    default: return 7927;
    }
}

bool TrackRangePossible(DriveContext* context, const uint8_t* info, int32_t discType) {
    const int32_t first = FirstTrack(info);
    const int32_t last = LastTrackInLastSession(info);
    // Requires first ≤ last ≤ the family limit and first track of last session ≤ last. Example:
    // first 1 and last 120 on type 0 fail and print the range.
    if (first <= last && last <= MaxTracks(discType) && FirstTrackInLastSession(info) <= last)
        return true;
    char text[96];
    std::snprintf(text, sizeof text, "Impossible track range %d-%d on DiscType %d\n", first, last, discType);
    PlainMessage(context, text);
    return false;
}

bool TocSizePossible(DriveContext* context, const CDInfoRecord& record) {
    // The lead-out entry is not counted, so a CD TOC of 100 entries still passes.
    if (record.tocCount - 1 <= MaxTracks(record.discType))
        return true;
    char text[96];
    std::snprintf(text, sizeof text, "Impossible TOC of %d entries on DiscType %d\n", record.tocCount,
                  record.discType);
    PlainMessage(context, text);
    return false;
}

void PutDiscInformation(CDInfoRecord& record, const DiscInfoBlock& block) {
    record.discInformation = copyOf(Reply(block.begin(), block.end()));
}

void PutSessionInformation(CDInfoRecord& record, const SessionInfoBlock& block) {
    record.sessionInformation = copyOf(Reply(block.begin(), block.end()));
}

void PutToc(CDInfoRecord& record, const Reply& reply, int32_t count) {
    const Reply bytes = wholeDescriptors(reply, count, kTocEntrySize);
    record.toc = copyOf(bytes);
    // When the copy fails, count and byte size stay 0, so the record reports no entries rather
    // than a size for a null block.
    record.tocBytes = record.toc ? bytes.size() : 0;
    record.tocCount = record.toc ? count : 0;
}

void PutFullToc(CDInfoRecord& record, const Reply& reply, int32_t count) {
    const Reply bytes = wholeDescriptors(reply, count, kFullTocEntrySize);
    record.fullToc = copyOf(bytes);
    record.fullTocBytes = record.fullToc ? bytes.size() : 0;
    record.fullTocCount = record.fullToc ? count : 0;
}

void PutCdText(CDInfoRecord& record, const Reply& packs, int32_t count) {
    record.cdText = copyOf(packs);
    record.cdTextCount = record.cdText ? count : 0;
}

bool ReadTocInto(DriveContext* context, CDInfoRecord& record) {
    Reply reply;
    int32_t count = 0;
    if (!MMCReadToc(context, reply, count))
        return false;
    PutToc(record, reply, count);
    return true;
}

bool ReadSessionInto(DriveContext* context, CDInfoRecord& record) {
    SessionInfoBlock block;
    if (!MMCReadSessionInfo(context, block))
        return false;
    PutSessionInformation(record, block);
    return true;
}

bool ReadFullTocInto(DriveContext* context, CDInfoRecord& record) {
    Reply reply;
    int32_t count = 0;
    if (!MMCReadFullToc(context, reply, count))
        return false;
    PutFullToc(record, reply, count);
    return true;
}

bool ReadCdTextInto(DriveContext* context, CDInfoRecord& record) {
    Reply packs;
    int32_t count = 0;
    if (!MMCReadCDText(context, packs, count))
        return false;
    PutCdText(record, packs, count);
    return true;
}

// Free blocks come from the detected type's medium table, and only for a type below
// kDiscTypeCount. Capacity is read only for families 2 and 3.
void FillSizes(DriveContext* context, CDInfoRecord& record, int32_t flags) {
    const int32_t family = DiscFamilyOf(record.discType);
    if (flags & kInfoFreeBlocks) {
        MediumContext* medium =
            record.discType >= 0 && record.discType < kDiscTypeCount ? context->media[record.discType] : nullptr;
        if (medium && medium->table && medium->table->GetFreeBlocks)
            record.freeBlocks = medium->table->GetFreeBlocks(medium);
        int32_t lastLba = 0;
        if ((family == 2 || family == 3) && MMCReadCapacity(context, lastLba))
            record.capacity = lastLba;
    }
    // Layer sizes are filled only for families 0 and 1.
    if (!(flags & kInfoLayers) || family < 0 || family > 1)
        return;
    int32_t layers = 1;
    int64_t layerZero = 0;
    Reply structure;
    if (family == 1 && MMCReadDvdStructure(context, 0, 0, 0, 0, structure, 21, 0)) {
        // From the DVD structure, the layer count is bits 5-6 of byte 6 plus one. Layer 0's size
        // is bytes 16-19 minus bytes 8-11 plus one; example: 196608 and 2491103 give 2294496.
        layers = ((structure[6] >> 5) & 0x03) + 1;
        layerZero = static_cast<int64_t>(ReadBigEndian32(structure.data() + 16)) -
                    ReadBigEndian32(structure.data() + 8) + 1;
    }
    // On CDs, or without a structure reply, one layer of size 0 is recorded; the other layers stay
    // zero-initialized.
    record.layerSizes.reset(new (std::nothrow) int64_t[static_cast<size_t>(layers)]());
    if (!record.layerSizes)
        return;
    record.layerCount = layers;
    record.layerSizes[0] = layerZero;
}

}  // namespace drive_commands
