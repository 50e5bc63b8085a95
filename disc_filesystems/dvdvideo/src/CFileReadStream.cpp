/*
 * Wraps a stdio file as an engine read stream that tracks its own position and length. open
 * measures the file once by seeking to the end and back, so the bounds checks in ReadEx and Skip
 * need no further system calls. Read is the only method that moves through the file with fread;
 * ReadSome and ReadEx build on it. Rewind returns to the start and clears both error flags.
 */
#include "CFileReadStream.h"

CFileReadStream* CFileReadStream::open(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    // Each failure closes the file before returning null.
    if (fseeko(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    const int64_t length = ftello(file);
    if (length < 0 || fseeko(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return new CFileReadStream(file, length);
}

CFileReadStream::~CFileReadStream() { std::fclose(m_file); }

uint32_t CFileReadStream::Read(void* buffer, uint32_t n) {
    const size_t got = std::fread(buffer, 1, n, m_file);
    // A short read at end of file is not an error; only a stdio error sets m_error.
    if (got < n && std::ferror(m_file))
        m_error = true;
    m_position += static_cast<int64_t>(got);
    return static_cast<uint32_t>(got);
}

uint32_t CFileReadStream::ReadSome(void* buffer, uint32_t n) {
    uint32_t total = 0;
    while (total < n) {
        const uint32_t got = Read(static_cast<char*>(buffer) + total, n - total);
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

bool CFileReadStream::ReadEx(void* buffer, uint32_t n) {
    // The call is refused up front when fewer than n bytes remain, so a failed ReadEx does not
    // move the position.
    if (m_length - m_position < int64_t{n})
        return false;
    return ReadSome(buffer, n) == n;
}

bool CFileReadStream::Skip(int64_t n) {
    if (n < 0 || m_length - m_position < n)
        return false;
    // The seek targets an absolute offset built from m_position, which stays in step because every
    // read goes through Read.
    if (fseeko(m_file, m_position + n, SEEK_SET) != 0) {
        m_error = true;
        return false;
    }
    m_position += n;
    return true;
}

bool CFileReadStream::Rewind() {
    m_error = false;
    std::clearerr(m_file);
    if (fseeko(m_file, 0, SEEK_SET) != 0)
        return false;
    m_position = 0;
    return true;
}
