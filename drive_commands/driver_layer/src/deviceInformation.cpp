/*
 * Fills a device record from a 44-byte INQUIRY, the recorder's adapter and target, a drive letter,
 * a driver label and the host adapter's name and transfer limit. The drive letter comes from the
 * drive-access library's export when it is present. Otherwise a fresh device is attached and
 * queried and its vendor and product are passed to a lookup. InitDriveAccess initialises the SCSI
 * manager once per process. Drive locking works only when the library exports both the lock and
 * unlock entry points.
 */
#include "drive_commands/driver_layer/deviceInformation.h"

#include <algorithm>
#include <cstring>

#include "drive_commands/driver_layer/CWScsiBaseDevice.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/commandExecution.h"
#include "drive_commands/driver_layer/driveMessages.h"
#include "drive_commands/recorder_library/AspiCmd.h"
#include "drive_commands/recorder_library/HostAdapterList.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/ScsiManager.h"
#include "drive_commands/recorder_library/aspiBinding.h"
#include "drive_commands/recorder_library/driveModels.h"

namespace drive_commands {
namespace {

// Floor applied to any adapter limit the list reports.
constexpr uint32_t kMinimumTransfer = 32000;

// Set only after Init succeeds, so a failed start is retried on the next call.
bool driveAccessInitialised = false;

// destination must hold length + 1 bytes.
void copyField(char* destination, const uint8_t* source, size_t length) {
    std::memcpy(destination, source, length);
    destination[length] = 0;
}

void fillDriverLabel(DriveContext* context, char* label) {
    const char* name = context->descriptor ? context->descriptor->name : "";
    const size_t nameLength = std::strcspn(name, " ");
    std::string text(name, nameLength);
    text += DriverNameOf(context->driverNumber);
    text.resize(31, ' ');
    // The descriptor name is cut at its first space, followed by the driver name, then padded or
    // cut to 31 characters. The 32 bytes copied include the terminating null.
    std::memcpy(label, text.c_str(), 32);
}

}  // namespace

bool GetDeviceInfo(DriveContext* context, DeviceInfoRecord* record) {
    uint8_t inquiry[44];
    // A null record or a failed INQUIRY returns false before the record is touched.
    if (!record || !InquiryDrive(context, inquiry))
        return false;
    std::memset(record, 0, sizeof *record);
    record->deviceType = inquiry[0] & 0x1F;
    copyField(record->vendor, inquiry + 8, 8);
    copyField(record->product, inquiry + 16, 16);
    copyField(record->revision, inquiry + 32, 4);
    // Holds vendor and product together, bytes 8 to 31, as one string.
    copyField(record->vendorProduct, inquiry + 8, 24);
    record->version = inquiry[2];
    record->removable = inquiry[1];
    record->adapter = static_cast<uint8_t>(context->recorder->GetHostAdapterIndex());
    record->target = static_cast<uint8_t>(context->recorder->GetTargetId());
    record->lun = context->command ? static_cast<uint8_t>(context->command->GetLun()) : 0;
    // When no letter is found, the field is an empty string.
    if (DriveLetterOf(record->adapter, record->target, record->driveLetter, sizeof record->driveLetter) == 0)
        record->driveLetter[0] = 0;
    fillDriverLabel(context, record->driverLabel);
    if (!AdapterName(record->adapter, record->adapterName))
        record->adapterName[0] = 0;
    record->maxTransfer = static_cast<int32_t>(AdapterMaxTransfer(record->adapter));
    return true;
}

// Returns 0 with no letter and 3 when destination is null. Otherwise it returns the bytes stored,
// at most 2. Example: size 2 stores "C:" with no terminator, and size 3 or more adds one.
int32_t DriveLetterOf(uint16_t adapter, uint16_t target, char* destination, int32_t size) {
    char letter = 0;
    if (LoadDriveAccessLibrary() && AspiBinding().getDriveLetter)
        letter = AspiBinding().getDriveLetter(static_cast<uint8_t>(adapter), static_cast<uint8_t>(target), 0);
    if (!letter) {
        CWScsiBaseDevice device(GetScsiManager());
        // The fallback uses its own device object, separate from any open drive context.
        if (device.AttachDevice(adapter, target) && device.Inquiry()) {
            char vendor[9];
            char product[17];
            copyField(vendor, device.GetInquiryData() + 8, 8);
            copyField(product, device.GetInquiryData() + 16, 16);
            letter = DriveLetterFromConfigManager(vendor, product, adapter, target);
        }
    }
    if (!letter)
        return 0;
    if (!destination)
        return 3;
    const char text[2] = {letter, ':'};
    const int32_t stored = std::clamp(size, 0, 2);
    std::memcpy(destination, text, static_cast<size_t>(stored));
    if (size > 2)
        destination[2] = 0;
    return stored;
}

char DriveLetterFromConfigManager(const char*, const char*, uint16_t, uint16_t) {
    return 0;
}

bool InitDriveAccess(bool extendedSearch) {
    if (driveAccessInitialised)
        return true;
    GetScsiManager().SetLogDeviceList(false);
    LoadDriveAccessLibrary();
    if (!GetScsiManager().Init(extendedSearch))
        return false;
    driveAccessInitialised = true;
    return true;
}

uint32_t AdapterMaxTransfer(uint16_t adapter) {
    uint32_t maxTransfer = 0;
    if (!LoadDriveAccessLibrary() || !GetHostAdapterList().GetAdapterInfo(adapter, nullptr, &maxTransfer, nullptr))
        return 0;
    // Example: a reported 16384 becomes 32000. A return of 0 means the library or the adapter
    // query failed.
    return std::max(maxTransfer, kMinimumTransfer);
}

bool AdapterName(uint16_t adapter, char* destination17) {
    return InitDriveAccess(false) && GetHostAdapterList().GetAdapterInfo(adapter, nullptr, nullptr, destination17);
}

bool LockDrive(DriveContext* context, bool lock) {
    LoadDriveAccessLibrary();
    return LockDriveWith(context, lock, AspiBinding());
}

// Without the lock exports the drive is not held, and saying so keeps a
// caller from writing to a drive another program may be using.
bool LockDriveWith(DriveContext* context, bool lock, const AspiEntryPoints& entryPoints) {
    // Both exports are required, even for a call that needs only one of them.
    if (!entryPoints.lockDrive || !entryPoints.unlockDrive) {
        PlainMessage(context, "LockDrive: the drive-access library cannot lock drives\n");
        return false;
    }
    const auto adapter = static_cast<uint8_t>(context->recorder->GetHostAdapterIndex());
    const auto target = static_cast<uint8_t>(context->recorder->GetTargetId());
    const auto lun = static_cast<uint8_t>(context->command ? context->command->GetLun() : 0);
    // A nonzero result from the chosen export counts as success.
    return (lock ? entryPoints.lockDrive : entryPoints.unlockDrive)(adapter, target, lun) != 0;
}

}  // namespace drive_commands
