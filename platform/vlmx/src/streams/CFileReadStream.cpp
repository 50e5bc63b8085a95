#include "streams/CFileReadStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace vlmx::engine {

CFileReadStream* CFileReadStream::open(const std::string& path, IMessageSink* context) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    ::close(fd);
    return new (std::nothrow) CFileReadStream(path, info, context);
}

CFileReadStream::CFileReadStream(std::string path, const struct stat& identity, IMessageSink* context)
    : CReadStreamBase(identity.st_size, context), m_path(std::move(path)), m_identity(identity) {}

CFileReadStream::~CFileReadStream() {
    closeFile();
}

bool CFileReadStream::openFile() {
    if (m_fd >= 0)
        return true;
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_dev != m_identity.st_dev || info.st_ino != m_identity.st_ino ||
        info.st_size != m_identity.st_size || info.st_mtim.tv_sec != m_identity.st_mtim.tv_sec ||
        info.st_mtim.tv_nsec != m_identity.st_mtim.tv_nsec) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CFileReadStream::closeFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

uint32_t CFileReadStream::fetch(void* buffer, uint32_t n) {
    if (!openFile())
        return 0;
    ssize_t got;
    do {
        got = ::pread(m_fd, buffer, n, position());
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        closeFile();
        return 0;
    }
    if (got == static_cast<ssize_t>(remaining()))
        closeFile();
    return static_cast<uint32_t>(got);
}

}  // namespace vlmx::engine
