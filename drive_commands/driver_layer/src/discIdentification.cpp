/*
 * Works out the DiscType of the loaded medium for a CDInfoRecord. DetectDiscType maps the drive's
 * current MMC profile. When the profile query fails, or the profile maps to kByBookType, it falls
 * back to DetectDvdBookType. DetectDvdBookType in turn falls back to DetectCDType when feature 1Fh
 * is not current or no DVD structure reply arrives. The CD path combines disc information bits
 * with GET CONFIGURATION feature probes. Helpers used by the info readers come alongside: default
 * disc and session blocks, TOC lookup by LBA, track mode codes and a sector-kind probe through the
 * CD medium's driver table.
 */
#include "drive_commands/driver_layer/discIdentification.h"

#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/discTypes.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/driver_layer/mmcCommands.h"
#include "drive_commands/driver_layer/sectorReading.h"
#include "drive_commands/recorder_library/byteOrder.h"

namespace drive_commands {
namespace {

// Marker returned by DiscTypeOfProfile that makes DetectDiscType decide by the DVD book type
// instead.
constexpr int32_t kByBookType = -2;
constexpr int32_t kCdRom = 0;
constexpr int32_t kCdR = 1;
constexpr int32_t kCdRw = 2;

// A one-feature reply of the feature whose current bit (byte 10 bit 0) is
// set; absent answers false, present sets reported.
bool featureCurrent(DriveContext* context, uint16_t code, int32_t minimum, bool& reported) {
    // reported requires a reply longer than 10 bytes whose first feature code, in bytes 8-9,
    // equals code; otherwise the drive is taken not to report the feature.
    Reply reply;
    reported = MMCGetConfiguration(context, 2, code, reply, minimum, true, 0) && reply.size() > 10 &&
               ReadBigEndian16(reply.data() + 8) == code;
    return reported && (reply[10] & 0x01);
}

// CD-RW media write support when the drive knows it; otherwise restricted
// (or rigid restricted) overwrite on a drive with incremental writing.
bool cdRwFeatureCurrent(DriveContext* context) {
    bool reported = false;
    // Trace: a drive reporting 37h as not current returns false at once. Without 37h, the answer
    // is false unless 21h is reported. With 21h, a current 26h wins, and 2Ch is asked only when
    // 26h is absent.
    if (featureCurrent(context, 0x37, 16, reported))
        return true;
    if (reported)
        return false;
    // Only whether 21h is reported matters here, not whether it is current.
    featureCurrent(context, 0x21, 16, reported);
    if (!reported)
        return false;
    if (featureCurrent(context, 0x26, 12, reported))
        return true;
    // A 26h that is reported but not current ends the search with false.
    return !reported && featureCurrent(context, 0x2C, 16, reported);
}

}  // namespace

// Maps bytes 6-7 of the configuration header, the current profile, to a DiscType index. Unlisted
// profiles give -1, and 10h gives kByBookType.
int32_t DiscTypeOfProfile(uint16_t profile) {
    switch (profile) {
    case 0x08: return 0;
    case 0x09: return 1;
    case 0x0A: return 2;
    case 0x10: return kByBookType;
    case 0x11: return 5;
    case 0x12: return 4;
    case 0x13: return 10;
    case 0x14: return 7;
    case 0x15: return 11;
    case 0x16: return 12;
    case 0x1A: return 8;
    case 0x1B: return 6;
    case 0x2B: return 9;
    case 0x40: return 13;
    case 0x41: return 14;
    case 0x42: return 15;
    case 0x43: return 16;
    case 0x50: return 17;
    case 0x51: return 18;
    case 0x52: return 19;
    default: return -1;
    }
}

// Maps a DVD book type to a DiscType. Unlike the table in DetectDvdBookType, book 3 gives 7 rather
// than 10, and book 14 gives 9; unlisted values give -1.
int32_t DiscTypeBookCode(int32_t bookType) {
    switch (bookType) {
    case 0: return 3;
    case 1: return 4;
    case 2: return 5;
    case 3: return 7;
    case 9: return 8;
    case 10: return 6;
    case 14: return 9;
    default: return -1;
    }
}

// Sets every type-derived field in one place so they stay consistent; DetectDvdBookType may pass
// -1 here.
void SetDiscType(CDInfoRecord& record, int32_t discType) {
    record.discType = discType;
    record.mediumName = DiscTypeName(discType);
    record.family = DiscFamilyOf(discType);
    record.familyName = DiscFamilyName(record.family);
    record.rewritable = IsRewritableDiscType(discType) ? 1 : 0;
}

bool DetectDiscType(DriveContext* context, CDInfoRecord& record) {
    Reply reply;
    // On failure the SCSI error is reported and detection moves on to the book type.
    if (!MMCGetConfiguration(context, 2, 1, reply, 16, true, 30)) {
        ReportScsiError(context);
        return DetectDvdBookType(context, record);
    }
    // Example: profile 1Bh gives type 6, the kDvdPlusR index used in deviceOpening.
    const int32_t discType = DiscTypeOfProfile(static_cast<uint16_t>(ReadBigEndian16(reply.data() + 6)));
    if (discType == kByBookType)
        return DetectDvdBookType(context, record);
    SetDiscType(record, discType);
    return true;
}

// Book types of B0h and above, and high nibbles without a DiscType, are
// "UNKNOWN" of the DVD family; book type 3 is the restricted-overwrite
// DVD-RW here.
bool DetectDvdBookType(DriveContext* context, CDInfoRecord& record) {
    bool reported = false;
    Reply structure;
    // Without a current feature 1Fh, or without a structure reply, the medium is handled as a CD
    // with the family name of family 0.
    if (!featureCurrent(context, 0x1F, 12, reported) ||
        !MMCReadDvdStructure(context, 0, 0, 0, 0, structure, 21, 0)) {
        record.familyName = DiscFamilyName(0);
        return DetectCDType(context, record);
    }
    // The high nibble of byte 4 is the book type. Example: 92h gives nibble 9 and type 8, while
    // B1h is at or above B0h and stays -1.
    const uint8_t book = structure[4];
    int32_t discType = -1;
    if (book < 0xB0) {
        switch (book >> 4) {
        case 0: discType = 3; break;
        case 1: discType = 4; break;
        case 2: discType = 5; break;
        case 3: discType = 10; break;
        case 9: discType = 8; break;
        case 10: discType = 6; break;
        default: break;
        }
    }
    SetDiscType(record, discType);
    // Family is forced to 1 after SetDiscType, so even type -1 is reported in the DVD family.
    record.family = 1;
    record.familyName = DiscFamilyName(1);
    return true;
}

bool DetectCDType(DriveContext* context, CDInfoRecord& record) {
    const uint8_t* info = record.discInformation.get();
    // Bit 10h of disc information byte 2, or a current CD-RW feature, makes the medium CD-RW.
    int32_t discType = info && (info[2] & 0x10) ? kCdRw : -1;
    if (cdRwFeatureCurrent(context))
        discType = kCdRw;
    if (discType == -1) {
        if (!info) {
            discType = kCdRom;
        } else {
            // Otherwise the two low status bits of byte 2 decide: 2 gives CD-ROM, 3 gives CD-RW,
            // and 0 or 1 give CD-R. With no disc information the disc is taken as CD-ROM.
            switch (info[2] & 0x03) {
            case 2: discType = kCdRom; break;
            case 3: discType = kCdRw; break;
            default: discType = kCdR; break;
            }
        }
    }
    SetDiscType(record, discType);
    return true;
}

// Used when the drive gives no disc information; an AllocateBytes failure returns the empty
// pointer. Read through the discInfoScan helpers, the block has status 0, first track 1, one
// session, and track 1 as both first and last track of the last session.
std::unique_ptr<uint8_t[]> DefaultDiscInfo() {
    auto block = AllocateBytes(kDiscInfoSize);
    if (!block)
        return block;
    uint8_t* b = block.get();
    b[1] = 0x20;
    b[3] = 1;
    b[4] = 1;
    b[5] = 1;
    b[6] = 1;
    b[8] = 0xFF;
    b[17] = 0x61;
    b[18] = 0x1B;
    b[21] = 0x4A;
    b[22] = 0x19;
    return block;
}

// Used when the drive gives no session information; bytes 2 and 3 are the first and last session,
// both 1 here.
std::unique_ptr<uint8_t[]> DefaultSessionInfo() {
    auto block = AllocateBytes(kSessionInfoSize);
    if (!block)
        return block;
    uint8_t* b = block.get();
    b[1] = 0x0C;
    b[2] = 1;
    b[3] = 1;
    b[5] = 0x10;
    b[6] = 1;
    return block;
}

// Walks the 8-byte TOC descriptors in order and returns the last whose start (MSF in bytes 5-7,
// less 150) is at or below lba. Example: 00:02:00 gives 0 and 01:00:00 gives 4350, so lba 5000
// returns the second entry. If the first entry starts after lba, or length is under 8, the first
// descriptor is returned.
const uint8_t* FindTocEntryByLba(const uint8_t* descriptors, int32_t length, int32_t lba) {
    const uint8_t* found = descriptors;
    for (int32_t offset = 0; offset + 8 <= length; offset += 8) {
        const uint8_t* entry = descriptors + offset;
        const int32_t start = entry[5] * 4500 + entry[6] * 75 + entry[7] - 150;
        if (start > lba)
            break;
        found = entry;
    }
    return found;
}

// Track types 8, 10, 13 and -3 decide on their own; otherwise data modes 1 and 2 give 3, mode 3
// gives 4, and anything else gives -1.
int32_t TrackModeCode(int32_t trackType, int32_t dataMode) {
    switch (trackType) {
    case 8: return 1;
    case 10: return 2;
    case 13: return 3;
    case -3: return 15;
    default: break;
    }
    if (dataMode == 1 || dataMode == 2)
        return 3;
    return dataMode == 3 ? 4 : -1;
}

// Makes a strict one-sector read of lba as the given kind, through the ReadBlocks of the CD medium
// (media[0]), with no buffer. It is false when that table or ReadBlocks is missing or the read
// fails.
bool ReadsAsSectorKind(DriveContext* context, int32_t lba, int32_t kind) {
    MediumContext* medium = context->media[0];
    if (!medium || !medium->table || !medium->table->ReadBlocks)
        return false;
    ReadRequest request;
    request.lba = lba;
    request.count = 1;
    request.kind = kind;
    request.flags = 0x10;
    request.strict = 1;
    int32_t bytesRead = 0;
    int32_t bytesPerSector = 0;
    return medium->table->ReadBlocks(medium, nullptr, 0, &request, &bytesRead, &bytesPerSector);
}

int32_t ProbeTrackDataMode(DriveContext* context, int32_t lba, const uint8_t* discInformation) {
    // A successful read as kind 10, 12 or 9 gives mode 2. Otherwise a disc type byte of 20h or 10h
    // gives 2, and anything else gives 1.
    for (int32_t kind : {10, 12, 9}) {
        if (ReadsAsSectorKind(context, lba, kind))
            return 2;
    }
    return discInformation && (discInformation[8] == 0x20 || discInformation[8] == 0x10) ? 2 : 1;
}

// Values 0 to 3 pass through unchanged; anything else, negatives included, becomes 5.
int32_t MapLowCodes(int32_t value) {
    return value >= 0 && value <= 3 ? value : 5;
}

}  // namespace drive_commands
