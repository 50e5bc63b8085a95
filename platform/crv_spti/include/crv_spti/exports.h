#pragma once
// The entry points of libcrv_spti.so, which callers load by name
// ("crv_spti.dll") and look up one by one: the ASPI for Win32 pair and its
// companions, drive letters and exclusive locks, the start-up's virtual-drive
// check, and the text of the last problem the library met.

#include <cstdint>

namespace crvspti {
class IWmiCDRom;
}

extern "C" {

// Bits 8-15: status (1 done), bits 0-7: the number of host adapters, one per
// optical drive. The first call finds the drives.
uint32_t GetASPI32SupportInfo();
// Runs one SCSI request block (aspiSrb.h) and answers its status.
uint32_t SendASPI32Command(void* srb);
// Nothing: bound by the callers and never used.
uint32_t SendComment(const char* text);
void DeinitSCSI();
// Non-zero: the next search also lists the SCSI generic devices of optical
// drives that no block device serves.
void SetExtendedDriveSearch(int32_t extended);

// A stable letter per drive ('D' for the first), 0 for an unknown drive.
char GetDriveLetter(uint8_t adapter, uint8_t target, uint8_t lun);
// Exclusive use of the drive against other programs: the block device
// opened with O_EXCL, which fails while its disc is mounted. Non-zero on
// success.
int32_t LockDrive(uint8_t adapter, uint8_t target, uint8_t lun);
int32_t UnlockDrive(uint8_t adapter, uint8_t target, uint8_t lun);

// Start-up: the wide registry path of the product's "drives" key. Non-zero.
int32_t InitWmiDrives(const char16_t* registryPath);
// The drives that a virtual-drive check looks at: none on Linux.
int32_t GetWmiCDRomCount();
// The library's object for drive index, or null.
crvspti::IWmiCDRom* GetWmiCDRomObject(int32_t index);

// The last problem met while finding or opening drives (for example a device
// the user may not open), ended by a NUL and cut to size; answers its length
// without the NUL (0: none).
int32_t GetSptiErrorText(char* text, int32_t size);

}  // extern "C"

namespace crvspti {

using GetASPI32SupportInfoFunction = uint32_t (*)();
using SendASPI32CommandFunction = uint32_t (*)(void*);
using SendCommentFunction = uint32_t (*)(const char*);
using DeinitSCSIFunction = void (*)();
using SetExtendedDriveSearchFunction = void (*)(int32_t);
using GetDriveLetterFunction = char (*)(uint8_t, uint8_t, uint8_t);
using LockDriveFunction = int32_t (*)(uint8_t, uint8_t, uint8_t);
using InitWmiDrivesFunction = int32_t (*)(const char16_t*);
using GetWmiCDRomCountFunction = int32_t (*)();
using GetWmiCDRomObjectFunction = IWmiCDRom* (*)(int32_t);
using GetSptiErrorTextFunction = int32_t (*)(char*, int32_t);

}  // namespace crvspti
