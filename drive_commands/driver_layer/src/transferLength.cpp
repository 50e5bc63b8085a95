// The bytes one transfer command may move: the setting, the host adapter's
// limit and the registry's bus buffer sizes.

#include <algorithm>

#include "CapabilitySettings.h"
#include "drive_commands/driver_layer/DriveContext.h"
#include "drive_commands/driver_layer/capabilities.h"
#include "drive_commands/driver_layer/mediumConfig.h"
#include "drive_commands/recorder_library/HostAdapterList.h"
#include "drive_commands/recorder_library/ScsiDevice.h"
#include "drive_commands/recorder_library/aspiBinding.h"
#include "registry/registry.h"
#include "vlmx/IProperties.h"

namespace drive_commands {
namespace {

// Property name under which GetMaxTransferLength caches its result in the medium's config, and
// which it reads back first on later calls.
constexpr const char* kMaxTransferLengthKey = "MaxTransferLength";
// Lower bound for the adapter's reported maximum: a report of 4096 is raised to 32000.
constexpr uint32_t kSmallestBuffer = 32000;
// Upper bound for the adapter's reported maximum: a report of 131072 is cut to 65536.
constexpr uint32_t kLargestBuffer = 65536;

// A 4-byte value under the bus driver key of the user, else of the machine;
// nothing for a missing key or value, another size, or -1.
bool readBufferSize(const char16_t* name, uint32_t& value) {
    static const char16_t kKey[] = u"SOFTWARE\\corvane\\DRIVER2EXT\\BUSDRIVERCONFIG";
    HKEY key = nullptr;
    // The user key is tried first. Once it opens, the machine key is never consulted, even when
    // the value is missing under the user key.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS &&
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    uint32_t read = 0;
    DWORD type = 0;
    DWORD size = sizeof read;
    const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size);
    // The key is closed before the status is checked, so every path that opened it also releases
    // it.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || size != sizeof read || read == UINT32_MAX)
        return false;
    value = read;
    return true;
}

}  // namespace

int32_t BusBufferLimit(uint16_t adapter, int32_t discType) {
    uint32_t limit = 0;
    uint32_t maxTransfer = 0;
    // If the library does not load or the adapter lookup fails, limit stays 0; otherwise it ends
    // within 32000..65536.
    if (LoadDriveAccessLibrary() && GetHostAdapterList().GetAdapterInfo(adapter, nullptr, &maxTransfer, nullptr))
        limit = maxTransfer < kSmallestBuffer ? kSmallestBuffer : std::min(maxTransfer, kLargestBuffer);
    // Disc types 0 to 2 count as CD. Every other type, negative ones included, takes the DVD
    // branch and reads the DVD registry value.
    const bool cd = discType >= 0 && discType <= 2;
    // With limit 0, a CD gets 32000 and anything else gets 65536. A nonzero limit is already in
    // range and passes through unchanged.
    uint32_t value = cd ? std::max(limit, kSmallestBuffer) : (limit == 0 ? kLargestBuffer : limit);
    // When the registry value is present, it replaces value as read, without the 32000..65536
    // bounds.
    readBufferSize(cd ? u"CDMaxBufferSize" : u"DVDMaxBufferSize", value);
    return static_cast<int32_t>(value);
}

int32_t GetMaxTransferLength(MediumContext* medium) {
    // With no medium or no drive, the result is 0 and nothing is cached.
    if (!medium || !medium->drive)
        return 0;
    int32_t stored = 0;
    if (medium->config && medium->config->getType2ValueByName(kMaxTransferLengthKey, &stored))
        return stored;
    // The -1 becomes UINT32_MAX in the unsigned min below, so the bus limit wins whenever the
    // capability setting leaves limit unchanged.
    int32_t limit = -1;
    CapabilitySettings(medium).speed("Caps_MaxTransferLength", &limit, nullptr);
    const ScsiDevice* recorder = medium->drive->recorder.get();
    const int32_t bus = BusBufferLimit(recorder ? recorder->GetHostAdapterIndex() : 0, DiscTypeOfMedium(medium));
    const int32_t result =
        static_cast<int32_t>(std::min(static_cast<uint32_t>(bus), static_cast<uint32_t>(limit)));
    // The result is cached only when a config exists; without one, every call recomputes it.
    if (medium->config)
        medium->config->setProperty(kMaxTransferLengthKey, result, kKindInteger);
    return result;
}

}  // namespace drive_commands
