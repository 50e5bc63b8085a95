/*
 * Finds optical drives on Linux in the sysfs tree below the system root and turns them into opened
 * transports. discoverDrives lists the sr block devices in numeric order with their names and
 * transfer limit, and with extended search also lists the scsi_generic entries of peripheral type
 * 5 or 4 that no listed sr already serves. openConfiguredDrives runs that search only when
 * OLVERA_DRIVES is unset or empty; otherwise it opens the comma-separated items, reading "sim:"
 * items as simulator configurations and all others as device paths. A drive that fails to open is
 * left out, and one line per failure is appended to the caller's problem text.
 */
#include "crv_spti/driveDiscovery.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

#include "crv_spti/LinuxSgTransport.h"
#include "crv_spti/SimdriveTransport.h"
#include "peru/win32/sysRoot.h"

namespace crvspti {
namespace {

// "sr12" -> 12; names without a number sort last.
unsigned long deviceNumber(const std::string& name, size_t prefixLength) {
    const std::string digits = name.substr(prefixLength);
    // Only plain decimal digits count: "sr" or "sr1a" yields the all-ones value, and
    // numberedEntries drops that name. A suffix too long for strtoul also yields that value,
    // because strtoul saturates to ULONG_MAX.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return static_cast<unsigned long>(-1);
    return std::strtoul(digits.c_str(), nullptr, 10);
}

// Keeps names that start with the prefix and continue only with digits, for example "sr0" but not
// "sr" or "srx".
std::vector<std::string> numberedEntries(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const std::string& name : peru::win32::listSysFolder(folder)) {
        if (name.rfind(prefix, 0) == 0 && deviceNumber(name, prefix.size()) != static_cast<unsigned long>(-1))
            names.push_back(name);
    }
    // Sorts by number, not by text, so "sr2" comes before "sr10", where a string sort would put
    // "sr10" first.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return deviceNumber(a, prefix.size()) < deviceNumber(b, prefix.size());
    });
    return names;
}

// A missing line gives an empty string. Trailing blanks, CR and LF and leading blanks are
// stripped, so "PIONEER \n" becomes "PIONEER", and a line of only whitespace becomes empty.
std::string trimmed(const std::optional<std::string>& line) {
    if (!line)
        return {};
    const size_t end = line->find_last_not_of(" \t\r\n");
    const size_t start = line->find_first_not_of(" \t");
    return end == std::string::npos ? std::string() : line->substr(start, end - start + 1);
}

// The device folder of a sysfs entry as a real path inside the system root,
// so that an sr and an sg of the same drive compare equal.
std::string deviceFolder(const std::string& entry) {
    // A missing device link or a failed lookup gives an empty string; discoverDrives never treats
    // an empty folder as a match.
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(peru::win32::sysPath(entry + "/device"), error);
    return error ? std::string() : real.string();
}

// Reads the limit in kilobytes and returns it in bytes. "512" gives 524288, and "16" gives 16384,
// which is then raised to kMinimumTransfer. A missing, unparsable or zero value, or one above
// 4*1024*1024 kilobytes, falls back to 65536.
uint32_t maxTransferOf(const std::string& blockName) {
    const std::string text = trimmed(peru::win32::readSysLine("/sys/block/" + blockName + "/queue/max_hw_sectors_kb"));
    const unsigned long kilobytes = text.empty() ? 0 : std::strtoul(text.c_str(), nullptr, 10);
    if (kilobytes == 0 || kilobytes > 4u * 1024 * 1024)
        return 65536;
    return std::max<uint32_t>(static_cast<uint32_t>(kilobytes * 1024), kMinimumTransfer);
}

// The caller chooses the device path. Vendor, model and revision come from the entry's device
// folder with whitespace trimmed, and every other field keeps its default.
DriveDescription describe(const std::string& entry, const std::string& device) {
    DriveDescription drive;
    drive.device = device;
    drive.vendor = trimmed(peru::win32::readSysLine(entry + "/device/vendor"));
    drive.model = trimmed(peru::win32::readSysLine(entry + "/device/model"));
    drive.revision = trimmed(peru::win32::readSysLine(entry + "/device/rev"));
    return drive;
}

// Splits on commas, trims each piece and drops empty ones, so "/dev/sr7, /dev/sg3" gives two paths
// and ",," gives none.
std::vector<std::string> configuredItems(const char* configuration) {
    std::vector<std::string> items;
    std::string rest = configuration;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        std::string item = trimmed(rest.substr(0, comma));
        if (!item.empty())
            items.push_back(item);
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    return items;
}

// The description is taken by value so that it can be moved into the new entry. On failure,
// describeOpenFailure's text and a newline are appended, and no entry is added.
void openDevice(DriveDescription description, std::vector<DriveEntry>& drives, std::string& problems) {
    int error = 0;
    std::unique_ptr<LinuxSgTransport> transport = LinuxSgTransport::open(description.device, error);
    if (!transport) {
        problems += describeOpenFailure(description.device, error) + "\n";
        return;
    }
    drives.push_back({std::move(description), std::move(transport)});
}

}  // namespace

std::vector<DriveDescription> discoverDrives(bool extendedSearch) {
    std::vector<DriveDescription> drives;
    std::set<std::string> servedDevices;
    for (const std::string& name : numberedEntries("/sys/class/block", "sr")) {
        const std::string entry = "/sys/class/block/" + name;
        DriveDescription drive = describe(entry, "/dev/" + name);
        drive.maxTransfer = maxTransferOf(name);
        drive.blockDevice = true;
        drives.push_back(drive);
        // Remembers the real device folder, so that the sg entry linked to the same folder is
        // skipped in the extended pass.
        servedDevices.insert(deviceFolder(entry));
    }
    if (!extendedSearch)
        return drives;
    for (const std::string& name : numberedEntries("/sys/class/scsi_generic", "sg")) {
        const std::string entry = "/sys/class/scsi_generic/" + name;
        const std::string type = trimmed(peru::win32::readSysLine(entry + "/device/type"));
        // Only peripheral types 5 and 4 pass, so the single character at type[0] below is always
        // one of those two digits.
        if (type != "5" && type != "4")
            continue;
        const std::string folder = deviceFolder(entry);
        // An sg entry whose folder could not be resolved is never matched, so it is listed.
        if (!folder.empty() && servedDevices.count(folder))
            continue;
        DriveDescription drive = describe(entry, "/dev/" + name);
        // Generic entries get a device type but keep blockDevice at its default; only the sr pass
        // sets it to true.
        drive.deviceType = static_cast<uint8_t>(type[0] - '0');
        drives.push_back(drive);
    }
    return drives;
}

std::vector<DriveEntry> openConfiguredDrives(bool extendedSearch, std::string& problems) {
    std::vector<DriveEntry> drives;
    const char* configuration = std::getenv("OLVERA_DRIVES");
    // An empty variable counts as unset and falls back to the sysfs search.
    if (!configuration || !*configuration) {
        for (DriveDescription& description : discoverDrives(extendedSearch))
            openDevice(std::move(description), drives, problems);
        return drives;
    }
    for (const std::string& item : configuredItems(configuration)) {
        if (item.rfind("sim:", 0) == 0) {
            // The text after "sim:" is handed on as the configuration path, and one item may add
            // several simulated drives.
            for (DriveEntry& drive : openSimulatedDrives(item.substr(4), problems))
                drives.push_back(std::move(drive));
            continue;
        }
        DriveDescription description;
        description.device = item;
        // Only paths that begin with "/dev/sr" are marked as block devices; "/dev/sg3" is not.
        description.blockDevice = item.rfind("/dev/sr", 0) == 0;
        openDevice(std::move(description), drives, problems);
    }
    return drives;
}

}  // namespace crvspti
