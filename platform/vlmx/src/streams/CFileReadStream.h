#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "streams/CReadStreamBase.h"

namespace vlmx::engine {

// A read stream over a file (64-bit offsets, POSIX). The file is measured when
// the stream is made but opened only while it is read: an image made of tens
// of thousands of files keeps one descriptor open, not one per file. Each
// opening checks that it is still the same file with the same size and
// modification time, so a file replaced, cut or rewritten after it was added
// fails instead of giving mixed data.
class CFileReadStream final : public CReadStreamBase {
public:
    // Null when the path is not a readable regular file.
    static CFileReadStream* open(const std::string& path, IMessageSink* context);

private:
    CFileReadStream(std::string path, const struct stat& identity, IMessageSink* context);
    ~CFileReadStream() override;

    uint32_t fetch(void* buffer, uint32_t n) override;
    bool openFile();
    void closeFile();

    const std::string m_path;
    const struct stat m_identity;
    int m_fd = -1;
};

}  // namespace vlmx::engine
