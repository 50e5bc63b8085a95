#pragma once
// Turns the framework's volume events (the mount watcher of the disk file
// system) into WM_DEVICECHANGE broadcasts to every top-level window:
// DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE with a DeviceChangeRecord
// {volume, mount path, device node} as the message's owned payload. The
// events arrive on the thread that started the broadcaster. Optical media
// that are not mounted are not seen (there is no udev monitor).

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "peru/CObject.h"
#include "peru/IFileSystem.h"
#include "peru/IFileSystemVolumeListener.h"
#include "peru/P.h"

namespace vxcda {

class CDeviceChangeBroadcaster : public peru::CObject, public virtual peru::IFileSystemVolumeListener {
public:
    // The mount table in the kernel's mountinfo form.
    using MountInfoReader = std::function<std::string()>;

    // The process-wide file-system manager and /proc/self/mountinfo.
    CDeviceChangeBroadcaster();
    CDeviceChangeBroadcaster(const peru::P<peru::IFileSystem>& fileSystem, MountInfoReader readMountInfo);

    void start();
    void stop();

    void onVolumeAdded(peru::IFileSystem* source, const peru::P<peru::IURI>& volume) override;
    void onVolumeRemoved(peru::IFileSystem* source, const peru::P<peru::IURI>& volume) override;

    // Mount point (final "/") → device, from a mountinfo text; escaped
    // blanks ("\040") are decoded, other fields left as they are.
    static std::map<std::string, std::string> DevicesOf(const std::string& mountInfo);

private:
    void broadcast(const peru::P<peru::IURI>& volume, bool arrived);

    peru::P<peru::IFileSystem> m_fileSystem;
    MountInfoReader m_readMountInfo;
    std::mutex m_mutex; // guards the known devices
    std::map<std::string, std::string> m_devices;
    bool m_listening = false;
};

} // namespace vxcda
