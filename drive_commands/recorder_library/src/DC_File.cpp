/*
 * Buffered file access over a POSIX descriptor through one window of m_bufferSize bytes.
 * m_bufferOffset is the window's file offset, m_cursor the position inside it, and m_valid the
 * count of readable bytes in it. Write fills the window, flushes it whole with pwrite when it is
 * full and moves on to a fresh zeroed window. Read reloads the window with pread once the cursor
 * passes the valid bytes. Seek flushes, aligns the window to a multiple of its size and reloads
 * it. Free helpers report file size, time and free space capped to 32 bits.
 */
#include "drive_commands/recorder_library/DC_File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

namespace drive_commands {
namespace {

// Largest length ReadChunk accepts, and the size of its lazily allocated buffer.
constexpr int32_t kChunkSize = 65535;

// Counts Write calls on every DC_File that has a file open, zero-length ones included; WriteCount
// reads it.
std::atomic<uint64_t> g_writeCount{0};

// Caps the value at the 32-bit maximum so sizes of 4 GiB or more don't wrap.
uint32_t clamp32(uint64_t value) {
    return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

// Keeps writing after short writes and retries on EINTR; a zero-byte write or any other error
// gives false.
bool writeAll(int fd, const uint8_t* data, size_t length, int64_t offset) {
    while (length > 0) {
        const ssize_t written = ::pwrite(fd, data, length, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= static_cast<size_t>(written);
        offset += written;
    }
    return true;
}

// Reads until length bytes are in or end of file is reached, so the result may be short; it
// returns -1 only for an error other than EINTR.
ssize_t readSome(int fd, uint8_t* data, size_t length, int64_t offset) {
    size_t total = 0;
    while (total < length) {
        const ssize_t got = ::pread(fd, data + total, length - total, offset + static_cast<int64_t>(total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(total);
}

}  // namespace

// The qualified call runs this class's Close, not an override.
DC_File::~DC_File() {
    DC_File::Close();
}

// Any previous file is closed first. Create truncates an existing file, and mode 0644 applies only
// when the file is created. Path parts come from the absolute path, e.g. "data/a.txt" under /w
// gives directory "/w/data/", name "a" and extension ".txt".
bool DC_File::Open(const std::string& path, OpenMode mode, size_t bufferSize) {
    Close();
    if (path.empty() || bufferSize == 0)
        return false;
    int flags = O_CLOEXEC;
    switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    case OpenMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    m_fd = ::open(path.c_str(), flags, 0644);
    if (m_fd < 0)
        return false;
    m_buffer = std::make_unique<uint8_t[]>(bufferSize);
    m_bufferSize = bufferSize;
    m_bufferOffset = 0;
    m_cursor = 0;
    m_valid = 0;
    m_dirty = false;
    const std::filesystem::path full = std::filesystem::absolute(path);
    m_path.fullPath = full.string();
    m_path.directory = full.parent_path().string() + "/";
    m_path.name = full.stem().string();
    m_path.extension = full.extension().string();
    return true;
}

// Reads errno when called, so it must follow the failing call directly. The text lives in a
// per-thread buffer that the next call on that thread overwrites.
const char* DC_File::GetErrorText() {
    thread_local char text[512];
    const int error = errno;
    std::snprintf(text, sizeof text, "%s", std::strerror(error));
    return text;
}

// Writes all m_bufferSize bytes of the window, including zeroed bytes past the data. m_dirty stays
// set if the write fails.
bool DC_File::flush() {
    if (!m_dirty)
        return true;
    if (!writeAll(m_fd, m_buffer.get(), m_bufferSize, m_bufferOffset))
        return false;
    m_dirty = false;
    return true;
}

void DC_File::Close() {
    if (m_fd >= 0) {
        // Only the padding that this flush writes past the data is cut off
        // again; a file that was only read keeps its length.
        struct stat before {};
        const bool known = ::fstat(m_fd, &before) == 0;
        const bool flushed = m_dirty;
        // If flushing or trimming fails, Close returns early and leaves the descriptor open.
        if (!flush())
            return;
        if (flushed && known) {
            // E.g. an old size of 100 and a write position of 4096+10 trims the file to 4106.
            const int64_t end = std::max<int64_t>(before.st_size, m_bufferOffset + static_cast<int64_t>(m_cursor));
            if (::ftruncate(m_fd, end) != 0)
                return;
        }
        ::close(m_fd);
    }
    m_fd = -1;
    m_buffer.reset();
    m_bufferSize = 0;
    m_bufferOffset = 0;
    m_cursor = 0;
    m_valid = 0;
}

bool DC_File::SeekToStart() {
    return Seek(0, 0);
}

bool DC_File::SeekToEnd() {
    return Seek(0, 2);
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end. With a 4096-byte
// window, offset 5000 gives window 4096 and cursor 904. Bytes past end of file read as zero
// because the window is cleared before loading.
bool DC_File::Seek(int64_t offset, int32_t origin) {
    if (m_fd < 0 || !flush())
        return false;
    if (origin == 1)
        offset += Tell();
    else if (origin == 2) {
        struct stat status {};
        if (::fstat(m_fd, &status) != 0)
            return false;
        offset += status.st_size;
    }
    if (offset < 0)
        return false;
    const auto remainder = static_cast<size_t>(offset % static_cast<int64_t>(m_bufferSize));
    m_bufferOffset = offset - static_cast<int64_t>(remainder);
    std::memset(m_buffer.get(), 0, m_bufferSize);
    const ssize_t got = readSome(m_fd, m_buffer.get(), m_bufferSize, m_bufferOffset);
    if (got < 0)
        return false;
    m_valid = static_cast<size_t>(got);
    m_cursor = remainder;
    return true;
}

int64_t DC_File::Tell() {
    return m_fd < 0 ? -1 : m_bufferOffset + static_cast<int64_t>(m_cursor);
}

// Copies in pieces that end at the window boundary. Each full window is flushed, and the next one
// starts zeroed. Setting m_valid to the cursor makes a following Read flush and reload from the
// current position.
bool DC_File::Write(const void* data, int64_t length) {
    if (m_fd < 0)
        return false;
    ++g_writeCount;
    const auto* bytes = static_cast<const uint8_t*>(data);
    bool result = true;
    while (length > 0) {
        const size_t chunk = std::min<size_t>(m_bufferSize - m_cursor, static_cast<size_t>(length));
        std::memcpy(m_buffer.get() + m_cursor, bytes, chunk);
        m_cursor += chunk;
        bytes += chunk;
        length -= static_cast<int64_t>(chunk);
        m_dirty = true;
        if (m_cursor == m_bufferSize) {
            result = flush();
            if (!result)
                return false;
            m_bufferOffset += static_cast<int64_t>(m_bufferSize);
            m_cursor = 0;
            std::memset(m_buffer.get(), 0, m_bufferSize);
        }
    }
    m_valid = m_cursor;
    return result;
}

// When the cursor reaches the valid bytes, the window is flushed and moved on by the cursor, so it
// then starts at the current position rather than at a window boundary. Each copy is bounded by
// the window size, not by m_valid, so bytes beyond end of file come back as zeros.
bool DC_File::Read(void* buffer, int64_t length) {
    if (m_fd < 0)
        return false;
    auto* out = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        if (m_cursor >= m_valid) {
            if (!flush())
                return false;
            m_bufferOffset += static_cast<int64_t>(m_cursor);
            std::memset(m_buffer.get(), 0, m_bufferSize);
            m_cursor = 0;
            const ssize_t got = readSome(m_fd, m_buffer.get(), m_bufferSize, m_bufferOffset);
            if (got < 0)
                return false;
            m_valid = static_cast<size_t>(got);
        }
        const size_t chunk = std::min<size_t>(m_bufferSize - m_cursor, static_cast<size_t>(length));
        std::memcpy(out, m_buffer.get() + m_cursor, chunk);
        m_cursor += chunk;
        out += chunk;
        length -= static_cast<int64_t>(chunk);
    }
    return true;
}

bool DC_File::IsOpen() {
    return m_fd >= 0;
}

// Closes without flushing, so buffered writes are dropped, then unlinks the file by its absolute
// path.
bool DC_File::Remove() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        m_dirty = false;
    }
    return !m_path.fullPath.empty() && ::unlink(m_path.fullPath.c_str()) == 0;
}

const char* DC_File::GetName() {
    return m_path.fullPath.c_str();
}

// Asks the file system by path, so buffered bytes not yet flushed are not counted; gives 0 when
// the file is missing.
uint32_t DC_File::GetSize() {
    FileInfo info;
    return GetFileInfo(m_path.fullPath, info) ? info.size : 0;
}

// Before any file has been opened, the volume of the current directory is measured.
uint32_t DC_File::GetFreeSpace() {
    return GetFreeBytes(m_path.fullPath.empty() ? std::string(".") : m_path.fullPath);
}

// Returns the shared chunk buffer, which the next ReadChunk overwrites. Gives null for a length
// outside 0 to 65535, when memory runs out, or when Read fails.
uint8_t* DC_File::ReadChunk(int32_t length) {
    if (length < 0 || length > kChunkSize)
        return nullptr;
    if (!m_chunk) {
        m_chunk.reset(new (std::nothrow) uint8_t[kChunkSize]);
        if (!m_chunk) {
            std::fputs("\n*** out of memory ***\n", stdout);
            return nullptr;
        }
    }
    return Read(m_chunk.get(), length) ? m_chunk.get() : nullptr;
}

uint64_t DC_File::WriteCount() {
    return g_writeCount;
}

// Directories report size 0, a name beginning with a dot counts as hidden, and archive is always
// false.
bool GetFileInfo(const std::string& path, FileInfo& info) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return false;
    info.isDirectory = S_ISDIR(status.st_mode);
    info.size = info.isDirectory ? 0 : clamp32(static_cast<uint64_t>(status.st_size));
    info.time = TimeValue(status.st_mtime);
    info.hidden = std::filesystem::path(path).filename().string().rfind('.', 0) == 0;
    info.archive = false;
    return true;
}

// Walks up from the path to the nearest existing directory, so a file or a path not yet created
// measures its containing volume. The bytes free to unprivileged users are capped at 32 bits.
uint32_t GetFreeBytes(const std::string& path) {
    std::filesystem::path folder = std::filesystem::absolute(path);
    std::error_code error;
    while (!std::filesystem::is_directory(folder, error) && folder.has_parent_path() && folder != folder.parent_path())
        folder = folder.parent_path();
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) != 0)
        return 0;
    return clamp32(static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize);
}

}  // namespace drive_commands
