#pragma once
// One entry of a shell folder as a file object. An entry with a path on the
// disk hands out its "file" URI and takes size and times from the disk; a
// virtual one hands out its "shellid" URI and cannot be changed.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IFileObject.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/win32/CItemIDList.h"
#include "peru/win32/CShellFolder.h"

namespace peru::win32 {

class CShellFileObject : public CObject, public virtual IFileObject {
public:
    CShellFileObject();
    // setItem's errors pass to the caller.
    CShellFileObject(const P<CShellFolder>& folder, const CItemIDList& item);

    // Makes the item (relative to the folder) the current one; false when
    // the shell reports none of the attributes asked for.
    bool setItem(const P<CShellFolder>& folder, const CItemIDList& item);

    bool isFolder() override;
    bool isFile() override;
    bool isContainer() override;
    bool canContainFolders() override;
    bool canContainFiles() override;
    String getName() override;
    // Size and times are -1 when unknown (entries without a path).
    int64_t getSize() override;
    int64_t getLastAccessTimeMicros() override;
    int64_t getModifiedTimeMicros() override;
    int64_t getCreatedTimeMicros() override;
    // CReadOnlyError for the URI's text without a path on the disk.
    void setCreatedTimeMicros(int64_t micros) override;
    uint32_t getAttributes() override;
    // CReadOnlyError for the URI's text without a path on the disk.
    void setAttributes(uint32_t attributes) override;
    P<IURI> getURI() override;
    P<IURI> getIcon(bool open) override;
    String getTypeDescription() override;

    // The "shellid" URI of the item (folder form for folders).
    P<IURI> getShellURI() const { return m_shellURI; }
    // The "file" URI, or null for an item without a path.
    P<IURI> getFileURI() const { return m_fileURI; }

private:
    void loadTimes();

    P<CShellFolder> m_folder;
    P<CItemIDList> m_item;
    P<CItemIDList> m_absolute;
    P<IURI> m_shellURI;
    P<IURI> m_fileURI;
    P<IURI> m_uri;
    String m_name;
    uint32_t m_attributes = 0;
    bool m_folderFlag = false;
    bool m_canContainFolders = false;
    bool m_canContainFiles = false;
    int64_t m_size = -1;
    int64_t m_lastAccessMicros = -1;
    int64_t m_modifiedMicros = -1;
    int64_t m_createdMicros = -1;
    bool m_timesRead = false;
    P<IURI> m_icon;
    bool m_iconRead = false;
    P<IURI> m_openIcon;
    bool m_openIconRead = false;
};

} // namespace peru::win32
