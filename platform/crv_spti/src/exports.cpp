// The entry points of libcrv_spti.so.

#include "crv_spti/exports.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "DriveList.h"
#include "aspiEmulation.h"

using crvspti::DriveList;

extern "C" {

uint32_t GetASPI32SupportInfo() {
    // The low byte counts the installed drives, one adapter each (three drives give 0x0103). As
    // DriveDiscoveryTest shows, this call is also where the drives get opened.
    return crvspti::supportInfo();
}

uint32_t SendASPI32Command(void* srb) {
    return crvspti::sendRequest(static_cast<uint8_t*>(srb));
}

// Ignores the text and always reports 0.
uint32_t SendComment(const char*) {
    return 0;
}

void DeinitSCSI() {}

void SetExtendedDriveSearch(int32_t extended) {
    DriveList::instance().setExtendedSearch(extended != 0);
}

char GetDriveLetter(uint8_t adapter, uint8_t target, uint8_t lun) {
    // Adapters 0 to 22 map to the letters 'D' through 'Z'. Any other target or lun, a higher
    // adapter or an empty slot returns 0.
    if (target != 0 || lun != 0 || adapter >= 23 || !DriveList::instance().drive(adapter))
        return 0;
    return static_cast<char>('D' + adapter);
}

int32_t LockDrive(uint8_t adapter, uint8_t target, uint8_t lun) {
    std::shared_ptr<crvspti::Drive> drive = DriveList::instance().drive(adapter);
    // lock() is reached only after the drive exists and target and lun are both 0, so a refused
    // address never takes the lock.
    return drive && target == 0 && lun == 0 && drive->lock() ? 1 : 0;
}

int32_t UnlockDrive(uint8_t adapter, uint8_t target, uint8_t lun) {
    std::shared_ptr<crvspti::Drive> drive = DriveList::instance().drive(adapter);
    return drive && target == 0 && lun == 0 && drive->unlock() ? 1 : 0;
}

// Linux knows no virtual drives that the program could not use, so there is
// nothing to remember under the key.
int32_t InitWmiDrives(const char16_t*) {
    return 1;
}

int32_t GetWmiCDRomCount() {
    return 0;
}

crvspti::IWmiCDRom* GetWmiCDRomObject(int32_t) {
    return nullptr;
}

int32_t GetSptiErrorText(char* text, int32_t size) {
    const std::string problems = DriveList::instance().problems();
    if (text && size > 0) {
        // Copies at most size-1 bytes and always ends them with a terminator. The full length is
        // returned, so the caller can see that the text was cut: with size 8 it stores "Cannot "
        // and returns more than 7. A null text or a size of 0 or less only reports the length.
        const size_t stored = std::min(problems.size(), static_cast<size_t>(size) - 1);
        std::memcpy(text, problems.data(), stored);
        text[stored] = '\0';
    }
    return static_cast<int32_t>(problems.size());
}

}  // extern "C"
