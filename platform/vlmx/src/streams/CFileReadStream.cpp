#include "streams/CFileReadStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace vlmx::engine {
namespace {

int64_t nanosecondsOf(const timespec& time) { return int64_t{time.tv_sec} * 1000000000 + time.tv_nsec; }

}  // namespace

CFileReadStream::SIdentity CFileReadStream::SIdentity::of(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, nanosecondsOf(info.st_mtim), nanosecondsOf(info.st_ctim)};
}

bool CFileReadStream::SIdentity::matches(const struct stat& info) const {
    return info.st_dev == device && info.st_ino == inode && info.st_size == size &&
           nanosecondsOf(info.st_mtim) == modifiedNs && nanosecondsOf(info.st_ctim) == changedNs;
}

CFileReadStream* CFileReadStream::open(const std::string& path, IMessageSink* context) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    // Readable for this process, as opening it would find.
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0)
        return nullptr;
    return new (SPathRoom{path.size() + 1}) CFileReadStream(SIdentity::of(info), path, context);
}

void* CFileReadStream::operator new(size_t size, SPathRoom room) noexcept {
    return ::operator new(size + room.bytes, std::nothrow);
}

void CFileReadStream::operator delete(void* object, SPathRoom) { ::operator delete(object); }

CFileReadStream::CFileReadStream(const SIdentity& identity, const std::string& path, IMessageSink* context)
    : CReadStreamBase(identity.size, context), m_identity(identity) {
    std::memcpy(reinterpret_cast<char*>(this + 1), path.c_str(), path.size() + 1);
}

CFileReadStream::~CFileReadStream() {
    closeFile();
}

bool CFileReadStream::unchanged() const {
    struct stat info {};
    return ::fstat(m_fd, &info) == 0 && m_identity.matches(info);
}

void CFileReadStream::closeFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

uint32_t CFileReadStream::fetch(void* buffer, uint32_t n) {
    if (m_fd < 0)
        m_fd = ::open(path(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return 0;
    ssize_t got;
    do {
        got = ::pread(m_fd, buffer, n, position());
    } while (got < 0 && errno == EINTR);
    // What was read counts only from the file as it was added, unchanged
    // since the opening or the previous read and up to the end of this one;
    // bytes of a file that changed are not believed.
    if (got <= 0 || !unchanged()) {
        closeFile();
        return 0;
    }
    if (got == static_cast<ssize_t>(remaining()))
        closeFile();
    return static_cast<uint32_t>(got);
}

}  // namespace vlmx::engine
