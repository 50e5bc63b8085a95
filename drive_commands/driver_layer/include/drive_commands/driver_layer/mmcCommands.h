#pragma once
// The MMC command wrappers of the drive layer, one per command shape. Each
// builds its CDB, sends it through ExecuteCommand, takes the reply out of the
// recorder's data buffer and hands the caller a copy; a failure sends the
// SCSI error text and answers false with nothing handed out. Replies of
// variable length are read in two passes, and a pass never copies more than
// the drive actually sent (the transfer length less the residual).

#include <array>
#include <cstdint>

#include "drive_commands/driver_layer/DriveDriverDescriptor.h"
#include "drive_commands/driver_layer/mmcFeatures.h"

namespace vlmx {
class IInterface;
}

namespace drive_commands {

struct DriveContext;

using DiscInfoBlock = std::array<uint8_t, 34>;
using TrackInfoBlock = std::array<uint8_t, 34>;
using TrackInfoBlock40 = std::array<uint8_t, 40>;
using SessionInfoBlock = std::array<uint8_t, 12>;

// READ TOC/PMA/ATIP formats and their descriptor sizes.
inline constexpr uint8_t kTocFormat = 0;
inline constexpr uint8_t kFullTocFormat = 2;
inline constexpr uint8_t kPmaFormat = 3;
inline constexpr uint8_t kCdTextFormat = 5;
inline constexpr int32_t kTocDescriptorSize = 8;
inline constexpr int32_t kFullTocDescriptorSize = 11;
inline constexpr int32_t kCdTextPackSize = 18;

// Bytes of the last data-in command that arrived: its transfer length less
// the residual the transport reported.
uint32_t ReceivedBytes(DriveContext* context);
// An allocation length field holds 16 bits; a larger length sends the SCSI
// error text and answers false.
bool FitsAllocation(DriveContext* context, uint32_t length);

// Last LBA of the medium.
bool MMCReadCapacity(DriveContext* context, int32_t& lastLba);
// Byte 32 of the copy is always 0; clearHighBytes also clears bytes 9-11.
bool MMCReadDiscInfo(DriveContext* context, DiscInfoBlock& record, bool clearHighBytes, bool report);
// addressType 1: number is a track number, 0: an LBA. Bytes past what the
// drive announced (and past what arrived) are 0.
bool MMCReadTrackInfo(DriveContext* context, int32_t number, int32_t addressType, TrackInfoBlock& record);
bool MMCReadTrackInfo40(DriveContext* context, int32_t number, int32_t addressType, TrackInfoBlock40& record);
bool MMCReadSessionInfo(DriveContext* context, SessionInfoBlock& record);

// Two passes of READ TOC/PMA/ATIP: reply holds the 4-byte header and count
// whole descriptors of descriptorSize. Debug lines go to the trace sink.
bool MMCTocPmaAtip(DriveContext* context, uint8_t format, int32_t descriptorSize, Reply& reply, int32_t& count);
bool MMCReadToc(DriveContext* context, Reply& reply, int32_t& count);
bool MMCReadFullToc(DriveContext* context, Reply& reply, int32_t& count);
bool MMCReadPma(DriveContext* context, Reply& reply, int32_t& count);
// The count × 18 bytes of CD-Text packs after the header; false without a
// message when the disc has none.
bool MMCReadCDText(DriveContext* context, Reply& packs, int32_t& count);

bool MMCReadFormatCapacities(DriveContext* context, Reply& reply);

// Single pass of up to 7168 bytes (length -1: all of the page).
bool MMCModeSense10Single(DriveContext* context, uint8_t pageByte, int32_t pageLength, int32_t subpage,
                          Reply& modeData);
// Clears the medium type (unless bit 0 of flags) and the PS bit of the page.
void FindModePageForSelect(DriveContext* context, Reply& modeData, uint8_t pageCode, int32_t flags);
// The bytes of one page (length -1: the whole page; subpage -1: none), read
// with the two-pass MODE SENSE(10), or the single pass when singlePass.
bool ReadModePage(DriveContext* context, uint8_t pageCode, int32_t length, int32_t subpage, Reply& page,
                  bool singlePass = false);
// Puts the page's bytes over the drive's current page and sends MODE
// SELECT(10). flags bit 0 keeps the medium type byte, bit 1 reads the current
// page in a single pass. A select that ends with UNIT ATTENTION counts as
// done.
bool SelectModePage(DriveContext* context, const uint8_t* page, size_t length, int32_t flags);

// Mode page 2Ah: at least 33 bytes, zero-filled, byte 1 = size - 2.
bool ReadCapabilitiesPage(DriveContext* context, Reply& page, int32_t length);
bool GetCapabilitiesPage(DriveContext* context, Reply& page);
bool GetCapabilitiesPageShort(DriveContext* context, Reply& page);
// The page read with length 22 once per context; a failure stays.
bool GetCachedCapabilitiesPage(DriveContext* context, Reply& page);
// Mode page 05h: at least 56 bytes, zero-filled.
bool GetWriteParametersPage(DriveContext* context, Reply& page);
// Writes the caller's bytes over the drive's page 05h and selects it.
bool PutWriteParametersPage(DriveContext* context, const Reply& page);

bool MMCCloseTrackSession(DriveContext* context, int32_t function, int32_t number, int32_t timeoutSeconds);
bool MMCCloseTrackSessionImmediate(DriveContext* context, int32_t function, int32_t number);
bool CloseTrackAndWait(DriveContext* context, int32_t function, int32_t number, int32_t minutes,
                       ProgressFunction progress, void* argument);
bool CloseSessionAndWait(DriveContext* context);

bool SyncCacheAndWait(DriveContext* context, int32_t minutes, ProgressFunction progress, void* argument);
bool SyncCacheTimed(MediumContext* medium, int32_t seconds);
bool SyncCacheImmediateWaitReady(MediumContext* medium, int32_t seconds, ProgressFunction progress,
                                 void* argument);

bool MMCBlank(DriveContext* context, int32_t blankingType, int32_t minutes, ProgressFunction progress,
              void* argument);
// descriptor: the 8-byte format descriptor as READ FORMAT CAPACITIES gives it.
bool MMCFormatUnit(DriveContext* context, const uint8_t* descriptor, int32_t formatCode, bool immediate);
bool FormatAndWait(DriveContext* context, const uint8_t* descriptor, int32_t minutes, ProgressFunction progress,
                   void* argument);

bool MMCReserveTrack(DriveContext* context, uint32_t size);
// parameters: bytes 0-1 hold its length - 2.
bool MMCSendDiscStructure(DriveContext* context, uint8_t format, const Reply& parameters);

bool MMCReadDiscStructure(DriveContext* context, uint8_t mediaType, uint8_t format, uint8_t layer,
                          uint32_t address, uint8_t agid, Reply& reply, int32_t minimum, int32_t timeoutSeconds);
bool MMCReadDvdStructure(DriveContext* context, uint8_t format, uint8_t layer, uint32_t address, uint8_t agid,
                         Reply& reply, int32_t minimum, int32_t timeoutSeconds);
// False without a message when the reply is not exactly length bytes.
bool MMCReadBdDiscInfo(DriveContext* context, Reply& reply, int32_t length);
bool MMCReadBdDiscInfo64(DriveContext* context, std::array<uint8_t, 64>& record, int32_t timeoutSeconds);

bool MMCSendOpc(DriveContext* context, bool force);
bool MMCSendOpcForced(DriveContext* context);
bool MMCSendOpcIfTables(DriveContext* context);

// kB/s, 0xFFFF the maximum.
bool MMCSetCDSpeed(DriveContext* context, uint16_t readSpeed, uint16_t writeSpeed);
bool MMCSetStreaming(DriveContext* context, const uint8_t* descriptor28);

// count: in the descriptors asked for, out those in the reply.
bool MMCGetPerformance(DriveContext* context, uint8_t dataType, uint8_t type, uint32_t startingLba,
                       int32_t descriptorSize, int32_t& count, Reply& reply);
// The fastest nominal performance in kB/s, 0 when unknown.
int32_t MMCGetPerformanceMax(DriveContext* context, bool write);
int32_t GetMaxReadPerformance(DriveContext* context);
int32_t GetMaxWritePerformance(DriveContext* context);

}  // namespace drive_commands
