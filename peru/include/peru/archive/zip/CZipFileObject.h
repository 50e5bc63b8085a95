#pragma once
// An entry listed from a zip archive, addressed by a "zipfile" URI.
#include <cstdint>
#include "peru/CObject.h"
#include "peru/archive/IArchiveFileObject.h"

namespace peru::archive::zip {

class CZipFileObject : public CObject, public virtual IArchiveFileObject {
public:
    CZipFileObject(const P<IURI>& uri, const String& comment, int64_t size,
                   int64_t compressedSize, int64_t timeMicros);

    bool isFolder() override { return isContainer(); }
    bool isFile() override { return !isContainer(); }
    bool isContainer() override;
    bool canContainFolders() override { return true; }
    bool canContainFiles() override { return true; }
    String getName() override { return m_name; }
    int64_t getSize() override { return m_size; }
    int64_t getLastAccessTimeMicros() override { return m_time; }
    int64_t getModifiedTimeMicros() override { return m_time; }
    int64_t getCreatedTimeMicros() override { return m_time; }
    void setCreatedTimeMicros(int64_t) override {}
    uint32_t getAttributes() override { return 0; }
    void setAttributes(uint32_t) override {}
    P<IURI> getURI() override { return m_uri; }
    P<IURI> getIcon(bool open) override;
    String getTypeDescription() override;
    int64_t getCompressedSize() override { return m_compressedSize; }
    String getComment() override { return m_comment; }

private:
    P<IURI> m_uri;
    String m_name;
    String m_comment;
    int64_t m_size;
    int64_t m_compressedSize;
    int64_t m_time;
};

} // namespace peru::archive::zip
