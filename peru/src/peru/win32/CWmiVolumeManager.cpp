/*
 * Reads drive facts (label, free space, serial number, drive type) through WQL text queries. Each
 * getter first normalises the drive to a DeviceID and then queries Win32_LogicalDisk. Disk-level
 * facts follow the associations from logical disk to partition to disk drive. Failures come back
 * as a null String, -1 or 0, and the wrapper keeps the last result code for getLastResult.
 */
#include "peru/win32/CWmiVolumeManager.h"

#include <cstdio>

#include "pathText.h"
#include "peru/createObject.h"
#include "peru/win32/CWmiWrapper.h"
#include "peru/win32/wmiProperties.h"
#include "peru/win32/wmiResults.h"
#include "wqlQuery.h"

namespace peru::win32 {

namespace {

bool isDriveEdge(char16_t c) { return c == u':' || c == u'\\' || c == u'/'; }

// Lowers ASCII letters only; every other character passes through unchanged.
String lowerCase(const String &text) {
    std::u16string wide = toWide(text);
    for (char16_t &c : wide)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return fromWide(wide);
}

// Matches a substring of the UTF-8 form; combined with lowerCase this gives case-insensitive
// matching.
bool contains(const String &text, const char *part) { return toUtf8(text).find(part) != std::string::npos; }

} // namespace

CWmiVolumeManager::CWmiVolumeManager() : CWmiVolumeManager(createObject<CWmiWrapper>(__FILE__, __LINE__, false)) {}

CWmiVolumeManager::CWmiVolumeManager(const P<CWmiWrapper> &wrapper) : m_wrapper(wrapper) {}

CWmiVolumeManager::~CWmiVolumeManager() = default;

// Trims ':', '\' and '/' from the end, and from the start unless the text is a path. "C:\" becomes
// "C" and then "C:", "\c" becomes "c:", "/mnt/x/" becomes "/mnt/x" and "/" stays "/". Text made
// only of these characters, or empty text, gives null.
String CWmiVolumeManager::deviceIdOf(const String &drive) {
    std::u16string text = toWide(drive);
    // A path keeps its leading "/", the root of every path here.
    const bool isPath = !text.empty() && text[0] == u'/';
    size_t start = 0, end = text.size();
    while (end > start && isDriveEdge(text[end - 1])) --end;
    if (!isPath)
        while (start < end && isDriveEdge(text[start])) ++start;
    if (isPath && end == 0) return String("/");
    if (start >= end) return String(null);
    text = text.substr(start, end - start);
    return fromWide(isPath ? text : text + u":");
}

// Returns the first non-empty value of the property, scanning results in order. A failed query or
// a failed or exhausted enumeration gives null. A negative next result is recorded here, while
// execQuery records its own result.
String CWmiVolumeManager::firstPropertyOfQuery(const String &query, const char *property) {
    P<IWmiObjectEnum> objects;
    if (m_wrapper->execQuery(query, objects, WMI_QUERY_FLAGS) < 0 || !objects) return String(null);
    for (;;) {
        P<IWmiObject> object;
        const HRESULT fetched = objects->next(object);
        if (fetched < 0) m_wrapper->setLastResult(fetched);
        if (fetched != WMI_S_OK || !object) return String(null);
        String value;
        getWmiString(object.get(), String(property), value);
        // Empty values are skipped, so an object lacking the property does not end the search.
        if (!value->isEmpty()) return value;
    }
}

String CWmiVolumeManager::getLogicalDiskProperty(const String &drive, const char *property) {
    if (!m_wrapper) return String(null);
    const String deviceId = deviceIdOf(drive);
    // An unusable drive or an empty property name is recorded as WMI_E_INVALIDARG. A missing
    // wrapper instead returns null with nothing recorded.
    if (deviceId->isEmpty() || !*property) {
        m_wrapper->setLastResult(WMI_E_INVALIDARG);
        return String(null);
    }
    // The property name is inserted unquoted, while the DeviceID is quoted by quoteWqlText.
    const std::string query = std::string("SELECT ") + property +
                              " FROM Win32_LogicalDisk WHERE DeviceID = " + quoteWqlText(toUtf8(deviceId));
    return firstPropertyOfQuery(fromUtf8(query), property);
}

// Takes two association steps: the logical disk to its first partition only, then that partition
// to its disk drives.
String CWmiVolumeManager::getDiskDriveProperty(const String &drive, const char *property) {
    if (!m_wrapper) return String(null);
    const String deviceId = deviceIdOf(drive);
    if (deviceId->isEmpty() || !*property) {
        m_wrapper->setLastResult(WMI_E_INVALIDARG);
        return String(null);
    }
    const std::string partitionQuery = "ASSOCIATORS OF {Win32_LogicalDisk.DeviceID=" + quoteWqlText(toUtf8(deviceId)) +
                                       "} WHERE ResultClass=Win32_DiskPartition";
    P<IWmiObjectEnum> partitions;
    if (m_wrapper->execQuery(fromUtf8(partitionQuery), partitions, WMI_QUERY_FLAGS) < 0 || !partitions)
        return String(null);
    P<IWmiObject> partition;
    if (partitions->next(partition) != WMI_S_OK || !partition) return String(null);
    String partitionId;
    if (getWmiString(partition.get(), String("DeviceID"), partitionId) < 0 || partitionId->isEmpty())
        return String(null);
    const std::string driveQuery = "ASSOCIATORS OF {Win32_DiskPartition.DeviceID=" + quoteWqlText(toUtf8(partitionId)) +
                                   "} WHERE ResultClass=Win32_DiskDrive";
    return firstPropertyOfQuery(fromUtf8(driveQuery), property);
}

String CWmiVolumeManager::getVolumeLabel(const String &drive) {
    const String label = getLogicalDiskProperty(drive, "VolumeLabel");
    if (!label->isEmpty()) return label;
    // Without a WMI label, the drive text itself, trimmed of spaces at both ends, serves as the
    // label; text made only of spaces gives an empty string.
    return fromWide([&] {
        std::u16string text = toWide(drive);
        const size_t start = text.find_first_not_of(u' ');
        if (start == std::u16string::npos) return std::u16string();
        return text.substr(start, text.find_last_not_of(u' ') - start + 1);
    }());
}

int64_t CWmiVolumeManager::getFreeSpace(const String &drive) {
    const std::string value = toUtf8(getLogicalDiskProperty(drive, "FreeSpace"));
    // At most 18 digits keeps the value below 10^18, inside int64_t, so stoll cannot throw. Any
    // non-digit, including a sign, gives -1.
    if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(value);
}

String CWmiVolumeManager::getSerialNumber(const String &drive) {
    const String volumeSerial = getLogicalDiskProperty(drive, "VolumeSerialNumber");
    // A volume serial from the logical disk is preferred; otherwise the serial of the disk drive
    // behind it is used.
    if (!volumeSerial->isEmpty()) return volumeSerial;
    return getDiskDriveProperty(drive, "SerialNumber");
}

String CWmiVolumeManager::getSerialNumberDecimal(const String &drive) {
    const std::string serial = toUtf8(getSerialNumber(drive));
    // Up to 8 hex digits fit in 32 bits, and the value is printed as a signed int32_t. So
    // "0000002A" gives "42" and "FFFFFFFF" gives "-1", while a serial with non-hex characters
    // gives null.
    if (serial.empty() || serial.size() > 8 || serial.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return String(null);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int32_t>(std::stoul(serial, nullptr, 16)));
    return String(buffer);
}

int32_t CWmiVolumeManager::getDriveType(const String &drive) {
    const std::string value = toUtf8(getLogicalDiskProperty(drive, "DriveType"));
    // Up to 9 digits stays within int32_t; anything else gives 0.
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) return 0;
    const int32_t type = std::stoi(value);
    // Only type 3 is refined further; every other parsed type is returned as is.
    if (type != 3) return type;
    const String mediaType = getDiskDriveProperty(drive, "MediaType");
    // Without a disk drive to ask there is no sign of USB or other media.
    if (mediaType->isNull()) return type;
    const String media = lowerCase(mediaType);
    const String interfaceType = lowerCase(getDiskDriveProperty(drive, "InterfaceType"));
    // Lowered media "removable media" lacks both "fixed" and "unknown", so it gives 7. Media
    // "fixed hard disk media" with interface "usb" also gives 7, while the same media with "ide"
    // keeps 3.
    if ((!contains(media, "fixed") && !contains(media, "unknown")) || contains(interfaceType, "usb")) return 7;
    return type;
}

// Without a wrapper, no failure is on record, so success is reported.
HRESULT CWmiVolumeManager::getLastResult() { return m_wrapper ? m_wrapper->getLastResult() : WMI_S_OK; }

} // namespace peru::win32
