#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "streams/CReadStreamBase.h"

namespace vlmx::engine {

// A read stream over a file (64-bit offsets, POSIX). The file is measured when
// the stream is made but opened only while it is read: an image made of tens
// of thousands of files keeps one descriptor open, not one per file. Every
// read (the first, each after a pause, the one that reaches the end) checks
// once its bytes are in that it is still the same file with the same size,
// modification and change time, so a file replaced, cut or rewritten in
// place after it was added fails the read instead of giving mixed data.
class CFileReadStream final : public CReadStreamBase {
public:
    // Null when the path is not a readable regular file.
    static CFileReadStream* open(const std::string& path, IMessageSink* context);

    static void operator delete(void* object) { ::operator delete(object); }

private:
    // Room for the path, which is kept behind the object in the same block.
    struct SPathRoom {
        size_t bytes;
    };

    struct SIdentity {
        dev_t device;
        ino_t inode;
        off_t size;
        int64_t modifiedNs;
        int64_t changedNs;

        static SIdentity of(const struct stat& info);
        bool matches(const struct stat& info) const;
    };

    CFileReadStream(const SIdentity& identity, const std::string& path, IMessageSink* context);
    ~CFileReadStream() override;
    static void* operator new(size_t size, SPathRoom room) noexcept;
    static void operator delete(void* object, SPathRoom room);

    uint32_t fetch(void* buffer, uint32_t n) override;
    const char* path() const { return reinterpret_cast<const char*>(this + 1); }
    // Whether the open file still has the identity it was added with.
    bool unchanged() const;
    void closeFile();

    const SIdentity m_identity;
    int m_fd = -1;
};

}  // namespace vlmx::engine
