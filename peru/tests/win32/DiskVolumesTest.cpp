/*
 * Tests volume handling on a machine described by /proc/self/mountinfo, sysfs and the udev
 * database. It covers mapping paths and URIs to volumes, IDs, labels, mount points, drive types,
 * serial numbers and free space, and reporting mount-table changes to volume listeners. A
 * SysRootFixture stands in for those folders, and MachineFixture fills it with a mount table and
 * the sysfs entries of four block devices, so each parameterized case starts from the same fake
 * machine. The event tests give CFileSystem a mount-table source they change by hand. Listeners
 * hear of a change only when the owning thread drains its message queue.
 */
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <win32/winuser.h>

#include "peru/CError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CFileSystemManager.h"
#include "peru/CInvalidVolumeIDError.h"
#include "peru/CURITypeNotSupportedError.h"
#include "peru/IFileSystemVolumeListener.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/win32/CFileSystem.h"
#include "peru/win32/CFileSystemVolume.h"
#include "peru/win32/CVolumeManager.h"
#include "peru/win32/IMountTableSource.h"
#include "peru/win32/CProcMountTableSource.h"
#include "sysRootTestSupport.h"

using namespace peru;
using namespace peru::win32;
using namespace peru::test;

namespace {

// The root on an overlay; a USB stick mounted twice and once more as a bind
// of a sub-folder; an optical drive; a SCSI disk of type 5; an internal disk;
// tmpfs; an NFS share; a mount with a non-ASCII name and no /sys entry; proc.
const char MOUNT_INFO[] =
    "21 1 0:30 / / rw,relatime shared:1 - overlay overlay rw,lowerdir=/a\n"
    "30 21 8:17 / /media/usb\\040stick rw,nosuid shared:5 - vfat /dev/sdb1 rw\n"
    "31 21 8:17 / /mnt/disk rw shared:5 - vfat /dev/sdb1 rw\n"
    "32 21 8:17 /sub /srv/bind rw shared:5 - vfat /dev/sdb1 rw\n"
    "33 21 11:0 / /media/disc ro shared:9 - udf /dev/sr0 ro\n"
    "34 21 8:48 / /media/cd2 ro - iso9660 /dev/sdd ro\n"
    "35 21 8:1 / /home rw - ext4 /dev/sda1 rw\n"
    "36 21 0:40 / /tmp rw - tmpfs tmpfs rw\n"
    "37 21 0:41 / /net/share rw - nfs4 server:/export rw\n"
    "38 21 8:33 / /media/\xC3\x9C" "berall rw - ext4 /dev/sdc1 rw\n"
    "39 21 0:5 / /proc rw - proc proc rw\n";

// sysfs device folders of the stick, the two optical drives and the internal disk; only the
// stick's path runs through a USB controller, and the others lie under ATA or plain SCSI hosts.
const std::string USB = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host6/target6:0:0/6:0:0:0/block/sdb";
const std::string ATA_CD = "/sys/devices/pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/1:0:0:0/block/sr0";
const std::string SCSI_CD = "/sys/devices/pci0000:00/0000:00:10.0/host2/target2:0:0/2:0:0:0/block/sdd";
const std::string ATA_DISK = "/sys/devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block/sda";

struct MachineFixture {
    // Dev numbers match the major:minor fields of MOUNT_INFO, so for example partition 8:17 backs
    // three mounts. Nothing is written for 8:33, so that mount has no /sys data.
    MachineFixture() {
        root.write("/proc/self/mountinfo", MOUNT_INFO);
        disk(USB, "8:16", "0", "0", "42414443");
        partition(USB + "/sdb1", "8:17");
        disk(ATA_CD, "11:0", "1", "5", "");
        disk(SCSI_CD, "8:48", "0", "5", "");
        disk(ATA_DISK, "8:0", "0", "0", "");
        partition(ATA_DISK + "/sda1", "8:1");
    }
    // Writes dev, removable and device/type for a whole disk, each ending in a newline; an empty
    // serial writes no serial file at all.
    void disk(const std::string &folder, const char *number, const char *removable, const char *type,
              const char *serial) {
        root.write(folder + "/dev", std::string(number) + "\n");
        root.write(folder + "/removable", std::string(removable) + "\n");
        root.write(folder + "/device/type", std::string(type) + "\n");
        if (*serial) root.write(folder + "/device/serial", std::string(serial) + "\n");
        link(folder, number);
    }
    void partition(const std::string &folder, const char *number) {
        root.write(folder + "/dev", std::string(number) + "\n");
        root.write(folder + "/partition", "1\n");
        link(folder, number);
    }
    void link(const std::string &folder, const char *number) {
        // Adds the /sys/dev/block/<major:minor> link from a device number to its folder. substr(4)
        // drops "/sys", so for sdb1 the target is "../../devices/.../block/sdb/sdb1", resolved
        // from /sys/dev/block.
        root.link("/sys/dev/block/" + std::string(number), "../.." + folder.substr(4));
    }
    void udev(const char *number, const std::string &properties) {
        // Writes the udev record for a block device number; the cases add one only when they need
        // UUID, label or serial properties.
        root.write("/run/udev/data/b" + std::string(number), properties);
    }

    SysRootFixture root;
};

P<IURI> uriOf(const std::string &text) { return createObject<CURI>(__FILE__, __LINE__, stringFromUTF8(text.c_str())); }

String text(const std::string &value) { return stringFromUTF8(value.c_str()); }

// A null array gives an empty list; each element is cast to IString and converted to UTF-8.
std::vector<std::string> stringsOf(const P<IConstArray> &array) {
    std::vector<std::string> texts;
    for (int i = 0; array && i < array->getSize(); ++i) {
        texts.push_back(utf8Of(String(const_cast<IString *>(cast<IString>(array->get(i))))));
    }
    return texts;
}

std::vector<std::string> urisOf(const P<IConstArray> &array) {
    std::vector<std::string> texts;
    for (int i = 0; array && i < array->getSize(); ++i) {
        texts.push_back(utf8Of(cast<IURI>(array->get(i))->toUTF8String()));
    }
    return texts;
}

// Runs action and returns the CError message, or "(no error)" when nothing is thrown, so a throw
// that fails to happen shows up in the text check.
std::string messageOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const CError &error) {
        return utf8Of(error.getMessage());
    }
    return "(no error)";
}

struct VolumeCase {
    const char *name;
    std::function<void(MachineFixture &)> check;
};

// The TEST_P below gives each case a fresh MachineFixture, so what one case writes to the fake
// root never reaches the next.
const VolumeCase VOLUME_CASES[] = {
    {"TrailingBackslash",
     [](MachineFixture &) {
         // A drive root gains a backslash, with a forward slash replaced rather than doubled; a
         // POSIX path gains a single "/".
         EXPECT_EQ(utf8Of(ensureTrailingBackslash(text("C:"))), "C:\\");
         EXPECT_EQ(utf8Of(ensureTrailingBackslash(text("C:/"))), "C:\\");
         EXPECT_EQ(utf8Of(ensureTrailingBackslash(text("C:\\"))), "C:\\");
         EXPECT_EQ(utf8Of(ensureTrailingSeparator(text("/media/usb stick"))), "/media/usb stick/");
         EXPECT_EQ(utf8Of(ensureTrailingSeparator(text("/media/usb stick/"))), "/media/usb stick/");
     }},
    {"VolumeBuiltFromIdOrPath",
     [](MachineFixture &) {
         // Only an "osfs:" ID is turned into a root path: "osfs:D:" becomes "D:\\", while a bare
         // "D:" stays as given.
         EXPECT_EQ(utf8Of(CFileSystemVolume(text("osfs:D:")).getPath()), "D:\\");
         EXPECT_EQ(utf8Of(CFileSystemVolume(text("D:")).getPath()), "D:");
         EXPECT_EQ(utf8Of(CFileSystemVolume(text("osfs:/media/usb stick")).getPath()), "/media/usb stick/");
         // A volume name stands for the volume's first mount point.
         EXPECT_EQ(utf8Of(CFileSystemVolume(text("osfs:/dev/sdb1")).getPath()), "/media/usb stick/");
     }},
    {"IdOfMountedVolumeAndOfPlainFolder",
     [](MachineFixture &f) {
         // A mounted device's ID is its /dev name. tmpfs and a plain folder use their path
         // instead, and a path that does not exist throws.
         EXPECT_EQ(utf8Of(CFileSystemVolume(text("/media/usb stick/")).getID()), "osfs:/dev/sdb1");
         EXPECT_EQ(utf8Of(CFileSystemVolume(text("/tmp/")).getID()), "osfs:/tmp/");
         const std::string folder = f.root.path().string() + "/";
         EXPECT_EQ(utf8Of(CFileSystemVolume(text(folder)).getID()), "osfs:" + folder);
         EXPECT_THROW(CFileSystemVolume(text("/no/such/place/")).getID(), CFileNotFoundError);
     }},
    {"IdAndLabelFromUdev",
     [](MachineFixture &f) {
         // udev's file-system UUID replaces the ID and its label becomes the label; the uuid ID
         // resolves back to the device's first mount point.
         f.udev("8:17", "E:ID_FS_UUID=1234-ABCD\nE:ID_FS_LABEL=STICK\n");
         CFileSystemVolume volume(text("/mnt/disk"));
         EXPECT_EQ(utf8Of(volume.getID()), "osfs:uuid:1234-ABCD");
         EXPECT_EQ(utf8Of(volume.getLabel()), "STICK");
         EXPECT_EQ(utf8Of(CFileSystemVolume(text("osfs:uuid:1234-ABCD")).getPath()), "/media/usb stick/");
     }},
    {"DecodeSerialText",
     [](MachineFixture &) {
         // The expected results read hex pairs as characters with the two characters of each pair
         // swapped: "6a6b" gives "kj", and "2041" gives "A" once its trailing blank is trimmed.
         // Odd length, a non-hex digit or a zero byte leave the text as given.
         const std::pair<const char *, const char *> cases[] = {
             {"4241", "AB"}, {"4G41", "4G41"}, {"424", "424"},   {"0041", "0041"},
             {"6a6b", "kj"}, {"2041", "A"},    {"", ""},         {"42414443", "ABCD"},
         };
         for (const auto &[input, expected] : cases) {
             EXPECT_EQ(utf8Of(decodeSerialText(text(input))), expected) << input;
         }
     }},
    {"StorageQueryOfNoPathIsInvalidDriveLetter",
     [](MachineFixture &) {
         unsigned char buffer[64];
         const std::string message =
             messageOf([&] { CVolumeManager().queryStorageDescriptor(text("c"), buffer, sizeof buffer); });
         EXPECT_NE(message.find("Invalid drive letter"), std::string::npos) << message;
         EXPECT_NE(message.find("'c'"), std::string::npos) << message;
         EXPECT_NE(messageOf([] { CVolumeManager().getSerialNumber(text("/tmp/x")); }).find("storage properties"),
                   std::string::npos);
     }},
    {"HostMakesANetworkDriveWithoutAsking",
     [](MachineFixture &f) {
         // With an empty mount table only the URI's host decides: a file URI with a host is a
         // network drive, and one without is not.
         f.root.write("/proc/self/mountinfo", "");
         EXPECT_TRUE(CFileSystemVolume(text("/")).isNetworkDrive(uriOf("file://server/share/a.txt")));
         EXPECT_FALSE(CFileSystemVolume(text("/")).isNetworkDrive(uriOf("file:///home/a.txt")));
     }},
    {"MountPointsOfAVolumeMountedTwice",
     [](MachineFixture &) {
         // All three mounts of 8:17 in table order, the bind of /sub included, with the escaped
         // blank turned into %20.
         const std::vector<std::string> expected = {"file:///media/usb%20stick/", "file:///mnt/disk/",
                                                    "file:///srv/bind/"};
         EXPECT_EQ(urisOf(CFileSystemVolume(text("/mnt/disk/")).getMountPointURIs()), expected);
         EXPECT_EQ(urisOf(CFileSystemVolume(text("/home")).getMountPointURIs()),
                   std::vector<std::string>{"file:///home/"});
     }},
    {"DrivesAreOneMountPerDevice",
     [](MachineFixture &) {
         // One entry per device, so the stick's later mounts and the proc mount are left out. Only
         // devices found in /sys are named by their /dev source; the overlay root, tmpfs, NFS and
         // the 8:33 mount keep their mount points.
         const std::vector<std::string> expected = {"/", "/media/usb stick/", "/media/disc/", "/media/cd2/",
                                                    "/home/", "/tmp/", "/net/share/", "/media/\xC3\x9C" "berall/"};
         EXPECT_EQ(stringsOf(CVolumeManager().getLogicalDrives()), expected);
         const std::vector<std::string> names = {"/", "/dev/sdb1", "/dev/sr0", "/dev/sdd", "/dev/sda1",
                                                 "/tmp/", "/net/share/", "/media/\xC3\x9C" "berall/"};
         EXPECT_EQ(stringsOf(CVolumeManager().listVolumes()), names);
     }},
    {"DriveTypes",
     [](MachineFixture &) {
         // The stick, whose removable flag is 0, counts as fixed. Both optical drives are CD-ROMs
         // although only one has its removable flag set. /etc falls under the overlay root,
         // surrounding blanks are trimmed, and anything that is not an absolute path has no root
         // dir.
         const std::pair<const char *, uint32_t> cases[] = {
             {"/media/usb stick/docs", CVolumeManager::DRIVE_FIXED},
             {"/media/disc", CVolumeManager::DRIVE_CDROM},
             {"/media/cd2/x", CVolumeManager::DRIVE_CDROM},
             {"/home/user", CVolumeManager::DRIVE_FIXED},
             {"/tmp/x", CVolumeManager::DRIVE_RAMDISK},
             {"/net/share/a", CVolumeManager::DRIVE_REMOTE},
             {"/etc", CVolumeManager::DRIVE_FIXED},
             {" /media/disc ", CVolumeManager::DRIVE_CDROM},
             {"C:", CVolumeManager::DRIVE_NO_ROOT_DIR},
             {"relative/path", CVolumeManager::DRIVE_NO_ROOT_DIR},
         };
         for (const auto &[drive, type] : cases) EXPECT_EQ(CVolumeManager().getDriveTypeOf(text(drive)), type) << drive;
     }},
    {"RemovableOpticalAndTypeByURI",
     [](MachineFixture &) {
         CFileSystemVolume volume(text("/"));
         // The stick by its bus, the optical drive by its removable flag.
         EXPECT_TRUE(volume.isRemovable(uriOf("file:///media/usb%20stick/a.txt")));
         EXPECT_TRUE(volume.isRemovable(uriOf("file:///media/disc/")));
         EXPECT_FALSE(volume.isRemovable(uriOf("file:///home/a.txt")));
         EXPECT_FALSE(volume.isRemovable(uriOf("file:///etc/passwd")));
         EXPECT_FALSE(volume.isRemovable(uriOf("zipfile://a.zip/b")));
         EXPECT_TRUE(volume.isOpticalDrive(uriOf("file:///media/cd2/track.wav")));
         EXPECT_FALSE(volume.isOpticalDrive(uriOf("file:///media/usb%20stick/")));
         EXPECT_TRUE(volume.isNetworkDrive(uriOf("file:///net/share/doc.txt")));
         EXPECT_EQ(volume.getDriveType(uriOf("file:///tmp/a")), CVolumeManager::DRIVE_RAMDISK);
         // A URI that is not a file URI gets drive type 0.
         EXPECT_EQ(volume.getDriveType(uriOf("zipfile://a.zip/b")), 0u);
     }},
    {"PhysicalSerialNumber",
     [](MachineFixture &f) {
         CFileSystemVolume volume(text("/"));
         // The stick's serial comes from its decoded sysfs file, the internal disk has no serial
         // file and gives an empty text, and tmpfs, which has no block device, gives a different
         // result from both.
         EXPECT_EQ(utf8Of(volume.getPhysicalSerialNumber(uriOf("file:///media/usb%20stick/a"))), "ABCD");
         EXPECT_EQ(utf8Of(volume.getPhysicalSerialNumber(uriOf("file:///home/a"))), "");
         EXPECT_EQ(utf8Of(volume.getPhysicalSerialNumber(uriOf("file:///tmp/a"))), "(null)");
         // A udev serial for the whole disk 8:16 wins over the sysfs serial and is trimmed at both
         // ends, keeping the inner blank; /mnt/disk reaches that disk through partition 8:17.
         f.udev("8:16", "E:ID_SERIAL_SHORT=  XYZ 9  \n");
         EXPECT_EQ(utf8Of(volume.getPhysicalSerialNumber(uriOf("file:///mnt/disk/"))), "XYZ 9");
         EXPECT_THROW(volume.getPhysicalSerialNumber(uriOf("zipfile://a.zip/b")), CURITypeNotSupportedError);
     }},
    {"FreeSpaceOfARealFolder",
     [](MachineFixture &f) {
         // With only the root mount in the table, the real temporary folder falls under it, so its
         // space can be read.
         f.root.write("/proc/self/mountinfo", "21 1 0:30 / / rw - overlay overlay rw\n");
         CFileSystemVolume volume(text(f.root.path().string()));
         EXPECT_GT(volume.getFreeSpace(), 0);
         EXPECT_GT(volume.getAvailableSpace(), 0);
         EXPECT_THROW(CFileSystemVolume(text("/no/such/place/")).getFreeSpace(), CFileNotFoundError);
     }},
    {"DiskFileSystemVolumes",
     [](MachineFixture &) {
         const P<CFileSystem> disk = createObject<CFileSystem>(__FILE__, __LINE__);
         // Volume IDs come in logical-drive order, so index 1 is the stick; "file" gives all
         // eight, and other schemes give none.
         EXPECT_EQ(stringsOf(disk->getVolumeIDs(text(""))).at(1), "osfs:/dev/sdb1");
         EXPECT_EQ(stringsOf(disk->getVolumeIDs(text("file"))).size(), 8u);
         EXPECT_TRUE(stringsOf(disk->getVolumeIDs(text("zipfile"))).empty());
         // A path under the bind mount maps to the stick's device ID, and a percent-encoded
         // non-ASCII path is decoded before it is matched to its mount.
         const P<IFileSystemVolume> stick = disk->getVolume(uriOf("file:///srv/bind/a/b.txt"));
         EXPECT_EQ(utf8Of(stick->getID()), "osfs:/dev/sdb1");
         const P<IFileSystemVolume> special = disk->getVolume(uriOf("file:///media/%C3%9Cberall/x"));
         EXPECT_EQ(utf8Of(special->getID()), "osfs:/media/\xC3\x9C" "berall/");
         EXPECT_EQ(utf8Of(disk->getVolumeByID(text("osfs:/dev/sr0"))->getID()), "osfs:/dev/sr0");
         // An ID without the "osfs:" prefix is rejected as invalid, and a non-file URI as
         // unsupported.
         EXPECT_THROW(disk->getVolumeByID(text("zip:1")), CInvalidVolumeIDError);
         EXPECT_THROW(disk->getVolume(uriOf("zipfile://a.zip/b")), CURITypeNotSupportedError);
     }},
};

class DiskVolumesTest : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(DiskVolumesTest, Behaves) {
    MachineFixture machine;
    GetParam().check(machine);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiskVolumesTest, ::testing::ValuesIn(VOLUME_CASES),
                         [](const auto &info) { return std::string(info.param.name); });

// A mount table the test changes itself; changes are announced on the
// test's own thread.
class CFakeMountTable : public CObject, public virtual IMountTableSource {
public:
    // Holds the table text the file system reads. change() swaps the text and calls the stored
    // callback at once, on the caller's thread, as a kernel watcher would from its own thread.
    explicit CFakeMountTable(std::string table) : m_table(std::move(table)) {}
    std::string readMountInfo() override { return m_table; }
    void startWatching(std::function<void()> changed) override { m_changed = std::move(changed); }
    void stopWatching() override { m_changed = nullptr; }
    void change(const std::string &table) {
        m_table = table;
        if (m_changed) m_changed();
    }
    // True from startWatching until stopWatching, so tests can see when the file system is
    // watching.
    bool watching() const { return static_cast<bool>(m_changed); }

private:
    std::string m_table;
    std::function<void()> m_changed;
};

// Volume events reach the listeners on the thread of the file system's
// message window; the test's thread made it and dispatches its messages.
void dispatchPostedMessages() {
    MSG message;
    // A non-blocking drain: PeekMessageW with PM_REMOVE takes each queued message and returns once
    // the queue is empty, instead of waiting for more.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Records each event as "added <uri>" or "removed <uri>", in the order the events arrive.
class CVolumeLog : public CObject, public virtual IFileSystemVolumeListener {
public:
    void onVolumeAdded(IFileSystem *, const P<IURI> &volume) override {
        events.push_back("added " + utf8Of(volume->toUTF8String()));
    }
    void onVolumeRemoved(IFileSystem *, const P<IURI> &volume) override {
        events.push_back("removed " + utf8Of(volume->toUTF8String()));
    }
    std::vector<std::string> events;
};

// The starting table: the overlay root and the optical disc.
const char BASE_TABLE[] = "21 1 0:30 / / rw - overlay overlay rw\n"
                          "33 21 11:0 / /media/disc ro - udf /dev/sr0 ro\n";

struct EventCase {
    const char *name;
    std::string table;
    std::vector<std::string> events;
};

class VolumeEventsTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(VolumeEventsTest, MountChangesReachTheManagersListeners) {
    const P<CFakeMountTable> table = createObject<CFakeMountTable>(__FILE__, __LINE__, BASE_TABLE);
    const P<CFileSystemManager> manager = createObject<CFileSystemManager>(__FILE__, __LINE__);
    // The listener is added to the manager, not to the file system, so events must pass through
    // the manager to reach it.
    manager->addFileSystem(createObject<CFileSystem>(__FILE__, __LINE__, table));
    const P<CVolumeLog> log = createObject<CVolumeLog>(__FILE__, __LINE__);
    manager->addVolumeListener(log.get());
    // The change only queues work; the events reach the log during the dispatch that follows.
    table->change(GetParam().table);
    dispatchPostedMessages();
    EXPECT_EQ(log->events, GetParam().events);
}

// Events come from comparing the old and new tables. A bind of a known device, a pseudo file
// system and an empty table add or remove nothing, a swap reports the removal before the addition,
// and mount points appear as folder URIs with blanks escaped.
INSTANTIATE_TEST_SUITE_P(
    Tables, VolumeEventsTest,
    ::testing::Values(
        EventCase{"NothingChanged", BASE_TABLE, {}},
        EventCase{"StickArrivesWithEscapedBlank",
                  std::string(BASE_TABLE) + "40 21 8:17 / /media/usb\\040stick rw - vfat /dev/sdb1 rw\n",
                  {"added file:///media/usb%20stick/"}},
        EventCase{"NonAsciiMountArrives",
                  std::string(BASE_TABLE) + "40 21 8:17 / /media/\xC3\x9C" "berall rw - vfat /dev/sdb1 rw\n",
                  {"added file:///media/\xC3\x9C" "berall/"}},
        EventCase{"BindOfAKnownDeviceIsNoNewVolume",
                  std::string(BASE_TABLE) + "41 21 11:0 /sub /srv/bind ro - udf /dev/sr0 ro\n", {}},
        EventCase{"DiscEjectedAndStickInserted",
                  "21 1 0:30 / / rw - overlay overlay rw\n40 21 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n",
                  {"removed file:///media/disc/", "added file:///media/stick/"}},
        EventCase{"PseudoFileSystemsAreNoVolumes",
                  std::string(BASE_TABLE) + "50 21 0:5 / /proc rw - proc proc rw\n", {}},
        EventCase{"UnreadableTableChangesNothing", "", {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VolumeEventsListenerTest, KernelTableSourceReadsAndStopsWatching) {
    SysRootFixture root;
    root.write("/proc/self/mountinfo", BASE_TABLE);
    const P<CProcMountTableSource> source = createObject<CProcMountTableSource>(__FILE__, __LINE__);
    // The source reads the fake /proc/self/mountinfo under the SysRootFixture.
    EXPECT_EQ(source->readMountInfo(), BASE_TABLE);
    int changes = 0;
    source->startWatching([&changes] { ++changes; });
    // A plain file never signals a change; stopping must not wait for one.
    source->stopWatching();
    EXPECT_EQ(changes, 0);
}

TEST(VolumeEventsListenerTest, WatchingStartsWithTheFirstListenerOnly) {
    const P<CFakeMountTable> table = createObject<CFakeMountTable>(__FILE__, __LINE__, BASE_TABLE);
    const P<CFileSystem> disk = createObject<CFileSystem>(__FILE__, __LINE__, table);
    // A change made before any listener exists goes unseen, since nobody is watching yet.
    table->change("21 1 0:30 / / rw - overlay overlay rw\n");
    EXPECT_FALSE(table->watching());
    const P<CVolumeLog> log = createObject<CVolumeLog>(__FILE__, __LINE__);
    disk->addVolumeListener(log.get());
    EXPECT_TRUE(table->watching());
    // The state when watching began is the starting point.
    table->change(BASE_TABLE);
    dispatchPostedMessages();
    EXPECT_EQ(log->events, std::vector<std::string>{"added file:///media/disc/"});
    // Once the last listener is gone, a further change must not add an event.
    disk->removeVolumeListener(log.get());
    table->change("21 1 0:30 / / rw - overlay overlay rw\n");
    dispatchPostedMessages();
    EXPECT_EQ(log->events.size(), 1u);
}

// A listener that calls the file system from another thread while it is
// told of a volume, as a listener that waits for a worker would. The
// workers are joined once no event is being delivered any more.
class CCallingBackListener : public CObject, public virtual IFileSystemVolumeListener {
public:
    // m_disk is a plain pointer, so the listener does not keep the file system alive.
    explicit CCallingBackListener(CFileSystem *disk) : m_disk(disk) {}
    ~CCallingBackListener() override { joinWorkers(); }
    void onVolumeAdded(IFileSystem *, const P<IURI> &) override { record(); }
    void onVolumeRemoved(IFileSystem *, const P<IURI> &) override { record(); }
    void joinWorkers() {
        for (std::thread &worker : m_workers) worker.join();
        m_workers.clear();
    }

    std::vector<std::thread::id> threads;
    std::vector<bool> workerGotThrough;

private:
    // For each event: note the delivering thread, start a worker that adds and removes a listener
    // on the same file system, and wait up to two seconds for it. If delivery held a lock the
    // worker needs, the worker would block, the wait would time out, and false would be recorded.
    void record() {
        threads.push_back(std::this_thread::get_id());
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        CFileSystem *disk = m_disk;
        m_workers.emplace_back([disk, done] {
            const P<CVolumeLog> other = createObject<CVolumeLog>(__FILE__, __LINE__);
            disk->addVolumeListener(other.get());
            disk->removeVolumeListener(other.get());
            done->set_value();
        });
        workerGotThrough.push_back(finished.wait_for(std::chrono::seconds(2)) == std::future_status::ready);
    }

    CFileSystem *m_disk;
    std::vector<std::thread> m_workers;
};

TEST(VolumeEventsListenerTest, EventsReachTheMessageWindowsThreadWithoutTheLock) {
    const P<CFakeMountTable> table = createObject<CFakeMountTable>(__FILE__, __LINE__, BASE_TABLE);
    const P<CFileSystem> disk = createObject<CFileSystem>(__FILE__, __LINE__, table);
    const P<CCallingBackListener> listener = createObject<CCallingBackListener>(__FILE__, __LINE__, disk.get());
    disk->addVolumeListener(listener.get());
    // The kernel's table changes on the watcher's thread.
    std::thread([&] { table->change("21 1 0:30 / / rw - overlay overlay rw\n"); }).join();
    EXPECT_TRUE(listener->threads.empty());
    dispatchPostedMessages();
    listener->joinWorkers();
    // Exactly one event, delivered on the test thread that created the file system and its message
    // window.
    EXPECT_EQ(listener->threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(listener->workerGotThrough, std::vector<bool>{true});
    disk->removeVolumeListener(listener.get());
}

TEST(VolumeEventsListenerTest, EventsStillWaitingAreDroppedWithTheFileSystem) {
    const P<CFakeMountTable> table = createObject<CFakeMountTable>(__FILE__, __LINE__, BASE_TABLE);
    const P<CVolumeLog> log = createObject<CVolumeLog>(__FILE__, __LINE__);
    {
        const P<CFileSystem> disk = createObject<CFileSystem>(__FILE__, __LINE__, table);
        disk->addVolumeListener(log.get());
        // The change queues a message, and the file system is destroyed at the end of the block
        // before anything is dispatched.
        table->change("21 1 0:30 / / rw - overlay overlay rw\n");
    }
    // Destroying the file system stops watching, and the queued event is dropped rather than
    // delivered to the log, which is still alive.
    EXPECT_FALSE(table->watching());
    dispatchPostedMessages();
    EXPECT_TRUE(log->events.empty());
}

} // namespace
