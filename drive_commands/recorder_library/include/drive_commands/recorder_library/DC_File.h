#pragma once
// The root of the device classes: a file read and written through one memory
// buffer, with the parts of its path. The device classes keep its operations
// (read, write, seek, size, name, error text) so that a drive, a track of a
// CD and an image file are handled alike; they replace what a drive does
// differently.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "drive_commands/recorder_library/TimeValue.h"

namespace drive_commands {

struct PathRecord {
    std::string fullPath;
    std::string directory;  // with a final "/"
    std::string name;
    std::string extension;  // with its "."
};

class DC_File {
public:
    enum class OpenMode { Read, ReadWrite, Create };

    DC_File() = default;
    // Does what Close does.
    virtual ~DC_File();
    DC_File(const DC_File&) = delete;
    DC_File& operator=(const DC_File&) = delete;

    // Opens the file (Create empties or makes it) with a buffer of
    // bufferSize bytes (at least 1) and fills the path record.
    bool Open(const std::string& path, OpenMode mode, size_t bufferSize);

    // The system's text of the last operating-system error.
    virtual const char* GetErrorText();
    // Writes what the buffer holds, cuts off the padding of its last write
    // and closes the file.
    virtual void Close();
    virtual bool SeekToStart();
    virtual bool SeekToEnd();
    // origin 0 start, 1 current, 2 end.
    virtual bool Seek(int64_t offset, int32_t origin);
    // The logical position: where the next Read or Write begins; -1 when
    // closed.
    virtual int64_t Tell();
    virtual bool Write(const void* data, int64_t length);
    // Bytes past the end of the file come out as zeros.
    virtual bool Read(void* buffer, int64_t length);
    virtual bool IsOpen();
    virtual bool Remove();
    virtual const char* GetName();
    // 32-bit sizes, held at their largest value for bigger files.
    virtual uint32_t GetSize();
    virtual uint32_t GetFreeSpace();
    virtual void SetAsyncNext() {}
    virtual int32_t PollCommand() { return 0; }
    // A buffer of length bytes (at most 65535) read from the file, or null.
    virtual uint8_t* ReadChunk(int32_t length);

    const PathRecord& Path() const { return m_path; }
    // How often Write was called in this process.
    static uint64_t WriteCount();

protected:
    bool flush();

    int m_fd = -1;
    PathRecord m_path;

private:
    std::unique_ptr<uint8_t[]> m_chunk;
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_bufferSize = 0;
    // The file offset the buffer stands for; the cursor and the valid bytes
    // count from it.
    int64_t m_bufferOffset = 0;
    size_t m_cursor = 0;
    size_t m_valid = 0;
    bool m_dirty = false;
};

struct FileInfo {
    bool isDirectory = false;
    uint32_t size = 0;
    TimeValue time;
    bool hidden = false;
    bool archive = false;
};

// False for an empty or missing path.
bool GetFileInfo(const std::string& path, FileInfo& info);
// Free bytes of the file system that holds the path (its nearest existing
// folder), held at the largest 32-bit value; 0 when it cannot be asked.
uint32_t GetFreeBytes(const std::string& path);

}  // namespace drive_commands
