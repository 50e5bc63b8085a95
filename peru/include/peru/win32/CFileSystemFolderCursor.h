#pragma once
// Lists the entries of a local folder whose names match a Windows wildcard
// pattern, sorted by name, and is itself the current entry. Hidden entries
// are listed like all others; only the folders "." and ".." are left out. A
// folder that cannot be listed gives an empty cursor, not an error.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "peru/CObject.h"
#include "peru/IFileObjectCursor.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru::win32 {

struct DiskEntryRecord;

class CFileSystemFolderCursor : public CObject, public virtual IFileObjectCursor {
public:
    // An empty or null pattern lists every entry.
    CFileSystemFolderCursor(const P<IURI>& folder, const String& pattern);
    ~CFileSystemFolderCursor() override;

    bool next() override;
    // CError "The file object is not a folder." when the current entry is none.
    P<IFileObjectCursor> createSubCursor() override;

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
    void setCreatedTimeMicros(int64_t micros) override;
    uint32_t getAttributes() override;
    void setAttributes(uint32_t attributes) override;
    // The current entry inside the folder; a folder's URI ends with "/".
    P<IURI> getURI() override;
    P<IURI> getIcon(bool open) override;
    String getTypeDescription() override;

private:
    // Reads entries until one can be read; false when none is left.
    bool moveToReadableEntry();
    const DiskEntryRecord& current() const;

    P<IURI> m_folder; // in folder form, ending with "/"
    std::string m_folderPath;
    std::vector<std::string> m_names;
    size_t m_nextName = 0;
    bool m_firstPending = true;
    bool m_valid = false;
    std::unique_ptr<DiskEntryRecord> m_record;
};

// A cursor over every entry of the folder.
P<CFileSystemFolderCursor> createFolderCursor(const P<IURI>& folder);

} // namespace peru::win32
