/*
 * Reads and writes what Windows callers expect to know of a Linux file: the attribute word, three
 * times in microseconds since 1900, the size and the name. readDiskEntry fills one record from
 * statx, taking the hidden bit from FAT attributes or a leading dot. writeFileAttributes changes
 * the mode bits and the FAT hidden bit, then rereads the record to report what took effect.
 * requiredDiskPath turns a URI into the system's path for these writers, and matchesWildcard tests
 * names against Windows patterns.
 */
#include "diskEntries.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "peru/CFileNotFoundError.h"
#include "peru/CURIFormatError.h"
#include "peru/win32/win32Errors.h"
#include "localPaths.h"
#include "pathText.h"

namespace peru::win32 {

namespace {

// The 70 years from 1900 to 1970 hold 17 leap days, giving 25567 days of 86400 seconds each.
constexpr int64_t UNIX_EPOCH_SECONDS_SINCE_1900 = 2208988800LL;
constexpr mode_t WRITE_BITS = S_IWUSR | S_IWGRP | S_IWOTH;

// FAT keeps a real hidden attribute; elsewhere a leading dot hides a file.
bool fatAttributes(int fd, uint32_t& fatBits) {
    __u32 bits = 0;
    // The ioctl fails on any volume that is not FAT; the function then reports false and leaves
    // fatBits untouched.
    if (::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &bits) != 0) return false;
    fatBits = bits;
    return true;
}

uint32_t attributeWord(const struct statx& info, const std::string& name, bool fatHidden) {
    uint32_t word = 0;
    if (S_ISDIR(info.stx_mode)) word |= DISK_ATTRIBUTE_DIRECTORY;
    if ((info.stx_mode & WRITE_BITS) == 0) word |= DISK_ATTRIBUTE_READONLY;
    // A one-character name cannot hide a file, so "." stays visible, and ".." is excluded by name.
    if (fatHidden || (name.size() > 1 && name[0] == '.' && name != "..")) word |= DISK_ATTRIBUTE_HIDDEN;
    // With no bit set the word is DISK_ATTRIBUTE_NORMAL rather than 0. A plain writable file gives
    // 0x80, and a read-only folder gives 0x11.
    return word == 0 ? DISK_ATTRIBUTE_NORMAL : word;
}

bool isFatHidden(const std::string& path) {
    // These open flags keep the call from waiting or taking a controlling terminal. A file that
    // cannot be opened counts as not hidden.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    uint32_t bits = 0;
    const bool hidden = fatAttributes(fd, bits) && (bits & ATTR_HIDDEN) != 0;
    ::close(fd);
    return hidden;
}

} // namespace

int64_t microsSince1900(int64_t seconds, uint32_t nanoseconds) {
    // For 0 seconds and 1500 nanoseconds this gives 2208988800000000 + 1; any part below one
    // microsecond is dropped.
    return (seconds + UNIX_EPOCH_SECONDS_SINCE_1900) * 1000000 + nanoseconds / 1000;
}

int readDiskEntry(const std::string& path, const std::string& name, DiskEntryRecord& record) {
    struct statx info {};
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    if (::statx(AT_FDCWD, path.c_str(), 0, mask, &info) != 0) {
        // When the first statx fails with ENOENT, the path is read again without following a final
        // link, so a link whose target is missing still gets a record. Any other failure, or a
        // failing second read, returns errno.
        if (errno != ENOENT || ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, mask, &info) != 0) {
            return errno;
        }
    }
    const bool regularOrFolder = S_ISREG(info.stx_mode) || S_ISDIR(info.stx_mode);
    // Only regular files and folders are opened for the FAT check, so devices and pipes are never
    // opened here.
    record.attributes = attributeWord(info, name, regularOrFolder && isFatHidden(path));
    // Folders always report size 0, whatever the file system holds.
    record.size = S_ISDIR(info.stx_mode) ? 0 : static_cast<int64_t>(info.stx_size);
    record.lastAccessMicros = microsSince1900(info.stx_atime.tv_sec, info.stx_atime.tv_nsec);
    record.modifiedMicros = microsSince1900(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    // Not every file system records a creation time; the last write stands in.
    record.createdMicros = (info.stx_mask & STATX_BTIME)
                               ? microsSince1900(info.stx_btime.tv_sec, info.stx_btime.tv_nsec)
                               : record.modifiedMicros;
    record.name = fromUtf8(name);
    return 0;
}

uint32_t fileObjectAttributes(uint32_t diskAttributes) {
    uint32_t bits = 0;
    // The file-object bits reverse the disk order: hidden becomes 1 and read-only becomes 2. A
    // hidden read-only folder, 0x13, therefore gives 3.
    if (diskAttributes & DISK_ATTRIBUTE_HIDDEN) bits |= 1;
    if (diskAttributes & DISK_ATTRIBUTE_READONLY) bits |= 2;
    return bits;
}

std::string requiredDiskPath(const P<IURI>& uri) {
    // The NUL check comes first, so a path holding a NUL raises CURIFormatError rather than
    // CFileNotFoundError.
    if (hasNulInPath(uri.get())) throw CURIFormatError(uri->clone());
    std::string path = uri ? localPathOf(uri.get()) : std::string();
    if (path.empty()) throw CFileNotFoundError(uri ? uri->clone() : P<IURI>());
    return path;
}

uint32_t writeFileAttributes(const P<IURI>& uri, uint32_t attributes) {
    const std::string path = requiredDiskPath(uri);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throwErrnoError(errno, String(), uri.get());
    const bool readOnly = (attributes & 2) != 0;
    // Setting read-only clears the write bits of owner, group and others. Clearing it adds back
    // only the owner's write bit. chmod runs only when the permission bits actually change.
    const mode_t mode = readOnly ? (info.st_mode & ~WRITE_BITS) : (info.st_mode | S_IWUSR);
    if ((mode & 07777) != (info.st_mode & 07777) && ::chmod(path.c_str(), mode & 07777) != 0) {
        throwErrnoError(errno, String(), uri.get());
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        uint32_t fatBits = 0;
        // Hidden is written only where the FAT ioctl works. A failure to open the file or to set
        // the bits is ignored, and the reread below shows what took effect.
        if (fatAttributes(fd, fatBits)) {
            fatBits = (attributes & 1) ? (fatBits | ATTR_HIDDEN) : (fatBits & ~ATTR_HIDDEN);
            __u32 value = fatBits;
            ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &value);
        }
        ::close(fd);
    }
    DiskEntryRecord record;
    // The search starts before the last character, so a trailing slash is skipped. For /mnt/a/ it
    // finds the slash before a, and the loop below trims a/ to a.
    const size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const int error = readDiskEntry(path, name, record);
    if (error != 0) throwErrnoError(error, String(), uri.get());
    return record.attributes;
}

void writeFileCreatedTime(const P<IURI>& uri, int64_t) {
    const std::string path = requiredDiskPath(uri);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throwErrnoError(errno, String(), uri.get());
}

namespace {

char16_t foldCase(char16_t unit) {
    if (unit >= u'A' && unit <= u'Z') return static_cast<char16_t>(unit + 32);
    return unit;
}

bool matchFrom(const std::u16string& pattern, size_t p, const std::u16string& name, size_t n) {
    while (p < pattern.size()) {
        const char16_t unit = pattern[p];
        if (unit == u'*') {
            while (p < pattern.size() && pattern[p] == u'*') ++p;
            if (p == pattern.size()) return true;
            for (size_t start = n; start <= name.size(); ++start) {
                if (matchFrom(pattern, p, name, start)) return true;
            }
            return false;
        }
        if (n == name.size()) return false;
        // ASCII letters fold directly. Other units are compared after String lowercases each unit
        // on its own, and "?" matches exactly one code unit.
        if (unit != u'?' && foldCase(unit) != foldCase(name[n])) {
            const std::u16string a = toWide(fromWide(std::u16string(1, unit))->toLowerCase());
            const std::u16string b = toWide(fromWide(std::u16string(1, name[n]))->toLowerCase());
            if (a != b) return false;
        }
        ++p;
        ++n;
    }
    return n == name.size();
}

} // namespace

bool matchesWildcard(const String& pattern, const String& name) {
    const std::u16string wildcard = toWide(pattern);
    // "*.*" also matches names without a dot.
    if (wildcard.empty() || wildcard == u"*" || wildcard == u"*.*") return true;
    return matchFrom(wildcard, 0, toWide(name), 0);
}

} // namespace peru::win32
