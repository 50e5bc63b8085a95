#pragma once
// An entry listed from a zip archive, addressed by a "zipfile" URI: path "/"
// and the stored name, query "offset=" and the entry's central-directory
// offset, fragment the archive's URI. The URI is composed when it is first
// asked for, so listing and reading entries does not pay for it.
#include <cstdint>
#include <string>
#include "peru/CObject.h"
#include "peru/archive/IArchiveFileObject.h"

namespace peru::archive::zip {

class CZipFileObject : public CObject, public virtual IArchiveFileObject {
public:
    // path: "/" and the decoded name, with "." segments removed as a URI
    // removes them.
    CZipFileObject(const std::string& path, uint64_t centralOffset, const String& archive, const String& comment,
                   int64_t size, int64_t compressedSize, int64_t timeMicros);

    bool isFolder() override { return isContainer(); }
    bool isFile() override { return !isContainer(); }
    bool isContainer() override { return m_folder; }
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
    P<IURI> getURI() override;
    P<IURI> getIcon(bool open) override;
    String getTypeDescription() override;
    int64_t getCompressedSize() override { return m_compressedSize; }
    String getComment() override { return m_comment; }

    uint64_t getCentralOffset() const { return m_centralOffset; }

private:
    P<IURI> m_uri; // made by getURI
    std::string m_path;
    String m_archive;
    uint64_t m_centralOffset;
    String m_name;
    String m_comment;
    int64_t m_size;
    int64_t m_compressedSize;
    int64_t m_time;
    bool m_folder;
};

} // namespace peru::archive::zip
