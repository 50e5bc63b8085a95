#pragma once
// The root of the shell namespace, the desktop, as a read-only file object
// with the URI "shellid:/".

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IFileObject.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"
#include "peru/win32/CItemIDList.h"

namespace peru::win32 {

class CDesktopFileObject : public CObject, public virtual IFileObject {
public:
    // CError "Error obtaining information about the shell's root item." when
    // the desktop cannot be read.
    CDesktopFileObject();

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
    // CReadOnlyError for "desktop".
    void setCreatedTimeMicros(int64_t micros) override;
    uint32_t getAttributes() override;
    // CReadOnlyError for "desktop".
    void setAttributes(uint32_t attributes) override;
    P<IURI> getURI() override;
    P<IURI> getIcon(bool open) override;
    String getTypeDescription() override;

private:
    P<CItemIDList> m_list;
    String m_name;
    P<IURI> m_uri;
    bool m_canContainFolders = false;
    bool m_canContainFiles = false;
};

} // namespace peru::win32
