// The LD_PRELOAD shim: maps one device path (SIMDRIVE_DEVICE, /dev/simsr0 by
// default) to the simdrived listening on SIMDRIVE_SOCKET, so that unmodified
// tools drive the simulator. open() of the path connects to the daemon and
// hands out the socket as the device's file descriptor; ioctl(SG_IO) on it
// becomes an execute request; stat() and fstat() describe a block device of
// the SCSI CD-ROM major; the few other ioctls tools ask of /dev/srN are
// answered here; and the drive's sysfs entries (/sys/class/block/NAME,
// /sys/block/NAME, /sys/dev/block/11:MINOR) are read from the tree the
// daemon keeps beside its socket (or SIMDRIVE_SYSFS).

#include "daemon/WireProtocol.h"
#include "simdrive/CommandResult.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <linux/fs.h>
#include <mutex>
#include <scsi/sg.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using simdrive::Direction;
namespace wire = simdrive::wire;

// Every faked stat and statx answer uses this major. The sysfs prefix /sys/dev/block/11:MINOR is
// also built from it, so the device number a tool reads and the sysfs path it derives agree.
constexpr unsigned kCdRomMajor = 11;  // SCSI_CDROM_MAJOR
constexpr int kHostNumber = 99;       // a host adapter number no real drive shares
// Request numbers of the SCSI get-id/LUN and get-bus-number ioctls, matched in deviceIoctl's
// switch.
constexpr unsigned long kScsiGetIdLun = 0x5382;
constexpr unsigned long kScsiGetBusNumber = 0x5386;

// An empty socket switches the shim off. isDevice, sysfsTarget and isCdromInfo then all answer
// false, and every call passes through unchanged.
struct Config {
    std::string device = "/dev/simsr0";
    std::string socket;
    std::string sysfs;
    std::string name = "simsr0";
    unsigned minor = 99;
};

// Read from the environment once, on first use, so changes to the variables later in the process
// have no effect. Without SIMDRIVE_SYSFS the tree is the socket path plus ".sysfs", e.g.
// /tmp/d.sock gives /tmp/d.sock.sysfs. The name is the part after the last '/', e.g. /dev/simsr0
// gives simsr0. A SIMDRIVE_MINOR that atoi cannot parse becomes 0.
const Config& config() {
    static const Config instance = [] {
        Config c;
        if (const char* device = std::getenv("SIMDRIVE_DEVICE")) c.device = device;
        if (const char* socket = std::getenv("SIMDRIVE_SOCKET")) c.socket = socket;
        const char* sysfs = std::getenv("SIMDRIVE_SYSFS");
        c.sysfs = sysfs ? sysfs : c.socket + ".sysfs";
        c.name = c.device.substr(c.device.rfind('/') + 1);
        if (const char* minor = std::getenv("SIMDRIVE_MINOR")) c.minor = static_cast<unsigned>(std::atoi(minor));
        return c;
    }();
    return instance;
}

// RTLD_NEXT returns the next definition after this library, which is normally the C library's, so
// a wrapper reaches the real function instead of calling itself. The lookup is repeated on each
// call.
template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// The file descriptors handed out for the device; each is a connection to the daemon.
constexpr int kMaxTracked = 256;
// Indexed by descriptor number and zero-initialized as a static, so no descriptor counts as the
// device until openDevice marks it. Descriptors of 256 or more are refused rather than tracked.
std::atomic<bool> tracked[kMaxTracked];
// A single mutex for the whole process, so requests on different device descriptors are serialized
// as well.
std::mutex requestMutex;  // one request at a time per process keeps replies in order

bool isOurs(int fd) { return fd >= 0 && fd < kMaxTracked && tracked[fd].load(); }

// Tools may pass null where the C library declares a path never null.
__attribute__((noinline)) bool isEmptyPath(const char* path) { return path && !*path; }

// A plain string comparison, so only the exact configured spelling counts. A symlink or relative
// path to it is passed to the real call.
bool isDevice(const char* path) { return path && !config().socket.empty() && config().device == path; }

// A sysfs path of the drive, redirected into the daemon's tree; empty when not.
std::string sysfsTarget(const char* path) {
    // Matches only whole path components: the prefix must end the path or be followed by '/'. With
    // name simsr0, /sys/block/simsr0/device/model becomes SYSFS/device/model, and
    // /sys/block/simsr0 alone becomes SYSFS. /sys/block/simsr01 is left alone.
    if (!path || config().socket.empty()) return {};
    const Config& c = config();
    std::string text = path;
    std::string prefixes[] = {"/sys/class/block/" + c.name, "/sys/block/" + c.name,
                              "/sys/dev/block/" + std::to_string(kCdRomMajor) + ":" + std::to_string(c.minor)};
    for (const auto& prefix : prefixes)
        if (text.compare(0, prefix.size(), prefix) == 0 &&
            (text.size() == prefix.size() || text[prefix.size()] == '/'))
            return c.sysfs + text.substr(prefix.size());
    return {};
}

// Returns a pointer into storage, so the caller's string must live until the real call has used
// the path. Every wrapper declares it just before that call.
const char* redirected(const char* path, std::string& storage) {
    storage = sysfsTarget(path);
    return storage.empty() ? path : storage.c_str();
}

// The kernel's list of CD-ROM drives names only the simulated one, so that
// tools which enumerate drives from it (libburn does) find it, and no other.
bool isCdromInfo(const char* path) {
    return path && !config().socket.empty() && std::strcmp(path, "/proc/sys/dev/cdrom/info") == 0;
}

// The text is built once. Each call opens a new read-only memory stream over it, so every reader
// starts at the beginning.
FILE* cdromInfo() {
    static const std::string text = "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\ndrive name:\t\t" +
                                    config().name + "\ndrive speed:\t\t48\ndrive # of slots:\t1\n";
    return ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
}

// Each open makes its own connection to the daemon. A failed connect becomes ENXIO, as for a
// device that is absent.
int openDevice(int flags) {
    int fd = wire::connectTo(config().socket);
    if (fd < 0) {
        errno = ENXIO;
        return -1;
    }
    // Clears the descriptor flags unless the caller asked for O_CLOEXEC, so whether the descriptor
    // survives exec follows the open flags. The access mode and other flags are not checked.
    if (!(flags & O_CLOEXEC)) ::fcntl(fd, F_SETFD, 0);
    // The descriptor is closed through the real close and reported as EMFILE, because it cannot be
    // recorded in tracked.
    if (fd >= kMaxTracked) {
        real<int (*)(int)>("close")(fd);
        errno = EMFILE;
        return -1;
    }
    tracked[fd] = true;
    return fd;
}

// Fills a struct stat the way a block device node of major 11 would appear. The inode number is
// derived from the minor, and the size stays 0. fakeStat and statx give the same values.
void describeDevice(struct stat* info) {
    std::memset(info, 0, sizeof *info);
    info->st_mode = S_IFBLK | 0660;
    info->st_rdev = makedev(kCdRomMajor, config().minor);
    info->st_dev = makedev(0, 5);
    info->st_ino = 0x51D0 + config().minor;
    info->st_nlink = 1;
    info->st_uid = ::getuid();
    info->st_gid = ::getgid();
    info->st_blksize = 2048;
}

// Holds the process-wide lock for the whole send-and-receive exchange, so each reply is read by
// the thread that sent its request.
simdrive::CommandResult execute(int fd, const uint8_t* cdb, size_t cdbLength, Direction direction, uint8_t* buffer,
                                size_t length, uint8_t* sense, uint32_t timeoutMs) {
    std::lock_guard lock(requestMutex);
    return wire::executeOver(fd, cdb, cdbLength, direction, buffer, length, sense, timeoutMs);
}

int sgIo(int fd, sg_io_hdr_t* header) {
    // The same checks the kernel's SG_IO makes on the header come first, before anything is sent
    // to the daemon.
    if (!header || header->interface_id != 'S') {
        errno = ENOSYS;
        return -1;
    }
    // Only a single flat buffer is carried: no iovec lists, a CDB of 6 to 16 bytes, and at most
    // one wire payload. A non-zero length with a null buffer is refused here rather than faulting
    // later.
    if (header->cmd_len < 6 || header->cmd_len > 16 || !header->cmdp || header->iovec_count != 0 ||
        header->dxfer_len > wire::kMaxPayload || (header->dxfer_len > 0 && !header->dxferp)) {
        errno = EINVAL;
        return -1;
    }
    // SG_DXFER_TO_FROM_DEV is treated as data from the device. SG_DXFER_NONE and any unknown value
    // send no data and a length of 0, whatever dxfer_len says.
    Direction direction = Direction::None;
    if (header->dxfer_direction == SG_DXFER_TO_DEV) direction = Direction::ToDevice;
    if (header->dxfer_direction == SG_DXFER_FROM_DEV || header->dxfer_direction == SG_DXFER_TO_FROM_DEV)
        direction = Direction::FromDevice;
    size_t length = direction == Direction::None ? 0 : header->dxfer_len;
    uint8_t sense[32] = {};
    auto result = execute(fd, header->cmdp, header->cmd_len, direction, static_cast<uint8_t*>(header->dxferp), length,
                          sense, header->timeout);
    // A transport failure returns -1 with the daemon's errno, and none of the header's status
    // fields are written.
    if (result.error != 0) {
        errno = result.error;
        return -1;
    }
    header->status = result.scsiStatus;
    // The SCSI status shifted right by one and masked, e.g. CHECK CONDITION 0x02 gives 0x01.
    header->masked_status = static_cast<unsigned char>(result.scsiStatus >> 1 & 0x1F);
    header->msg_status = 0;
    header->host_status = result.hostStatus;
    header->driver_status = result.driverStatus;
    header->resid = result.residual;
    header->duration = 1;
    // No more sense bytes than the caller's mx_sb_len are copied, and sb_len_wr reports how many
    // were written, e.g. 18 bytes of sense with mx_sb_len 16 copies 16.
    size_t senseBytes = result.senseLength < header->mx_sb_len ? result.senseLength : header->mx_sb_len;
    if (header->sbp && senseBytes) std::memcpy(header->sbp, sense, senseBytes);
    header->sb_len_wr = static_cast<unsigned char>(senseBytes);
    // Only the low four bits of driver_status count toward SG_INFO_CHECK, together with any
    // non-zero SCSI or host status.
    bool problem = result.scsiStatus != 0 || result.hostStatus != 0 || (result.driverStatus & 0x0F) != 0;
    header->info = problem ? SG_INFO_CHECK : SG_INFO_OK;
    return 0;
}

// A small command of its own (START STOP UNIT, PREVENT, TEST UNIT READY ...).
simdrive::CommandResult simple(int fd, std::initializer_list<uint8_t> bytes, uint8_t* sense) {
    // Builds a zero-padded CDB and sends it with no data and a 30-second timeout. The length is
    // rounded up to 6, 10 or 12, e.g. 6 given bytes send 6 and 7 would send 10.
    uint8_t cdb[12] = {};
    size_t n = 0;
    for (uint8_t byte : bytes) cdb[n++] = byte;
    return execute(fd, cdb, n <= 6 ? 6 : n <= 10 ? 10 : 12, Direction::None, nullptr, 0, sense, 30000);
}

// Sends TEST UNIT READY. Without a check condition the disc is reported OK. Otherwise bytes 12 and
// 13 of the fixed-format sense (ASC and ASCQ) tell an open tray from an absent disc. Any other
// check condition reports not ready, and a transport error reports no information.
int driveStatus(int fd) {
    uint8_t sense[32] = {};
    auto result = simple(fd, {0x00, 0, 0, 0, 0, 0}, sense);
    if (result.error) return CDS_NO_INFO;
    if (result.scsiStatus == 0) return CDS_DISC_OK;
    if (sense[12] == 0x3A) return sense[13] == 0x02 ? CDS_TRAY_OPEN : CDS_NO_DISC;
    return CDS_DRIVE_NOT_READY;
}

// The SG and SCSI queries are answered locally with fixed values. Tray and lock requests become
// START STOP UNIT or PREVENT ALLOW commands to the daemon. Anything not listed fails with ENOTTY,
// as an unsupported ioctl would.
int deviceIoctl(int fd, unsigned long request, void* arg) {
    uint8_t sense[32] = {};
    switch (request) {
    case SG_IO: return sgIo(fd, static_cast<sg_io_hdr_t*>(arg));
    case SG_GET_VERSION_NUM: *static_cast<int*>(arg) = 30536; return 0;
    // Returns the value as the ioctl result itself rather than through arg.
    case SG_GET_TIMEOUT: return 60 * 100;
    case SG_SET_TIMEOUT:
    case SG_SET_RESERVED_SIZE: return 0;
    case SG_GET_RESERVED_SIZE: *static_cast<int*>(arg) = 65536; return 0;
    case SG_EMULATED_HOST: *static_cast<int*>(arg) = 0; return 0;
    case kScsiGetIdLun: {
        auto* idLun = static_cast<int*>(arg);
        idLun[0] = kHostNumber << 24;  // host, channel 0, target 0, LUN 0
        idLun[1] = kHostNumber;
        return 0;
    }
    case kScsiGetBusNumber: *static_cast<int*>(arg) = kHostNumber; return 0;
    case CDROM_DRIVE_STATUS: return driveStatus(fd);
    // Reports the medium as unchanged on every call.
    case CDROM_MEDIA_CHANGED: return 0;
    case CDROM_GET_CAPABILITY:
        return CDC_CLOSE_TRAY | CDC_OPEN_TRAY | CDC_LOCK | CDC_SELECT_SPEED | CDC_MEDIA_CHANGED | CDC_CD_R |
               CDC_CD_RW | CDC_DVD | CDC_DVD_R | CDC_DVD_RAM | CDC_GENERIC_PACKET | CDC_DRIVE_STATUS;
    case CDROM_SET_OPTIONS:
    case CDROM_CLEAR_OPTIONS: return 0;
    // Only the SCSI status decides the result. A check condition becomes EIO.
    case CDROMEJECT: return simple(fd, {0x1B, 0, 0, 0, 0x02, 0}, sense).scsiStatus ? (errno = EIO, -1) : 0;
    case CDROMCLOSETRAY: return simple(fd, {0x1B, 0, 0, 0, 0x03, 0}, sense).scsiStatus ? (errno = EIO, -1) : 0;
    case CDROM_LOCKDOOR: {
        // The lock flag arrives as an integer in the pointer argument: any non-zero value prevents
        // removal, and 0 allows it.
        uint8_t prevent = arg ? 1 : 0;
        return simple(fd, {0x1E, 0, 0, 0, prevent, 0}, sense).scsiStatus ? (errno = EIO, -1) : 0;
    }
    case BLKSSZGET: *static_cast<int*>(arg) = 2048; return 0;
    // Reports a size of 0 bytes.
    case BLKGETSIZE64: *static_cast<uint64_t*>(arg) = 0; return 0;
    default: errno = ENOTTY; return -1;
    }
}

// A template so that one body fills both struct stat and struct stat64. The fields are copied one
// by one because the two layouts differ. handled tells the caller whether to skip the real
// function.
template <typename Stat>
int fakeStat(const char* path, Stat* out, bool& handled) {
    handled = isDevice(path);
    if (!handled) return 0;
    struct stat info;
    describeDevice(&info);
    std::memset(out, 0, sizeof *out);
    out->st_mode = info.st_mode;
    out->st_rdev = info.st_rdev;
    out->st_dev = info.st_dev;
    out->st_ino = info.st_ino;
    out->st_nlink = info.st_nlink;
    out->st_uid = info.st_uid;
    out->st_gid = info.st_gid;
    out->st_blksize = info.st_blksize;
    return 0;
}

// Describes a tracked descriptor through the configured device path, so fstat and stat of the
// device give the same answer.
template <typename Stat>
int fakeFstat(int fd, Stat* out, bool& handled) {
    handled = isOurs(fd);
    if (!handled) return 0;
    return fakeStat(config().device.c_str(), out, handled);
}

// name picks which real symbol to forward to, e.g. "open64". mode is passed on even when the flags
// do not use it.
int openImpl(const char* name, const char* path, int flags, mode_t mode) {
    if (isDevice(path)) return openDevice(flags);
    std::string storage;
    return real<int (*)(const char*, int, ...)>(name)(redirected(path, storage), flags, mode);
}

int openatImpl(const char* name, int dirfd, const char* path, int flags, mode_t mode) {
    if (isDevice(path)) return openDevice(flags);
    std::string storage;
    return real<int (*)(int, const char*, int, ...)>(name)(dirfd, redirected(path, storage), flags, mode);
}

// Reads the third argument only when O_CREAT or O_TMPFILE is set, because otherwise the caller
// passed none. O_TMPFILE includes the O_DIRECTORY bit, so the whole mask must match; a plain
// O_DIRECTORY alone does not count.
mode_t modeArgument(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openImpl("open", path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openImpl("open64", path, flags, mode);
}

// The fortified entry points take no mode. They forward to the plain real open or open64 with mode
// 0.
__attribute__((visibility("default"))) int __open_2(const char* path, int flags) { return openImpl("open", path, flags, 0); }
__attribute__((visibility("default"))) int __open64_2(const char* path, int flags) {
    return openImpl("open64", path, flags, 0);
}

__attribute__((visibility("default"))) int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openatImpl("openat", dirfd, path, flags, mode);
}

__attribute__((visibility("default"))) int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return openatImpl("openat64", dirfd, path, flags, mode);
}

// Only the CD-ROM information file and sysfs paths are treated specially. fopen of the device path
// itself goes to the real fopen.
__attribute__((visibility("default"))) FILE* fopen(const char* path, const char* mode) {
    if (isCdromInfo(path)) return cdromInfo();
    std::string storage;
    return real<FILE* (*)(const char*, const char*)>("fopen")(redirected(path, storage), mode);
}

__attribute__((visibility("default"))) FILE* fopen64(const char* path, const char* mode) {
    if (isCdromInfo(path)) return cdromInfo();
    std::string storage;
    return real<FILE* (*)(const char*, const char*)>("fopen64")(redirected(path, storage), mode);
}

// Lets tools list directories of the drive's sysfs entries, which live in the daemon's tree.
__attribute__((visibility("default"))) DIR* opendir(const char* path) {
    std::string storage;
    return real<DIR* (*)(const char*)>("opendir")(redirected(path, storage));
}

// Clears the mark before closing, so a descriptor number the kernel hands out again later is not
// mistaken for the device.
__attribute__((visibility("default"))) int close(int fd) {
    if (isOurs(fd)) tracked[fd] = false;
    return real<int (*)(int)>("close")(fd);
}

// Reads exactly one pointer-sized variadic argument, whatever the request. Integer arguments such
// as CDROM_LOCKDOOR's arrive in it.
__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (isOurs(fd)) return deviceIoctl(fd, request, arg);
    return real<int (*)(int, unsigned long, ...)>("ioctl")(fd, request, arg);
}

__attribute__((visibility("default"))) int access(const char* path, int mode) {
    // The device is reported accessible for any mode without checking anything.
    if (isDevice(path)) return 0;
    std::string storage;
    return real<int (*)(const char*, int)>("access")(redirected(path, storage), mode);
}

__attribute__((visibility("default"))) int faccessat(int dirfd, const char* path, int mode, int flags) {
    if (isDevice(path)) return 0;
    std::string storage;
    return real<int (*)(int, const char*, int, int)>("faccessat")(dirfd, redirected(path, storage), mode, flags);
}

// lstat and stat answer alike for the device path, since it is never described as a link.
#define SIMDRIVE_STAT(function, StatType)                                                        \
    __attribute__((visibility("default"))) int function(const char* path, struct StatType* out) { \
        bool handled = false;                                                                     \
        int result = fakeStat(path, out, handled);                                                \
        if (handled) return result;                                                               \
        std::string storage;                                                                      \
        return real<int (*)(const char*, struct StatType*)>(#function)(redirected(path, storage), out); \
    }

// Each pair covers the plain and the 64-bit struct, because a program may call either symbol.
SIMDRIVE_STAT(stat, stat)
SIMDRIVE_STAT(stat64, stat64)
SIMDRIVE_STAT(lstat, stat)
SIMDRIVE_STAT(lstat64, stat64)

#define SIMDRIVE_FSTAT(function, StatType)                                             \
    __attribute__((visibility("default"))) int function(int fd, struct StatType* out) { \
        bool handled = false;                                                           \
        int result = fakeFstat(fd, out, handled);                                       \
        if (handled) return result;                                                     \
        return real<int (*)(int, struct StatType*)>(#function)(fd, out);                \
    }

SIMDRIVE_FSTAT(fstat, stat)
SIMDRIVE_FSTAT(fstat64, stat64)

#define SIMDRIVE_FSTATAT(function, StatType)                                                                 \
    __attribute__((visibility("default"))) int function(int dirfd, const char* path, struct StatType* out,  \
                                                        int flags) {                                        \
        bool handled = false;                                                                               \
        int result = (flags & AT_EMPTY_PATH) && isEmptyPath(path) ? fakeFstat(dirfd, out, handled)             \
                                                               : fakeStat(path, out, handled);              \
        if (handled) return result;                                                                         \
        std::string storage;                                                                                \
        return real<int (*)(int, const char*, struct StatType*, int)>(#function)(dirfd, redirected(path, storage), \
                                                                              out, flags);                  \
    }

SIMDRIVE_FSTATAT(fstatat, stat)
SIMDRIVE_FSTATAT(fstatat64, stat64)

// The versioned entry points older binaries call.
#define SIMDRIVE_XSTAT(function, StatType)                                                        \
    __attribute__((visibility("default"))) int function(int version, const char* path, struct StatType* out) { \
        bool handled = false;                                                                      \
        int result = fakeStat(path, out, handled);                                                 \
        if (handled) return result;                                                                \
        std::string storage;                                                                       \
        return real<int (*)(int, const char*, struct StatType*)>(#function)(version, redirected(path, storage), out); \
    }

SIMDRIVE_XSTAT(__xstat, stat)
SIMDRIVE_XSTAT(__xstat64, stat64)
SIMDRIVE_XSTAT(__lxstat, stat)
SIMDRIVE_XSTAT(__lxstat64, stat64)

#define SIMDRIVE_FXSTAT(function, StatType)                                                \
    __attribute__((visibility("default"))) int function(int version, int fd, struct StatType* out) { \
        bool handled = false;                                                               \
        int result = fakeFstat(fd, out, handled);                                           \
        if (handled) return result;                                                         \
        return real<int (*)(int, int, struct StatType*)>(#function)(version, fd, out);      \
    }

SIMDRIVE_FXSTAT(__fxstat, stat)
SIMDRIVE_FXSTAT(__fxstat64, stat64)

__attribute__((visibility("default"))) int statx(int dirfd, const char* path, int flags, unsigned mask,
                                                 struct statx* out) {
    // The device is stat'ed through an empty path with AT_EMPTY_PATH on a tracked descriptor, or
    // through its exact path. A relative path resolved against dirfd is never matched.
    bool device = ((flags & AT_EMPTY_PATH) && isEmptyPath(path) && isOurs(dirfd)) || isDevice(path);
    if (!device) {
        std::string storage;
        return real<int (*)(int, const char*, int, unsigned, struct statx*)>("statx")(
            dirfd, redirected(path, storage), flags, mask, out);
    }
    // Gives the same values as describeDevice. The device number is split into major and minor
    // fields, and the minor 5 of st_dev reappears in stx_dev_minor. Size and times stay zero
    // although the mask claims the basic stats.
    std::memset(out, 0, sizeof *out);
    out->stx_mask = STATX_BASIC_STATS;
    out->stx_mode = S_IFBLK | 0660;
    out->stx_nlink = 1;
    out->stx_uid = ::getuid();
    out->stx_gid = ::getgid();
    out->stx_blksize = 2048;
    out->stx_rdev_major = kCdRomMajor;
    out->stx_rdev_minor = config().minor;
    out->stx_dev_minor = 5;
    out->stx_ino = 0x51D0 + config().minor;
    return 0;
}

}  // extern "C"
