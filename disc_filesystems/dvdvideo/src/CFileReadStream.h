#pragma once
// An engine read stream over a file of the local file system, for the walk
// that feeds a VIDEO_TS folder to the layout.

#include <cstdio>
#include <string>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IReadStream.h"

class CFileReadStream : public vlmx::CInterface_Impl<vlmx::IReadStream, vlmx::IReadStream::kId> {
public:
    // Null when the file cannot be opened or measured.
    static CFileReadStream* open(const std::string& path);

    uint32_t ReadSome(void* buffer, uint32_t n) override;
    uint32_t Read(void* buffer, uint32_t n) override;
    bool IsEndOfStream() override { return m_position >= m_length; }
    bool HasError() override { return m_error; }
    int64_t GetPosition() override { return m_position; }
    bool reserved6() override { return false; }
    bool ReadEx(void* buffer, uint32_t n) override;
    bool Skip(int64_t n) override;
    int64_t GetLength() override { return m_length; }
    bool Rewind() override;
    bool reserved11() override { return false; }

private:
    CFileReadStream(std::FILE* file, int64_t length) : m_file(file), m_length(length) {}
    ~CFileReadStream() override;

    std::FILE* m_file;
    int64_t m_length;
    int64_t m_position = 0;
    bool m_error = false;
};
