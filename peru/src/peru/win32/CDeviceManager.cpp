/*
 * Answers device queries shaped like the Windows device-setup interface from Linux sysfs and the
 * udev database. A device is named by its folder under /sys/devices, kept as deviceInstance. Each
 * call checks that folder again and fails when no udev database was found at construction. Volumes
 * are found by /dev name or filesystem UUID, and parents by cutting the folder path. Properties
 * come from uevent, udev properties and sysfs files and are stored in the caller's block as
 * little-endian UTF-16 strings or multi-strings.
 */
#include "peru/win32/CDeviceManager.h"

#include <sys/stat.h>

#include <map>
#include <optional>
#include <sstream>

#include "mountTable.h"
#include "pathText.h"
#include "peru/CMemoryBlock.h"
#include "peru/IMemoryBlock.h"
#include "peru/createObject.h"
#include "peru/win32/sysRoot.h"

namespace peru::win32 {

namespace {

bool isDeviceFolder(const std::string &folder) {
    struct stat info {};
    // 13 is the length of "/sys/devices/". Any ".." is refused so the folder cannot climb out of
    // that tree, and the folder must contain a uevent file.
    return folder.compare(0, 13, "/sys/devices/") == 0 && folder.find("..") == std::string::npos &&
           stat(sysPath(folder + "/uevent").c_str(), &info) == 0;
}

// Reads KEY=VALUE lines. A later duplicate key overwrites an earlier one, lines without "=" are
// skipped, and a missing file gives an empty map.
std::map<std::string, std::string> ueventOf(const std::string &folder) {
    std::map<std::string, std::string> values;
    std::istringstream lines(readSysFile(folder + "/uevent").value_or(""));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

// Without a slash, npos + 1 wraps to 0 and the whole path is returned.
std::string lastName(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

// The device's udev properties: by device number for block devices, by
// subsystem and name for others.
std::map<std::string, std::string> udevOf(const std::string &folder) {
    const std::string number = readSysLine(folder + "/dev").value_or("");
    const std::string subsystem = lastName(readSysLink(folder + "/subsystem").value_or(""));
    std::optional<std::map<std::string, std::string>> properties;
    if (!number.empty())
        properties = readUdevProperties((subsystem == "block" ? "b" : "c") + number);
    else if (!subsystem.empty())
        properties = readUdevProperties("+" + subsystem + ":" + lastName(folder));
    return properties.value_or(std::map<std::string, std::string>());
}

std::optional<std::string> deviceClass(const std::string &folder) {
    const std::string subsystem = lastName(readSysLink(folder + "/subsystem").value_or(""));
    // Non-block devices report their subsystem name as the class, and nullopt when they have no
    // subsystem link.
    if (subsystem != "block") return subsystem.empty() ? std::nullopt : std::optional<std::string>(subsystem);
    // Partitions are checked before CD drives, so a partition of an "sr" device still counts as a
    // Volume.
    if (ueventOf(folder)["DEVTYPE"] == "partition" || readSysFile(folder + "/partition")) return "Volume";
    if (lastName(folder).compare(0, 2, "sr") == 0 || udevOf(folder)["ID_CDROM"] == "1") return "CDROM";
    return "DiskDrive";
}

std::optional<std::string> locationOf(const std::string &folder) {
    std::string location = udevOf(folder)["ID_PATH"];
    // When the device has no ID_PATH, the first block child that has one is used, in the order
    // listSysFolder returns them.
    if (location.empty())
        for (const std::string &child : listSysFolder(folder + "/block")) {
            location = udevOf(folder + "/block/" + child)["ID_PATH"];
            if (!location.empty()) break;
        }
    if (location.empty()) return std::nullopt;
    return location;
}

// Each text is followed by a zero unit, and multi adds a second zero to end the list. For example,
// {"ab"} with multi becomes a, b, 0, 0, which is 8 bytes.
void storeText(IMemoryBlock *value, const std::vector<std::string> &texts, bool multi) {
    std::u16string units;
    for (const std::string &text : texts) {
        units += toWide(fromUtf8(text));
        units += u'\0';
    }
    if (multi) units += u'\0';
    value->setSize(static_cast<int32_t>(units.size() * 2));
    uint8_t *bytes = value->getData();
    for (size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
}

} // namespace

// The udev check runs only here. A null interfaceClass leaves m_interfaceClass at its default.
CDeviceManager::CDeviceManager(const GUID *interfaceClass) : m_valid(hasUdevDatabase()) {
    if (interfaceClass) m_interfaceClass = *interfaceClass;
}

CDeviceManager::~CDeviceManager() = default;

bool CDeviceManager::findVolumeDevice(DeviceInfoData &device, const String &volumeName) {
    if (!m_valid) return false;
    const std::string wanted = toUtf8(volumeName);
    if (wanted.empty()) return false;
    for (const std::string &name : listSysFolder("/sys/class/block")) {
        const std::optional<BlockDevice> block = findBlockDeviceByName(name);
        if (!block) continue;
        const std::string uuid = udevProperty(*block, "ID_FS_UUID");
        // "/dev/sda1" and "uuid:" followed by ID_FS_UUID both match. The first match in listing
        // order is opened through its sysfs folder.
        if (wanted == "/dev/" + name || (!uuid.empty() && wanted == "uuid:" + uuid))
            return openDevice(device, block->sysFolder);
    }
    return false;
}

bool CDeviceManager::getParentDevice(DeviceInfoData &parent, const DeviceInfoData &device) {
    if (!m_valid || !isDeviceFolder(device.deviceInstance)) return false;
    std::string folder = device.deviceInstance;
    for (;;) {
        const size_t slash = folder.find_last_of('/');
        // Stopping at a slash below 13 keeps the walk inside /sys/devices/. The nearest shorter
        // prefix that is a device folder becomes the parent.
        if (slash == std::string::npos || slash < 13) return false;
        folder.resize(slash);
        if (isDeviceFolder(folder)) return openDevice(parent, folder);
    }
}

bool CDeviceManager::openDevice(DeviceInfoData &device, const std::string &deviceInstance) {
    if (!m_valid || !isDeviceFolder(deviceInstance)) return false;
    // The record is reset so that no field of an earlier device remains.
    device = DeviceInfoData();
    device.deviceInstance = deviceInstance;
    return true;
}

bool CDeviceManager::getDeviceProperty(IMemoryBlock *value, uint32_t &valueType, const DeviceInfoData &device,
                                       uint32_t property) {
    if (!m_valid || !value || !isDeviceFolder(device.deviceInstance)) return false;
    const std::string &folder = device.deviceInstance;
    std::optional<std::string> text;
    switch (property) {
    case PROPERTY_DEVICE_DESCRIPTION: {
        std::string model = udevOf(folder)["ID_MODEL"];
        // When udev gives no ID_MODEL, the sysfs file device/model is used instead.
        if (model.empty()) model = readSysLine(folder + "/device/model").value_or("");
        if (!model.empty()) text = model;
        break;
    }
    case PROPERTY_HARDWARE_ID: {
        const std::string alias = ueventOf(folder)["MODALIAS"];
        // The hardware ID is only ever a one-entry multi-string holding MODALIAS.
        if (alias.empty()) return false;
        storeText(value, {alias}, true);
        valueType = TYPE_MULTI_STRING;
        return true;
    }
    case PROPERTY_CLASS:
        text = deviceClass(folder);
        break;
    case PROPERTY_LOCATION_INFORMATION:
        text = locationOf(folder);
        break;
    default:
        break;
    }
    // Unknown properties and missing values return false and leave value and valueType untouched.
    if (!text) return false;
    storeText(value, {*text}, false);
    valueType = TYPE_STRING;
    return true;
}

String CDeviceManager::getDevicePropertyText(const DeviceInfoData &device, uint32_t property) {
    P<CMemoryBlock> value = createObject<CMemoryBlock>(__FILE__, __LINE__);
    uint32_t valueType = 0;
    // Multi-string results such as the hardware ID give null here.
    if (!getDeviceProperty(value.get(), valueType, device, property) || valueType != TYPE_STRING) return String(null);
    std::u16string text;
    const uint8_t *bytes = value->getData();
    // Decodes little-endian units up to the zero unit that storeText always writes.
    for (int32_t i = 0; i + 1 < value->getSize(); i += 2) {
        const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) break;
        text += unit;
    }
    return fromWide(text);
}

} // namespace peru::win32
