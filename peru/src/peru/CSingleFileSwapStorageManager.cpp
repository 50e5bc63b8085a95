/*
 * Swaps data blocks out to disk. Each block made by createBlock owns a separate file. The file is
 * created with a unique random name on the first store, rewritten in full by every store, read
 * back in full by load, and unlinked when the block is destroyed. Files are opened through a small
 * descriptor wrapper that closes them on scope exit and turns open failures into the library's
 * error types.
 */
#include "peru/CSingleFileSwapStorageManager.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "peru/CEndOfStreamError.h"
#include "peru/CError.h"
#include "peru/CFileError.h"
#include "peru/CFileNotFoundError.h"
#include "peru/CInvalidArgError.h"
#include "peru/CStreamError.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru {

namespace {

constexpr int MAX_NAME_ATTEMPTS = 100;

// Converts error text built from std::string, including strerror output, into the library's String
// type as UTF-8.
String utf8(const std::string& text) {
    return stringFromUTF8(text.data(), static_cast<int>(text.size()));
}

// Creates a new, empty file "crvswap_XXXXXXXX.swp" in the folder, readable
// and writable by the user only; O_EXCL makes sure no existing file (or a
// planted link) is taken over.
std::string createUniqueSwapFile(const std::string& folder) {
    // One generator is shared by all threads and seeded once. The mutex serialises its use,
    // because a mersenne twister is not safe for concurrent calls.
    static std::mt19937 generator{std::random_device{}()};
    static std::mutex generatorMutex;
    int lastError = EEXIST;
    for (int attempt = 0; attempt < MAX_NAME_ATTEMPTS; ++attempt) {
        uint32_t number;
        {
            std::lock_guard<std::mutex> lock(generatorMutex);
            number = static_cast<uint32_t>(generator());
        }
        char name[32];
        // The random number is rendered as 8 hex digits, which fits easily in the 32-byte buffer.
        std::snprintf(name, sizeof name, "crvswap_%08X.swp", number);
        const std::string path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        lastError = errno;
        // Only a name collision is worth another attempt. Any other error ends the loop and is
        // reported.
        if (lastError != EEXIST) break;
    }
    throw CFileError(utf8(std::string("Error creating unique file name. ") + std::strerror(lastError)));
}

[[noreturn]] void throwOpenError(const std::string& path, int error) {
    // A missing file gets the not-found error type, and every other failure gets a stream error
    // with the system message.
    if (error == ENOENT) throw CFileNotFoundError(utf8("The file '" + path + "' was not found."));
    throw CStreamError(utf8("Cannot open '" + path + "': " + std::strerror(error)));
}

class CFileDescriptor {
public:
    // Owns one descriptor for its lifetime and refuses to follow a symbolic link at the final path
    // component. A failed open throws, so an existing object always holds a valid descriptor.
    CFileDescriptor(const std::string& path, int flags) : m_fd(::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW)) {
        if (m_fd < 0) throwOpenError(path, errno);
    }
    ~CFileDescriptor() { ::close(m_fd); }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

CSingleFileSwapStorageManager::CSwapStorageBlock::CSwapStorageBlock(int64_t size) : m_size(size) {}

// A block that was never stored has no file to remove.
CSingleFileSwapStorageManager::CSwapStorageBlock::~CSwapStorageBlock() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
}

void CSingleFileSwapStorageManager::CSwapStorageBlock::store(const void* data) {
    // The file is created on the first store and reused by later stores.
    if (m_path.empty()) m_path = createUniqueSwapFile(getTempFolder());
    CFileDescriptor file(m_path, O_WRONLY | O_TRUNC);
    const auto* bytes = static_cast<const uint8_t*>(data);
    int64_t done = 0;
    while (done < m_size) {
        // Loops because a write may transfer fewer bytes than asked. An interrupted write is
        // retried, and a result of zero is treated as a failure to avoid looping forever.
        const ssize_t written = ::write(file.get(), bytes + done, static_cast<size_t>(m_size - done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0)
            throw CStreamError(utf8("Cannot write '" + m_path + "': " + std::strerror(errno)));
        done += written;
    }
}

void CSingleFileSwapStorageManager::CSwapStorageBlock::load(void* data) {
    if (m_path.empty()) throw CError(u"uri was not initialized");
    CFileDescriptor file(m_path, O_RDONLY);
    auto* bytes = static_cast<uint8_t*>(data);
    int64_t done = 0;
    while (done < m_size) {
        const ssize_t got = ::read(file.get(), bytes + done, static_cast<size_t>(m_size - done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw CStreamError(utf8("Cannot read '" + m_path + "': " + std::strerror(errno)));
        // A file shorter than the block size ends in an end-of-stream error, not in a partly
        // filled buffer.
        if (got == 0) throw CEndOfStreamError();
        done += got;
    }
}

P<ISwapStorageBlock> CSingleFileSwapStorageManager::createBlock(int32_t size) {
    // A zero size is allowed, and such a block writes and reads nothing.
    if (size < 0) throw CInvalidArgError(u"createBlock", u"size", this);
    P<CSwapStorageBlock> block = createObject<CSwapStorageBlock>(__FILE__, __LINE__, size);
    return P<ISwapStorageBlock>(block.get());
}

std::string CSingleFileSwapStorageManager::getTempFolder() {
    const char* folder = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    if (!folder || !*folder) return "/tmp";
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

} // namespace peru
