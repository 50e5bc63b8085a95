// The WMI volume questions: the queries they issue, their answers from canned
// instances, and the local provider's answers on a fixture machine tree.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <vector>

#include "peru/createObject.h"
#include "peru/win32/CWmiObject.h"
#include "peru/win32/CWmiObjectEnum.h"
#include "peru/win32/CWmiVolumeManager.h"
#include "peru/win32/CWmiWrapper.h"
#include "peru/win32/wmiResults.h"
#include "sysRootTestSupport.h"

namespace peru::win32 {
namespace {

using test::utf8Of;

// Answers each query text with the instances given for it (property name to
// text) and records the texts it was asked.
class CCannedServices : public CObject, public IWmiServices {
public:
    using Instance = std::map<std::string, std::string>;

    // Replaces any earlier answer for the same query text. The instances are kept in the given
    // order.
    void answer(const std::string &query, std::vector<Instance> instances) { m_answers[query] = std::move(instances); }

    // The namespace argument is ignored. A query text with no answer still succeeds with an empty
    // enumeration, because operator[] inserts an empty list for it.
    HRESULT execQuery(const String &, const String &query, int32_t flags, P<IWmiObjectEnum> &result) override {
        const std::string text = utf8Of(query);
        queries.push_back(text);
        // Every query the manager sends must carry WMI_QUERY_FLAGS. A mismatch fails the test, but
        // the query is still answered.
        EXPECT_EQ(flags, WMI_QUERY_FLAGS);
        std::vector<P<IWmiObject>> objects;
        for (const Instance &instance : m_answers[text]) {
            // Each instance becomes a new object whose properties are text variants. The value is
            // widened byte by byte into UTF-16, so answers are meant as ASCII.
            P<CWmiObject> object = createObject<CWmiObject>(__FILE__, __LINE__);
            for (const auto &[name, value] : instance)
                object->set(String(name.c_str()), WmiVariant::fromText(std::u16string(value.begin(), value.end())));
            objects.push_back(P<IWmiObject>(object.get()));
        }
        result = createObject<CWmiObjectEnum>(__FILE__, __LINE__, std::move(objects));
        return WMI_S_OK;
    }

    // Public so a test can read the asked texts in order and clear them between steps.
    std::vector<std::string> queries;

private:
    std::map<std::string, std::vector<Instance>> m_answers;
};

// Builds the exact text the manager is expected to send. For example, ("FreeSpace", "C:") gives
// "SELECT FreeSpace FROM Win32_LogicalDisk WHERE DeviceID = 'C:'".
std::string logicalDiskQuery(const char *property, const char *deviceId) {
    return std::string("SELECT ") + property + " FROM Win32_LogicalDisk WHERE DeviceID = '" + deviceId + "'";
}

// This is the first step from logical disk D: to its partition. The partition DeviceID answered
// for it is the one named in DRIVES_OF_PARTITION, so the two must change together.
const char *const PARTITIONS_OF_D =
    "ASSOCIATORS OF {Win32_LogicalDisk.DeviceID='D:'} WHERE ResultClass=Win32_DiskPartition";
const char *const DRIVES_OF_PARTITION =
    "ASSOCIATORS OF {Win32_DiskPartition.DeviceID='Disk #1, Partition #0'} WHERE ResultClass=Win32_DiskDrive";

// Each test gets its own canned services behind a CWmiWrapper, so every query the manager sends
// lands in services->queries.
struct Managed {
    P<CCannedServices> services = createObject<CCannedServices>(__FILE__, __LINE__);
    P<CWmiVolumeManager> manager = createObject<CWmiVolumeManager>(
        __FILE__, __LINE__, createObject<CWmiWrapper>(__FILE__, __LINE__, P<IWmiServices>(services.get())));
};

TEST(WmiVolumeManagerTest, driveFormsGiveOneQueryAndEmptyDrivesAreRefused) {
    Managed managed;
    managed.services->answer(logicalDiskQuery("FreeSpace", "C:"), {{{"FreeSpace", "1234567890123"}}});
    // "C:\\" and "C" both reduce to the device id "C:". Two calls record two identical queries, so
    // nothing is cached between calls.
    EXPECT_EQ(managed.manager->getFreeSpace(String("C:\\")), 1234567890123ll);
    EXPECT_EQ(managed.manager->getFreeSpace(String("C")), 1234567890123ll);
    EXPECT_EQ(managed.services->queries,
              (std::vector<std::string>{logicalDiskQuery("FreeSpace", "C:"), logicalDiskQuery("FreeSpace", "C:")}));

    managed.services->queries.clear();
    // ":\\" has no drive letter, so the manager returns -1 and sets WMI_E_INVALIDARG before any
    // query is sent.
    EXPECT_EQ(managed.manager->getFreeSpace(String(":\\")), -1);
    EXPECT_EQ(managed.manager->getLastResult(), WMI_E_INVALIDARG);
    EXPECT_TRUE(managed.services->queries.empty());
}

TEST(WmiVolumeManagerTest, deviceIdsOfDriveTexts) {
    // Letter forms reduce to "X:" whatever separators surround them, and forms without a letter
    // give the null string. Paths starting with a slash keep their text minus a trailing slash;
    // "//" becomes "/" and an inner colon is kept.
    const struct {
        const char *drive;
        const char *deviceId;
    } cases[] = {
        {"C", "C:"},       {"C:", "C:"},
        {"C:\\", "C:"},    {"\\C:/", "C:"},
        {":\\", "(null)"}, {"", "(null)"},
        {"/", "/"},        {"/media/stick/", "/media/stick"},
        {"//", "/"},       {"/mnt/a:b", "/mnt/a:b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.drive);
        EXPECT_EQ(utf8Of(CWmiVolumeManager::deviceIdOf(String(c.drive))), c.deviceId);
    }
}

TEST(WmiVolumeManagerTest, labelSerialAndFreeSpaceFallBack) {
    Managed managed;
    // E: has a label and a volume serial, while D: has neither. The D: label therefore falls back
    // to the trimmed drive text, and its serial comes from the disk drive reached through the
    // partition association.
    managed.services->answer(logicalDiskQuery("VolumeSerialNumber", "E:"), {{{"VolumeSerialNumber", "1A2B3C4D"}}});
    managed.services->answer(logicalDiskQuery("VolumeLabel", "E:"), {{{"VolumeLabel", "BACKUP"}}});
    managed.services->answer(PARTITIONS_OF_D, {{{"DeviceID", "Disk #1, Partition #0"}}});
    managed.services->answer(DRIVES_OF_PARTITION, {{{"SerialNumber", "WD-XYZ"}}});
    managed.services->answer(logicalDiskQuery("FreeSpace", "D:"), {{{"FreeSpace", ""}}});

    EXPECT_EQ(utf8Of(managed.manager->getVolumeLabel(String("E:"))), "BACKUP");
    EXPECT_EQ(utf8Of(managed.manager->getVolumeLabel(String(" D: "))), "D:");
    EXPECT_EQ(utf8Of(managed.manager->getSerialNumber(String("E"))), "1A2B3C4D");
    // The volume serial is hex and is read as a number: 0x1A2B3C4D is 439041101. The drive serial
    // "WD-XYZ" gets no decimal form, and F:, with no answers, gives the null string.
    EXPECT_EQ(utf8Of(managed.manager->getSerialNumberDecimal(String("E"))), "439041101");
    EXPECT_EQ(utf8Of(managed.manager->getSerialNumber(String("D"))), "WD-XYZ");
    EXPECT_EQ(utf8Of(managed.manager->getSerialNumberDecimal(String("D"))), "(null)");
    EXPECT_EQ(utf8Of(managed.manager->getSerialNumber(String("F"))), "(null)");
    // An empty FreeSpace text counts as no answer and gives -1.
    EXPECT_EQ(managed.manager->getFreeSpace(String("D")), -1);
}

TEST(WmiVolumeManagerTest, driveTypesTellUsbDisksApart) {
    // A DriveType of 3 is refined through the partition and the disk drive: a USB interface or
    // removable media gives 7, otherwise 3 stays. Any other DriveType, including none (0), is
    // returned without an association query.
    const struct {
        const char *name;
        const char *driveType;
        const char *mediaType;
        const char *interfaceType;
        int32_t expected;
        bool asksDiskDrive;
    } cases[] = {
        {"USB hard disk", "3", "Fixed hard disk media", "USB", 7, true},
        {"internal IDE disk", "3", "Fixed hard disk media", "IDE", 3, true},
        {"removable media in a local drive", "3", "Removable Media", "SCSI", 7, true},
        {"unknown media", "3", "Unknown", "SCSI", 3, true},
        {"removable drive", "2", "", "", 2, false},
        {"no drive type", "", "", "", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Managed managed;
        managed.services->answer(logicalDiskQuery("DriveType", "D:"), {{{"DriveType", c.driveType}}});
        managed.services->answer(PARTITIONS_OF_D, {{{"DeviceID", "Disk #1, Partition #0"}}});
        managed.services->answer(DRIVES_OF_PARTITION,
                                 {{{"MediaType", c.mediaType}, {"InterfaceType", c.interfaceType}}});
        EXPECT_EQ(managed.manager->getDriveType(String("D:")), c.expected);
        bool askedDiskDrive = false;
        // rfind at position 0 is a prefix test, so any ASSOCIATORS query counts as asking for the
        // disk drive.
        for (const std::string &query : managed.services->queries)
            if (query.rfind("ASSOCIATORS", 0) == 0) askedDiskDrive = true;
        EXPECT_EQ(askedDiskDrive, c.asksDiskDrive);
    }
}

TEST(WmiVolumeManagerTest, aPathWithQuotesCannotChangeTheQuery) {
    Managed managed;
    // The quotes in the path are escaped with backslashes, so the whole path stays inside one
    // string literal and exactly one query is sent.
    managed.manager->getFreeSpace(String("/media/x' OR DeviceID = 'y"));
    ASSERT_EQ(managed.services->queries.size(), 1u);
    EXPECT_EQ(managed.services->queries[0],
              "SELECT FreeSpace FROM Win32_LogicalDisk WHERE DeviceID = '/media/x\\' OR DeviceID = \\'y'");
}

TEST(WmiVolumeManagerTest, aManagerWithoutWrapperAnswersEmpty) {
    // A null wrapper makes every answer a default: the drive text as label, -1 free space, the
    // null serial and drive type 0.
    P<CWmiVolumeManager> manager = createObject<CWmiVolumeManager>(__FILE__, __LINE__, P<CWmiWrapper>());
    EXPECT_EQ(utf8Of(manager->getVolumeLabel(String("/data"))), "/data");
    EXPECT_EQ(manager->getFreeSpace(String("/data")), -1);
    EXPECT_EQ(utf8Of(manager->getSerialNumber(String("/data"))), "(null)");
    EXPECT_EQ(manager->getDriveType(String("/data")), 0);
}

// A machine with an overlay root, an internal ATA disk, a USB hard disk, a
// USB stick, an optical disc, a tmpfs and a network share.
class VolumeMachine {
public:
    // The USB mount point in the mount table is the fixture's real folder, so it names an existing
    // host directory. "\040" is the mount table's escape for a space, and the garbage line must be
    // skipped.
    VolumeMachine() {
        m_root.folder("/mnt/usb");
        usbMount = m_root.real("/mnt/usb");
        m_root.write("/proc/self/mountinfo", "20 1 0:30 / / rw - overlay overlay rw\n"
                                             "21 20 0:5 / /proc rw - proc proc rw\n"
                                             "22 20 8:1 / /data rw,relatime - ext4 /dev/sda1 rw\n"
                                             "23 20 8:17 / " +
                                                 usbMount +
                                                 " rw - vfat /dev/sdb1 rw\n"
                                                 "24 20 8:33 / /media/my\\040stick rw - vfat /dev/sdc1 rw\n"
                                                 "25 20 11:0 / /media/cdrom ro shared:5 - iso9660 /dev/sr0 ro\n"
                                                 "26 20 0:25 / /run rw - tmpfs tmpfs rw\n"
                                                 "27 20 0:40 / /net/share rw - nfs4 server:/share rw\n"
                                                 "28 20 8:49 / /media/fat rw - vfat /dev/sdd1 rw\n"
                                                 "garbage line\n");
        // In these sysfs device folders, the USB disk and stick sit below a usb node in their
        // path; the ATA disk and optical drive do not.
        const std::string ata = "/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda";
        const std::string usb =
            "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb";
        const std::string stick =
            "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host7/target7:0:0/7:0:0:0/block/sdc";
        const std::string optical = "/sys/devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0";
        // Each disk gets its dev number and removable flag. The stick and the optical drive are
        // removable; the two hard disks are not.
        disk(ata, "sda", "8:0", "0");
        partition(ata, "sda1", "8:1");
        disk(usb, "sdb", "8:16", "0");
        partition(usb, "sdb1", "8:17");
        disk(stick, "sdc", "8:32", "1");
        partition(stick, "sdc1", "8:33");
        disk(optical, "sr0", "11:0", "1");
        // The optical drive has no partition, so its /sys/dev/block link points straight at the
        // disk folder. substr(5) drops "/sys/", which makes the link relative to /sys/dev/block.
        m_root.link("/sys/dev/block/11:0", "../../" + optical.substr(5));
        // The udev data is keyed by dev number. sda1 has no label, and sda carries the disk serial
        // WD-XYZ. sdb1 carries label BACKUP and UUID 1a2b-3c4d, which the serial answers show as
        // "1A2B3C4D".
        m_root.write("/run/udev/data/b8:1", "E:ID_FS_UUID=0f3e6c1a-2b4d-4e8f-9a0b-1c2d3e4f5a6b\nE:ID_FS_TYPE=ext4\n");
        m_root.write("/run/udev/data/b8:0", "E:ID_SERIAL_SHORT=WD-XYZ\nE:ID_BUS=ata\n");
        // sdd1 (8:49) has no sysfs or udev entries, so only the image on its device node describes
        // it.
        writeFatImage(m_root.real("/dev/sdd1"));
        m_root.write("/run/udev/data/b8:17", "E:ID_FS_LABEL=BACKUP\nE:ID_FS_UUID=1a2b-3c4d\n");
    }

    std::string usbMount;

private:
    // A 4 MiB FAT16 file system labelled "MYLABEL" with the volume id
    // 1A2B-3C4D, mostly sparse.
    static void writeFatImage(const std::string &path) {
        // The image holds eighteen sectors: the boot sector, two FATs of eight sectors each
        // (starting at sectors 1 and 9), and the first root-directory sector at 17 = 1 reserved +
        // 2 × 8.
        std::string image(512 * 18, '\0');
        // Little-endian writers, matching how the on-disk FAT fields are stored.
        const auto put16 = [&](size_t at, uint16_t v) {
            image[at] = char(v & 0xFF);
            image[at + 1] = char(v >> 8);
        };
        const auto put32 = [&](size_t at, uint32_t v) {
            put16(at, uint16_t(v & 0xFFFF));
            put16(at + 2, uint16_t(v >> 16));
        };
        image.replace(0, 11, "\xEB\x3C\x90MSWIN4.1");
        put16(11, 512);  // bytes per sector
        image[13] = 4;   // sectors per cluster
        put16(14, 1);    // reserved sectors
        image[16] = 2;   // FATs
        put16(17, 512);  // root entries
        put16(19, 8192); // sectors
        image[21] = char(0xF8);
        put16(22, 8); // sectors per FAT
        image[36] = char(0x80);
        image[38] = 0x29;
        // The volume id, which the serial answers show as "1A2B3C4D" and 439041101.
        put32(39, 0x1A2B3C4D);
        // An eleven-character label followed by an eight-character type, both padded with spaces.
        image.replace(43, 19, "MYLABEL    FAT16   ");
        image[510] = 0x55;
        image[511] = char(0xAA);
        // Writes the first entries at the start of each FAT copy, at byte offsets 512 and 512 × 9.
        for (const size_t fat : {512u, 512u * 9}) image.replace(fat, 4, "\xF8\xFF\xFF\xFF");
        // The first root-directory entry also carries the label, with its attribute byte at offset
        // 11 of the entry.
        image.replace(512 * 17, 11, "MYLABEL    ");
        image[512 * 17 + 11] = 0x08;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        test::writeFile(path, image);
        // Extends the file to 8192 sectors of 512 bytes (4 MiB), matching the sector count written
        // at offset 19. The added bytes read as zeros.
        std::filesystem::resize_file(path, 512 * 8192);
    }

    void disk(const std::string &folder, const std::string &, const std::string &number, const std::string &removable) {
        // Writes the major:minor number and the removable flag as one-line sysfs attributes.
        m_root.write(folder + "/dev", number + "\n");
        m_root.write(folder + "/removable", removable + "\n");
    }
    void partition(const std::string &diskFolder, const std::string &name, const std::string &number) {
        const std::string folder = diskFolder + "/" + name;
        m_root.write(folder + "/dev", number + "\n");
        m_root.write(folder + "/partition", "1\n");
        // Both lookup routes, by dev number and by name, link to the partition folder relative to
        // /sys.
        m_root.link("/sys/dev/block/" + number, "../../" + folder.substr(5));
        m_root.link("/sys/class/block/" + name, "../../" + folder.substr(5));
    }

    // Points the Windows layer's system root at the tree for the object's life, and back to "/"
    // afterwards.
    test::SysRootFixture m_root;
};

TEST(WmiVolumeManagerTest, localProviderAnswersFromTheMachineTree) {
    VolumeMachine machine;
    // Created without a wrapper argument, unlike the null wrapper above, so it answers from the
    // machine tree.
    P<CWmiVolumeManager> manager = createObject<CWmiVolumeManager>(__FILE__, __LINE__);
    // A path below a mount resolves to that mount. The USB hard disk gives 7, the stick 2, the
    // disc 5, tmpfs 6 and NFS 4; anything else on the root gives 3, and "C:" gives 0. "/dataset"
    // falls on the root, not on /data, so mounts match by whole path parts. Labels without udev
    // data fall back to the drive text exactly as given.
    const struct {
        std::string drive;
        int32_t driveType;
        const char *label;
        const char *serial;
        const char *serialDecimal;
    } cases[] = {
        {machine.usbMount, 7, "BACKUP", "1A2B3C4D", "439041101"},
        {machine.usbMount + "/folder/file.mkv", 7, "BACKUP", "1A2B3C4D", "439041101"},
        {"/data", 3, "/data", "WD-XYZ", "(null)"},
        {"/data/", 3, "/data/", "WD-XYZ", "(null)"},
        {"/media/my stick", 2, "/media/my stick", "(null)", "(null)"},
        {"/media/cdrom", 5, "/media/cdrom", "(null)", "(null)"},
        {"/run/user", 6, "/run/user", "(null)", "(null)"},
        {"/net/share", 4, "/net/share", "(null)", "(null)"},
        {"/home/user", 3, "/home/user", "(null)", "(null)"},
        {"/dataset", 3, "/dataset", "(null)", "(null)"},
        {"C:", 0, "C:", "(null)", "(null)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.drive);
        const String drive = stringFromUTF8(c.drive.c_str());
        EXPECT_EQ(manager->getDriveType(drive), c.driveType);
        EXPECT_EQ(utf8Of(manager->getVolumeLabel(drive)), c.label);
        EXPECT_EQ(utf8Of(manager->getSerialNumber(drive)), c.serial);
        EXPECT_EQ(utf8Of(manager->getSerialNumberDecimal(drive)), c.serialDecimal);
    }
    // Free space is measured only for the real folder; the disc and "C:" give -1.
    EXPECT_GT(manager->getFreeSpace(stringFromUTF8(machine.usbMount.c_str())), 0);
    EXPECT_EQ(manager->getFreeSpace(String("/media/cdrom")), -1);
    EXPECT_EQ(manager->getFreeSpace(String("C:")), -1);
}

// Reads the host's real root, so it accepts any of the local types 2, 3 or 7. A successful call
// leaves the last result at 0.
TEST(WmiVolumeManagerTest, theLiveRootVolumeIsALocalDiskWithFreeSpace) {
    P<CWmiVolumeManager> manager = createObject<CWmiVolumeManager>(__FILE__, __LINE__);
    const int32_t driveType = manager->getDriveType(String("/"));
    EXPECT_TRUE(driveType == 2 || driveType == 3 || driveType == 7) << driveType;
    EXPECT_GT(manager->getFreeSpace(String("/")), 0);
    EXPECT_EQ(manager->getLastResult(), 0);
}

TEST(WmiVolumeManagerTest, withoutUdevTheFileSystemItselfGivesLabelAndSerial) {
    // Loading libblkid only decides whether to skip the test; the library is closed again at once.
    void *library = dlopen("libblkid.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) GTEST_SKIP() << "libblkid is not installed";
    dlclose(library);
    VolumeMachine machine;
    P<CWmiVolumeManager> manager = createObject<CWmiVolumeManager>(__FILE__, __LINE__);
    // /media/fat has no udev data, so the label and serial must come from the FAT image itself.
    // The drive type is still 3.
    EXPECT_EQ(utf8Of(manager->getVolumeLabel(String("/media/fat/"))), "MYLABEL");
    EXPECT_EQ(utf8Of(manager->getSerialNumber(String("/media/fat"))), "1A2B3C4D");
    EXPECT_EQ(utf8Of(manager->getSerialNumberDecimal(String("/media/fat"))), "439041101");
    EXPECT_EQ(manager->getDriveType(String("/media/fat")), 3);
}

} // namespace
} // namespace peru::win32
