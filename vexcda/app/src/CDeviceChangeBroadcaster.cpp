/*
 * Turns volume-added and volume-removed events from the file system manager into WM_DEVICECHANGE
 * broadcasts. Each broadcast carries a record with the mount path and, when known, the device
 * behind it. The map from mount points to devices is parsed from mountinfo text by DevicesOf.
 * start fills the map once before registering as a volume listener; after that, each arrival
 * rereads the map and each removal erases its entry. A mutex guards the map in start and
 * broadcast. The second constructor accepts any reader that returns mountinfo text.
 */
#include "vexcda/app/CDeviceChangeBroadcaster.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <win32/dbt.h>
#include <win32/win32core.h>
#include <win32/winuser.h>

#include "peru/IFileSystemManager.h"
#include "peru/IPathes.h"
#include "peru/stringConv.h"
#include "peru/utfConversion.h"

namespace vxcda {

namespace {

// Returns this process's whole mountinfo text. If the file can't be opened, there is nothing to
// copy and the result is empty.
std::string readProcMountInfo() {
    std::ifstream file("/proc/self/mountinfo");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The kernel writes blank, tab, newline and backslash in octal.
std::string unescaped(const std::string& field) {
    std::string plain;
    for (size_t at = 0; at < field.size(); ++at) {
        // A backslash counts as an escape only when three octal digits follow it, the first being
        // 0 to 3 so the value fits a byte. For example, "\040" gives 0*64+4*8+0 = 32, a blank.
        // Anything else, including a lone trailing backslash, is copied unchanged.
        const bool octal = field[at] == '\\' && at + 3 < field.size() && field[at + 1] >= '0' &&
                           field[at + 1] <= '3' && field[at + 2] >= '0' && field[at + 2] <= '7' &&
                           field[at + 3] >= '0' && field[at + 3] <= '7';
        if (!octal) {
            plain += field[at];
            continue;
        }
        const int value = (field[at + 1] - '0') * 64 + (field[at + 2] - '0') * 8 + (field[at + 3] - '0');
        // An empty result rejects the whole field. For a mount point, DevicesOf then drops the
        // line; for a source, the device is stored as empty.
        if (value == 0) return std::string(); // never a NUL inside a path
        plain += static_cast<char>(value);
        // Skips the three digits; the loop's own increment passes the backslash.
        at += 3;
    }
    return plain;
}

// Makes a path end with a slash, so "/media/disc" and "/media/disc/" give the same key. An empty
// path becomes "/".
std::string withFinalSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

} // namespace

// Uses the global file system manager and the proc mountinfo reader.
CDeviceChangeBroadcaster::CDeviceChangeBroadcaster()
    : CDeviceChangeBroadcaster(peru::getFileSystemManager(), readProcMountInfo) {}

CDeviceChangeBroadcaster::CDeviceChangeBroadcaster(const peru::P<peru::IFileSystem>& fileSystem,
                                                   MountInfoReader readMountInfo)
    : m_fileSystem(fileSystem), m_readMountInfo(std::move(readMountInfo)) {}

// Maps each absolute mount point, with a final slash, to its unescaped source field. A line is
// skipped if it has fewer than five leading fields, has no "-" separator, or lacks a type and
// source after it. For example, "36 35 98:0 / /mnt/my\040disc rw - ext4 /dev/sdb1 rw" yields
// "/mnt/my disc/" mapped to "/dev/sdb1". A later line for the same mount point overwrites an
// earlier one.
std::map<std::string, std::string> CDeviceChangeBroadcaster::DevicesOf(const std::string& mountInfo) {
    std::map<std::string, std::string> devices;
    std::istringstream lines(mountInfo);
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, numbers, root, mountPoint, field;
        if (!(fields >> id >> parent >> numbers >> root >> mountPoint)) continue;
        // Skips the mount options and any optional fields. The loop ends on "-" or at the end of
        // the line, and the next check tells which.
        while (fields >> field && field != "-") {
        }
        std::string type, source;
        if (field != "-" || !(fields >> type >> source)) continue;
        const std::string path = unescaped(mountPoint);
        // Relative or rejected mount points are not stored.
        if (path.empty() || path.front() != '/') continue;
        devices[withFinalSlash(path)] = unescaped(source);
    }
    return devices;
}

void CDeviceChangeBroadcaster::start() {
    // A second start while listening does nothing, and so does start on a broadcaster without a
    // file system.
    if (m_listening || !m_fileSystem) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The snapshot is taken before registering, so a removal reported right after start can
        // still find its device.
        m_devices = DevicesOf(m_readMountInfo());
    }
    m_fileSystem->addVolumeListener(this);
    m_listening = true;
}

void CDeviceChangeBroadcaster::stop() {
    // Only unregisters. The device map is kept, and a later start rebuilds it.
    if (!m_listening) return;
    m_fileSystem->removeVolumeListener(this);
    m_listening = false;
}

void CDeviceChangeBroadcaster::onVolumeAdded(peru::IFileSystem*, const peru::P<peru::IURI>& volume) {
    broadcast(volume, true);
}

void CDeviceChangeBroadcaster::onVolumeRemoved(peru::IFileSystem*, const peru::P<peru::IURI>& volume) {
    broadcast(volume, false);
}

// Converts the volume URI to a local path ending in a slash, so it matches the map's keys. It then
// fills the record and posts it with HWND_BROADCAST. A null volume or a URI without a path posts
// nothing.
void CDeviceChangeBroadcaster::broadcast(const peru::P<peru::IURI>& volume, bool arrived) {
    if (!volume) return;
    const peru::String pathText = peru::getGlobalObject<peru::IPathes>()->uriToPath(volume.get(), false);
    if (pathText->isNull()) return;
    const std::string path =
        withFinalSlash(static_cast<const char*>(peru::toUTF8String(pathText).getData()));
    auto record = std::make_shared<DeviceChangeRecord>();
    record->mountPath = peru::utf8ToWstring(path);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A removed mount keeps the device it had; an added one is looked up.
        if (arrived) m_devices = DevicesOf(m_readMountInfo());
        // A mount missing from the map leaves deviceNode empty.
        auto known = m_devices.find(path);
        if (known != m_devices.end()) record->deviceNode = peru::utf8ToWstring(known->second);
        if (!arrived) m_devices.erase(path);
    }
    // Posts after the lock is released; the shared record travels as the message payload.
    win32core::postMessageWithPayload(HWND_BROADCAST, WM_DEVICECHANGE,
                                      arrived ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, record);
}

} // namespace vxcda
