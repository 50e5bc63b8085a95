#pragma once
// A file of fixed-size records addressed by index, read and written with
// pread/pwrite. Records never written read as zeros (the file stays sparse).
// Failures throw MediumError naming the file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace simdrive {

class BlockFile {
public:
    BlockFile(std::string path, size_t recordSize, bool create);
    ~BlockFile();
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;

    void write(int64_t index, const uint8_t* data, size_t records);
    void read(int64_t index, uint8_t* out, size_t records) const;
    // Sets the file length to that many records (holes, no data).
    void resize(int64_t records);
    void clear();
    const std::string& path() const { return path_; }

private:
    [[noreturn]] void fail(const char* what) const;

    std::string path_;
    size_t recordSize_;
    int fd_ = -1;
};

}  // namespace simdrive
