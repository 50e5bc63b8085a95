// The device lookup behind volumes on a fixture /sys and udev database, and
// its answers without a udev database.

#include <gtest/gtest.h>

#include "peru/CMemoryBlock.h"
#include "peru/createObject.h"
#include "peru/win32/CDeviceManager.h"
#include "sysRootTestSupport.h"

namespace peru::win32 {
namespace {

using test::utf8Of;

// Sysfs path of a SCSI device behind a USB port. The disk and its partition sit below it, so
// getParentDevice walks from partition to disk to this device.
const std::string USB_DEVICE = "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0";
const std::string USB_DISK = USB_DEVICE + "/block/sdb";
const std::string USB_PARTITION = USB_DISK + "/sdb1";

// Lays out the fixture: uevent and dev files giving 8:16 for the disk and 8:17 for the partition,
// subsystem links, /sys/class/block links, and udev records named b plus those numbers. The
// partition record supplies the UUID, the disk record the model, and both carry the same ID_PATH.
void buildUsbDisk(const test::SysRootFixture &root) {
    root.write(USB_DEVICE + "/uevent", "DEVTYPE=scsi_device\nMODALIAS=scsi:t-0x00\n");
    root.link(USB_DEVICE + "/subsystem", "../../../../../../../../bus/scsi");
    root.write(USB_DISK + "/uevent", "MAJOR=8\nMINOR=16\nDEVNAME=sdb\nDEVTYPE=disk\n");
    root.write(USB_DISK + "/dev", "8:16\n");
    root.link(USB_DISK + "/subsystem", "../../../../../../../../../../class/block");
    root.write(USB_PARTITION + "/uevent", "MAJOR=8\nMINOR=17\nDEVNAME=sdb1\nDEVTYPE=partition\n");
    root.write(USB_PARTITION + "/dev", "8:17\n");
    root.write(USB_PARTITION + "/partition", "1\n");
    root.link(USB_PARTITION + "/subsystem", "../../../../../../../../../../../class/block");
    // substr(5) drops the leading "/sys/", so the link is relative to /sys/class/block.
    root.link("/sys/class/block/sdb", "../../" + USB_DISK.substr(5));
    root.link("/sys/class/block/sdb1", "../../" + USB_PARTITION.substr(5));
    root.write("/run/udev/data/b8:17", "E:ID_FS_UUID=1A2B-3C4D\nE:ID_PATH=pci-0000:00:14.0-usb-0:1:1.0-scsi-0:0:0:0\n");
    root.write("/run/udev/data/b8:16",
               "E:ID_MODEL=Portable_SSD\nE:ID_PATH=pci-0000:00:14.0-usb-0:1:1.0-scsi-0:0:0:0\n");
}

// A volume is found by UUID and by device node alike. The class then tells Volume from DiskDrive,
// and the disk's description comes from its ID_MODEL.
TEST(DeviceManagerTest, aVolumeLeadsToItsDiskAndTheDisksLocation) {
    test::SysRootFixture root;
    buildUsbDisk(root);
    P<CDeviceManager> devices = createObject<CDeviceManager>(__FILE__, __LINE__, nullptr);

    for (const char *name : {"uuid:1A2B-3C4D", "/dev/sdb1"}) {
        SCOPED_TRACE(name);
        CDeviceManager::DeviceInfoData volume;
        ASSERT_TRUE(devices->findVolumeDevice(volume, String(name)));
        EXPECT_EQ(volume.deviceInstance, USB_PARTITION);
        EXPECT_EQ(volume.size, 28u);
        EXPECT_EQ(utf8Of(devices->getDevicePropertyText(volume, CDeviceManager::PROPERTY_CLASS)), "Volume");
    }
    CDeviceManager::DeviceInfoData volume, disk, diskParent;
    ASSERT_TRUE(devices->findVolumeDevice(volume, String("uuid:1A2B-3C4D")));
    ASSERT_TRUE(devices->getParentDevice(disk, volume));
    EXPECT_EQ(disk.deviceInstance, USB_DISK);
    EXPECT_EQ(utf8Of(devices->getDevicePropertyText(disk, CDeviceManager::PROPERTY_CLASS)), "DiskDrive");
    EXPECT_EQ(utf8Of(devices->getDevicePropertyText(disk, CDeviceManager::PROPERTY_DEVICE_DESCRIPTION)),
              "Portable_SSD");
    // No udev record is written for the SCSI device itself, yet its location text must equal the
    // ID_PATH written for the disk and the partition.
    ASSERT_TRUE(devices->getParentDevice(diskParent, disk));
    EXPECT_EQ(diskParent.deviceInstance, USB_DEVICE);
    EXPECT_EQ(utf8Of(devices->getDevicePropertyText(diskParent, CDeviceManager::PROPERTY_LOCATION_INFORMATION)),
              "pci-0000:00:14.0-usb-0:1:1.0-scsi-0:0:0:0");

    // An unknown UUID and an empty name both fail instead of matching some device.
    EXPECT_FALSE(devices->findVolumeDevice(volume, String("uuid:FFFF-0000")));
    EXPECT_FALSE(devices->findVolumeDevice(volume, String("")));
}

// The raw read reports the multi-string type, while the text accessor gives "(null)" for it, as it
// does for property 99.
TEST(DeviceManagerTest, multiStringPropertiesGiveNoText) {
    test::SysRootFixture root;
    buildUsbDisk(root);
    P<CDeviceManager> devices = createObject<CDeviceManager>(__FILE__, __LINE__, nullptr);
    CDeviceManager::DeviceInfoData device;
    ASSERT_TRUE(devices->openDevice(device, USB_DEVICE));
    P<CMemoryBlock> value = createObject<CMemoryBlock>(__FILE__, __LINE__);
    uint32_t type = 0;
    ASSERT_TRUE(devices->getDeviceProperty(value.get(), type, device, CDeviceManager::PROPERTY_HARDWARE_ID));
    EXPECT_EQ(type, CDeviceManager::TYPE_MULTI_STRING);
    // "scsi:t-0x00", its terminator and the list's terminator, in UTF-16.
    EXPECT_EQ(value->getSize(), (11 + 2) * 2);
    EXPECT_EQ(utf8Of(devices->getDevicePropertyText(device, CDeviceManager::PROPERTY_HARDWARE_ID)), "(null)");
    EXPECT_EQ(utf8Of(devices->getDevicePropertyText(device, 99)), "(null)");
}

// /etc is given a uevent file so that a lookup escaping the tree would find something to read. A
// path climbing out through .., a missing device and an empty name must all be refused as well.
TEST(DeviceManagerTest, devicesOutsideTheTreeAreRefused) {
    test::SysRootFixture root;
    buildUsbDisk(root);
    root.write("/etc/uevent", "secret\n");
    P<CDeviceManager> devices = createObject<CDeviceManager>(__FILE__, __LINE__, nullptr);
    CDeviceManager::DeviceInfoData device;
    for (const std::string &instance : {std::string("/etc"), USB_DEVICE + "/../../../../../../../../etc",
                                        std::string("/sys/devices/missing"), std::string("")}) {
        SCOPED_TRACE(instance);
        EXPECT_FALSE(devices->openDevice(device, instance));
    }
    // A hand-filled DeviceInfoData that points at /etc still gets "(null)", so property reads
    // check the instance themselves rather than relying on openDevice.
    CDeviceManager::DeviceInfoData forged;
    forged.deviceInstance = "/etc";
    EXPECT_EQ(utf8Of(devices->getDevicePropertyText(forged, CDeviceManager::PROPERTY_CLASS)), "(null)");
    // The genuine device still opens, so the refusals above come from the paths and not from a
    // broken fixture.
    ASSERT_TRUE(
        devices->openDevice(device, "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0"));
}

// Once /run/udev is removed, even a device present under /sys cannot be opened, and an instance
// set by hand gets neither a parent nor properties.
TEST(DeviceManagerTest, withoutAUdevDatabaseEveryAnswerIsEmpty) {
    test::SysRootFixture root;
    buildUsbDisk(root);
    std::filesystem::remove_all(root.real("/run/udev"));
    P<CDeviceManager> devices = createObject<CDeviceManager>(__FILE__, __LINE__, nullptr);
    CDeviceManager::DeviceInfoData device, parent;
    EXPECT_FALSE(devices->findVolumeDevice(device, String("/dev/sdb1")));
    EXPECT_FALSE(devices->openDevice(device, USB_PARTITION));
    device.deviceInstance = USB_PARTITION;
    EXPECT_FALSE(devices->getParentDevice(parent, device));
    P<CMemoryBlock> value = createObject<CMemoryBlock>(__FILE__, __LINE__);
    uint32_t type = 0;
    EXPECT_FALSE(devices->getDeviceProperty(value.get(), type, device, CDeviceManager::PROPERTY_CLASS));
    EXPECT_EQ(utf8Of(devices->getDevicePropertyText(device, CDeviceManager::PROPERTY_CLASS)), "(null)");
}

} // namespace
} // namespace peru::win32
