#pragma once
// A view on the machine's device tree for the volume code: find the device
// of a volume, walk to its parents and read a few of their properties. It is
// read from /sys and the udev database below the system root; without a udev
// database (as without the device libraries on Windows) every operation
// answers false or the null string.

#include <cstdint>
#include <string>

#include <win32/types.h>

#include "peru/CObject.h"
#include "peru/String.h"

namespace peru {
class IMemoryBlock;
}

namespace peru::win32 {

class CDeviceManager : public CObject {
public:
    // A device of the tree; its instance is the machine path of its /sys
    // folder.
    struct DeviceInfoData {
        uint32_t size = 28;
        GUID classGuid{};
        std::string deviceInstance;
    };

    // Property numbers and value types as the Windows device registry has them.
    static constexpr uint32_t PROPERTY_DEVICE_DESCRIPTION = 0;
    static constexpr uint32_t PROPERTY_HARDWARE_ID = 1;
    static constexpr uint32_t PROPERTY_CLASS = 7;
    static constexpr uint32_t PROPERTY_LOCATION_INFORMATION = 13;
    static constexpr uint32_t TYPE_STRING = 1;
    static constexpr uint32_t TYPE_MULTI_STRING = 7;

    // The interface class is kept for the caller; every present device is seen.
    explicit CDeviceManager(const GUID *interfaceClass);
    ~CDeviceManager() override;

    // The block device whose volume name ("uuid:" + file-system UUID, or its
    // "/dev/" node) equals the name.
    bool findVolumeDevice(DeviceInfoData &device, const String &volumeName);
    bool getParentDevice(DeviceInfoData &parent, const DeviceInfoData &device);
    bool openDevice(DeviceInfoData &device, const std::string &deviceInstance);
    // The value as bytes (text as UTF-16LE with its terminator) and its type.
    bool getDeviceProperty(IMemoryBlock *value, uint32_t &valueType, const DeviceInfoData &device, uint32_t property);
    // The text of a string property; null for other types and failures.
    String getDevicePropertyText(const DeviceInfoData &device, uint32_t property);

private:
    bool m_valid = false;
    GUID m_interfaceClass{};
};

} // namespace peru::win32
