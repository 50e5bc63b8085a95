#pragma once
// One entry of the local disk (a file, a folder or a mount point) read for a
// "file" URI when it is built; the getters answer from that reading.

#include <cstdint>
#include <memory>

#include "peru/CObject.h"
#include "peru/IFileObject.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru::win32 {

struct DiskEntryRecord;

class CFileSystemFileObject : public CObject, public virtual IFileObject {
public:
    // CFileNotFoundError when the URI names no existing local entry.
    explicit CFileSystemFileObject(const P<IURI>& uri);
    ~CFileSystemFileObject() override;

    bool isFolder() override;
    bool isFile() override;
    bool isContainer() override;
    bool canContainFolders() override;
    bool canContainFiles() override;
    String getName() override;
    int64_t getSize() override;
    int64_t getLastAccessTimeMicros() override;
    int64_t getModifiedTimeMicros() override;
    int64_t getCreatedTimeMicros() override;
    // The system keeps no settable creation time: the time stays in this
    // entry only, once the file is known to exist.
    void setCreatedTimeMicros(int64_t micros) override;
    uint32_t getAttributes() override;
    void setAttributes(uint32_t attributes) override;
    P<IURI> getURI() override;
    // Null: the disk has no icon service of its own.
    P<IURI> getIcon(bool open) override;
    String getTypeDescription() override;

private:
    std::unique_ptr<DiskEntryRecord> m_record;
    P<IURI> m_uri;
};

} // namespace peru::win32
