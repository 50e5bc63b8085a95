#pragma once
// Which medium is in the drive: the DiscType from the current profile, from
// the DVD book type when the profile says only "DVD-ROM", and for CDs from
// the disc information and the CD write features; the defaults used when a
// drive cannot report disc or session information, and small TOC lookups.

#include <cstdint>

#include "drive_commands/driver_layer/CDInfoRecord.h"

namespace drive_commands {

struct DriveContext;

// Fills the medium name, family name, DiscType, family and rewritable flag
// of the record. Always true.
bool DetectDiscType(DriveContext* context, CDInfoRecord& record);
bool DetectDvdBookType(DriveContext* context, CDInfoRecord& record);
bool DetectCDType(DriveContext* context, CDInfoRecord& record);
// The DiscType of a current profile; -2 for the DVD-ROM profile, whose
// medium the book type tells.
int32_t DiscTypeOfProfile(uint16_t profile);
// The DiscType of a DVD book type (0-15); -1 for the others.
int32_t DiscTypeBookCode(int32_t bookType);
// Sets the name, family and rewritable flag of the DiscType.
void SetDiscType(CDInfoRecord& record, int32_t discType);

// A new block with the defaults of a blank one-session CD.
std::unique_ptr<uint8_t[]> DefaultDiscInfo();
std::unique_ptr<uint8_t[]> DefaultSessionInfo();

// The last 8-byte TOC descriptor that starts at or before the LBA; the
// first one when none does or fewer than 8 bytes are given.
const uint8_t* FindTocEntryByLba(const uint8_t* descriptors, int32_t length, int32_t lba);
int32_t TrackModeCode(int32_t trackType, int32_t dataMode);
// The Mode (1 or 2) of the data track at the LBA: 2 when one sector reads as
// a Mode 2 kind (10, 12, then 9) through the CD-ROM table's ReadBlocks;
// otherwise 2 for the disc type bytes 10h and 20h, else 1.
int32_t ProbeTrackDataMode(DriveContext* context, int32_t lba, const uint8_t* discInformation);
// One sector at the LBA read strictly as the kind (user data, no
// destination) through the CD-ROM table's ReadBlocks.
bool ReadsAsSectorKind(DriveContext* context, int32_t lba, int32_t kind);
int32_t MapLowCodes(int32_t value);

}  // namespace drive_commands
