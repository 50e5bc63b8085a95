/*
 * Carries out local file operations with POSIX calls and reports Win32 codes mapped from errno. A
 * copy writes to a temporary name beside the target and is renamed into place only once complete,
 * so a failed copy leaves the target untouched. moveItem tries the rename function, which tests
 * can swap; on EXDEV it falls back to moveAcross, which copies with copyFile, copyLink or
 * copyTreeInto and then removes the source. moveReplacing parks the old target in a temporary
 * folder until the move succeeds. Trees are removed through folder descriptors opened with
 * O_NOFOLLOW. tryExclusiveAccess tests for other open files with a write lease, or failing that an
 * OFD lock query.
 */
#include "localFileOperations.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <win32/winerror.h>

#include "peru/ICopyFileProgessListener.h"
#include "peru/win32/win32Errors.h"
#include "win32ErrorText.h"

namespace peru::win32::localfs {

namespace {

// 1 MiB per copy_file_range or read call; the progress listener is called once per block.
constexpr size_t COPY_BLOCK = 1 << 20;

// Atomic, so a test can swap the function while moveItem loads it; null means renameNoReplace.
std::atomic<RenameFunction> g_renameFunction{nullptr};

// Must run right after the failing call, before anything else can overwrite errno.
uint32_t lastError() {
    return win32ErrorFromErrno(errno);
}

// Folder URIs give paths with a final "/", which would make rename work
// inside the folder instead of beside it.
std::string withoutFinalSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // size > 1 keeps the root: "///" becomes "/", and "a/b//" becomes "a/b".
    return path;
}

// Examples: "a/b/" gives "a", "b" gives ".", and "/b" gives "/".
std::string folderOf(const std::string& fullPath) {
    const std::string path = withoutFinalSlash(fullPath);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Owns one descriptor and closes it on destruction; a negative value means there is none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports a failure of the close itself (delayed write errors).
    bool close() {
        const int fd = m_fd;
        // Cleared before the close, so the destructor never closes the number a second time, even
        // when close fails.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// A new file (mode 0600, O_EXCL) beside the target, so the final rename stays
// in one folder and one file system.
int createTempBeside(const std::string& target, std::string& tempPath) {
    // mkostemp rewrites the X's in place, so the pattern then holds the name actually created.
    std::string pattern = folderOf(target) + "/.peru-copy-XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    // tempPath is set only on success, so a caller unlinks only a file this call made.
    if (fd >= 0) tempPath = pattern;
    return fd;
}

bool writeAll(int fd, const char* data, size_t size) {
    // Loops over short writes and retries on EINTR; any other error returns false with errno set.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Both descriptors are used at their current offsets, so after a switch to read/write the copy
// carries on where copy_file_range stopped. It ends with ERROR_SUCCESS at end of input; done
// counts the bytes copied and total comes from the source's fstat.
uint32_t copyBytes(int in, int out, int64_t total, ICopyFileProgessListener* listener) {
    bool useCopyRange = true;
    std::vector<char> buffer;
    int64_t done = 0;
    for (;;) {
        ssize_t count;
        if (useCopyRange) {
            count = ::copy_file_range(in, nullptr, out, nullptr, COPY_BLOCK, 0);
            // These errors mean copy_file_range cannot serve this pair of files; the same block is
            // retried with read and write.
            if (count < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                useCopyRange = false;
                continue;
            }
        } else {
            if (buffer.empty()) buffer.resize(COPY_BLOCK);
            count = ::read(in, buffer.data(), buffer.size());
            // On a failed write, errno comes from write and the copy stops at once.
            if (count > 0 && !writeAll(out, buffer.data(), static_cast<size_t>(count))) return lastError();
        }
        // Shared by both paths: EINTR repeats the step, and any other error ends the copy.
        if (count < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        if (count == 0) return ERROR_SUCCESS;
        done += count;
        // A listener answer of false stops with ERROR_REQUEST_ABORTED; copyFile then removes the
        // temporary file.
        if (listener && !listener->onProgress(done, total)) return ERROR_REQUEST_ABORTED;
    }
}

// Mode bits and times of the source on a copy; set-id bits are not carried.
void copyAttributes(int fd, const struct stat& source) {
    ::fchmod(fd, source.st_mode & 0777);
    // Access and modification time; failures of fchmod and futimens are ignored.
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    ::futimens(fd, times);
}

uint32_t copyLink(const std::string& source, const std::string& target) {
    // readlink neither ends the text with a NUL nor reports a cut, so the buffer doubles until it
    // leaves room for the terminator.
    std::vector<char> text(256);
    for (;;) {
        const ssize_t length = ::readlink(source.c_str(), text.data(), text.size());
        if (length < 0) return lastError();
        if (static_cast<size_t>(length) < text.size()) {
            text[static_cast<size_t>(length)] = '\0';
            break;
        }
        text.resize(text.size() * 2);
    }
    // symlink fails on an existing target name, which the callers map to an "exists" code.
    return ::symlink(text.data(), target.c_str()) == 0 ? ERROR_SUCCESS : lastError();
}

// Fills the existing folder target, stopping at the first failing entry. The folder's mode and
// times are applied last, so a read-only source mode cannot block the copy and the entries written
// do not change the copied times.
uint32_t copyTreeInto(const std::string& source, const std::string& target) {
    struct stat folderInfo {};
    if (::stat(source.c_str(), &folderInfo) != 0) return lastError();
    DIR* folder = ::opendir(source.c_str());
    if (!folder) return lastError();
    uint32_t result = ERROR_SUCCESS;
    while (result == ERROR_SUCCESS) {
        // Reset so that a null readdir can tell the end of the folder from an error.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry) {
            if (errno != 0) result = lastError();
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string from = source + "/" + name;
        const std::string to = target + "/" + name;
        struct stat info {};
        // lstat, so a symbolic link is copied as a link and never followed.
        if (::lstat(from.c_str(), &info) != 0) {
            result = lastError();
        } else if (S_ISDIR(info.st_mode)) {
            // A new folder is created 0700; the recursive call gives it the source's mode at its
            // end.
            result = ::mkdir(to.c_str(), 0700) == 0 ? copyTreeInto(from, to) : lastError();
        } else if (S_ISREG(info.st_mode)) {
            result = copyFile(from, to, false, nullptr);
        } else if (S_ISLNK(info.st_mode)) {
            result = copyLink(from, to);
        } else if (S_ISFIFO(info.st_mode)) {
            result = ::mkfifo(to.c_str(), info.st_mode & 0777) == 0 ? ERROR_SUCCESS : lastError();
        } else {
            // Sockets and device files stop the whole copy.
            result = ERROR_NOT_SUPPORTED;
        }
    }
    ::closedir(folder);
    // A partial copy is left in place; copyTree and moveAcross remove it.
    if (result != ERROR_SUCCESS) return result;
    ::chmod(target.c_str(), folderInfo.st_mode & 0777);
    const struct timespec times[2] = {folderInfo.st_atim, folderInfo.st_mtim};
    ::utimensat(AT_FDCWD, target.c_str(), times, 0);
    return ERROR_SUCCESS;
}

// Returns 0, or -1 with errno set. unlink is tried first; EISDIR or EPERM means a folder, which is
// opened with O_NOFOLLOW and emptied through its own descriptor. The folder is removed only when
// every child went.
int removeTreeAt(int parentFd, const char* name) {
    if (::unlinkat(parentFd, name, 0) == 0) return 0;
    if (errno != EISDIR && errno != EPERM) return -1;
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return -1;
    }
    int result = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string child = entry->d_name;
        if (child == "." || child == "..") continue;
        // A failed child does not stop the others; the failure is only recorded.
        if (removeTreeAt(::dirfd(folder), child.c_str()) != 0) result = -1;
    }
    ::closedir(folder);
    if (result != 0) return -1;
    return ::unlinkat(parentFd, name, AT_REMOVEDIR);
}

// A move across file systems: copy beside the target, rename it into place,
// then remove the source. Any failure removes the copy and keeps the source.
uint32_t moveAcross(const std::string& source, const std::string& target) {
    struct stat info {};
    if (::lstat(source.c_str(), &info) != 0) return lastError();
    // Checked first, so every kind of source reports an existing target as ERROR_ALREADY_EXISTS.
    if (existsAnyKind(target)) return ERROR_ALREADY_EXISTS;
    if (S_ISREG(info.st_mode)) {
        const uint32_t result = copyFile(source, target, false, nullptr);
        if (result == ERROR_FILE_EXISTS) return ERROR_ALREADY_EXISTS;
        if (result != ERROR_SUCCESS) return result;
        // If the source cannot be removed, the copy is removed instead, so only the source
        // remains.
        if (::unlink(source.c_str()) == 0) return ERROR_SUCCESS;
        const uint32_t error = lastError();
        ::unlink(target.c_str());
        return error;
    }
    if (S_ISLNK(info.st_mode)) {
        const uint32_t result = copyLink(source, target);
        if (result != ERROR_SUCCESS) return result == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : result;
        if (::unlink(source.c_str()) == 0) return ERROR_SUCCESS;
        const uint32_t error = lastError();
        ::unlink(target.c_str());
        return error;
    }
    // FIFOs and device files are not moved across file systems.
    if (!S_ISDIR(info.st_mode)) return ERROR_NOT_SUPPORTED;
    // The temporary folder sits beside the target, so the final rename stays on the target's file
    // system; mkdtemp creates it 0700.
    std::string temp = folderOf(target) + "/.peru-move-XXXXXX";
    if (!::mkdtemp(temp.data())) return lastError();
    uint32_t result = copyTreeInto(source, temp);
    // No-replace, so a target that appeared during the copy is not overwritten.
    if (result == ERROR_SUCCESS && renameNoReplace(temp.c_str(), target.c_str()) != 0) result = lastError();
    if (result != ERROR_SUCCESS) {
        deleteTree(temp);
        return result;
    }
    // The copy is complete in its place; a source that cannot be removed
    // entirely is left as it is rather than losing the copy.
    deleteTree(source);
    return ERROR_SUCCESS;
}

} // namespace

// Returns 0, or -1 with errno set. EINVAL from renameat2 is taken to mean the flag is not
// supported here.
int renameNoReplace(const char* source, const char* target) {
    if (::renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL) return -1;
    // File systems without the flag: link fails on an existing name, which
    // keeps the test and the move one step for files.
    struct stat info {};
    if (::lstat(source, &info) != 0) return -1;
    if (!S_ISDIR(info.st_mode)) {
        // A hard link fails atomically on an existing name; the source name is then dropped, so
        // nothing is copied.
        if (::link(source, target) == 0) {
            if (::unlink(source) == 0) return 0;
            const int error = errno;
            ::unlink(target);
            errno = error;
            return -1;
        }
        // Other link failures fall through to the check-then-rename below, which is also the only
        // path for folders.
        if (errno == EEXIST) return -1;
    }
    // A separate check and rename, so a target created between the two steps can still be
    // replaced.
    if (::lstat(target, &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(source, target);
}

void setRenameFunction(RenameFunction function) {
    g_renameFunction.store(function);
}

// Trailing slashes are dropped so a folder is renamed itself and not into itself. A swapped rename
// function must set errno on failure, since only EXDEV leads to the copying fallback.
uint32_t moveItem(const std::string& sourcePath, const std::string& targetPath) {
    const std::string source = withoutFinalSlash(sourcePath);
    const std::string target = withoutFinalSlash(targetPath);
    RenameFunction rename = g_renameFunction.load();
    if (!rename) rename = &renameNoReplace;
    if (rename(source.c_str(), target.c_str()) == 0) return ERROR_SUCCESS;
    if (errno != EXDEV) return lastError();
    return moveAcross(source, target);
}

uint32_t moveReplacing(const std::string& sourcePath, const std::string& targetPath, bool targetIsFolder) {
    const std::string source = withoutFinalSlash(sourcePath);
    const std::string target = withoutFinalSlash(targetPath);
    const uint32_t first = moveItem(source, target);
    // Only an "exists" result goes on; every other result, success included, is returned as it is.
    if (first != ERROR_ALREADY_EXISTS && first != ERROR_FILE_EXISTS) return first;
    // isFolder follows links. When the kinds differ, the first move's "exists" code is returned.
    if (isFolder(target) != targetIsFolder) return first;
    std::string aside = folderOf(target) + "/.peru-old-XXXXXX";
    // The parking folder sits beside the target, so renaming the target into it stays on one file
    // system.
    if (!::mkdtemp(aside.data())) return lastError();
    const std::string old = aside + "/old";
    // A plain rename is enough, since "old" cannot exist in the folder just created.
    if (::rename(target.c_str(), old.c_str()) != 0) {
        const uint32_t error = lastError();
        ::rmdir(aside.c_str());
        return error;
    }
    const uint32_t result = moveItem(source, target);
    // On failure the old target goes back to its name and the parking folder is removed; the
    // result of that restore is not checked.
    if (result != ERROR_SUCCESS) {
        ::rename(old.c_str(), target.c_str());
        ::rmdir(aside.c_str());
        return result;
    }
    // Removes the parking folder together with the old target inside it, whether that was a file
    // or a folder.
    deleteTree(aside);
    return ERROR_SUCCESS;
}

uint32_t copyFile(const std::string& source, const std::string& target, bool overwrite,
                  ICopyFileProgessListener* listener) {
    // The source is opened first and checked with fstat on the same descriptor, so the check and
    // the read concern one file.
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (in.get() < 0) return lastError();
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) return lastError();
    // Folders, FIFOs and other non-regular sources give ERROR_ACCESS_DENIED.
    if (!S_ISREG(info.st_mode)) return ERROR_ACCESS_DENIED;
    // Only an early answer; the no-replace rename below still guards against a target that appears
    // during the copy.
    if (!overwrite && existsAnyKind(target)) return ERROR_FILE_EXISTS;

    std::string temp;
    FileDescriptor out(createTempBeside(target, temp));
    if (out.get() < 0) return lastError();
    uint32_t result = copyBytes(in.get(), out.get(), static_cast<int64_t>(info.st_size), listener);
    if (result == ERROR_SUCCESS) {
        copyAttributes(out.get(), info);
        // fsync before the rename, so the data is on disk before the target name points at it.
        if (::fsync(out.get()) != 0) result = lastError();
    }
    // A failed close is reported only when nothing failed earlier.
    if (!out.close() && result == ERROR_SUCCESS) result = lastError();
    if (result == ERROR_SUCCESS) {
        const int renamed = overwrite ? ::rename(temp.c_str(), target.c_str())
                                      : renameNoReplace(temp.c_str(), target.c_str());
        // EEXIST becomes ERROR_FILE_EXISTS, which moveAcross turns into ERROR_ALREADY_EXISTS.
        if (renamed != 0) result = errno == EEXIST ? ERROR_FILE_EXISTS : lastError();
    }
    // Any failure removes the temporary file; the target is never touched.
    if (result != ERROR_SUCCESS) ::unlink(temp.c_str());
    return result;
}

uint32_t copyTree(const std::string& source, const std::string& targetPath) {
    const std::string target = withoutFinalSlash(targetPath);
    // The target must not exist yet; mkdir fails otherwise.
    if (::mkdir(target.c_str(), 0700) != 0) return lastError();
    const uint32_t result = copyTreeInto(source, target);
    // Removes the partial copy, including the folder made above.
    if (result != ERROR_SUCCESS) deleteTree(target);
    return result;
}

bool deleteFile(const std::string& path) {
    struct stat info {};
    // lstat, so a link to a folder is removed as a link while a real folder is refused.
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

bool deleteTree(const std::string& folderPath) {
    const std::string path = withoutFinalSlash(folderPath);
    struct stat info {};
    // A symbolic link to a folder is refused here, since lstat sees the link itself.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    return removeTreeAt(AT_FDCWD, path.c_str()) == 0;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool existsAnyKind(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// When the file need not exist, O_EXCL tells whether this call created it, so that only such a
// file is removed at the end.
bool tryExclusiveAccess(const std::string& path, bool mustExist) {
    bool created = false;
    int fd = -1;
    if (mustExist) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } else {
        fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            created = true;
        } else if (errno == EEXIST) {
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        }
    }
    if (fd < 0) return false;
    FileDescriptor file(fd);
    struct stat info {};
    // A non-regular file, or a failed fstat, gives false.
    bool alone = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (alone) {
        // A write lease is granted only while no other open file refers to
        // the file, which is the test itself.
        if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
        } else if (errno == EAGAIN || errno == EBUSY) {
            alone = false;
        } else {
            // No leases here (file system or rights): the share locks of our
            // own disk streams still tell.
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            // Without leases, only a conflicting lock held through another open file description
            // shows; F_UNLCK means no such lock was found.
            alone = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_UNLCK;
        }
    }
    // Closed before the unlink, so the file is not still held open by this call when it is
    // removed.
    file.close();
    if (created) ::unlink(path.c_str());
    return alone;
}

} // namespace peru::win32::localfs
