#pragma once
// Who an open drive is: its INQUIRY names, SCSI address, driver label, drive
// letter and host adapter (GetDeviceInfo), and exclusive use of it against
// other programs through the drive-access library (LockDrive).

#include <cstdint>

namespace drive_commands {

struct AspiEntryPoints;
struct DriveContext;

// The 375-byte record GetDeviceInfo fills; texts end with a NUL.
struct DeviceInfoRecord {
    uint8_t deviceType;
    char vendor[9];
    char product[17];
    char revision[5];
    char vendorProduct[25];
    uint8_t adapter;
    uint8_t target;
    uint8_t lun;
    char driverLabel[32];
    uint8_t version;
    uint8_t removable;
    char driveLetter[260];
    char adapterName[17];
    int32_t maxTransfer;
} __attribute__((packed));
static_assert(sizeof(DeviceInfoRecord) == 375);

bool GetDeviceInfo(DriveContext* context, DeviceInfoRecord* record);
// With a destination: the characters stored ("D:" cut to the size, no NUL
// added past it); without: 3. 0 when the letter is unknown.
int32_t DriveLetterOf(uint16_t adapter, uint16_t target, char* destination, int32_t size);
// The device registry of Windows 9x, which this platform does not have: 0.
char DriveLetterFromConfigManager(const char* vendor, const char* product, uint16_t adapter, uint16_t target);
bool InitDriveAccess(bool extendedSearch);
// At least 32000; 0 when the adapter is unknown.
uint32_t AdapterMaxTransfer(uint16_t adapter);
bool AdapterName(uint16_t adapter, char* destination17);
// Locks (or unlocks) the drive for this process alone. Without the library's
// lock exports the drive cannot be held: false, with a message.
bool LockDrive(DriveContext* context, bool lock);
bool LockDriveWith(DriveContext* context, bool lock, const AspiEntryPoints& entryPoints);

}  // namespace drive_commands
