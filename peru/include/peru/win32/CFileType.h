#pragma once
// One file type or perceived-type group as the desktop describes it. The icon
// is the system image list entry when the type has one, else its icon URI.

#include <cstdint>

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/win32/IWin32FileType.h"

namespace peru::win32 {

class CFileType : public CObject, public virtual IWin32FileType {
public:
    CFileType();
    // From what the desktop tells of a file: its type name and the number of
    // its icon in the system image list.
    CFileType(const String& typeName, int32_t systemIconIndex);

    P<IURI> getIconURI() override;
    String getDescription() override;
    P<IEnum> getExtensions() override;
    String getApplicationName() override;
    P<IURI> getExecutableURI() override;
    bool isGroup() override;
    int32_t getPerceivedType() override;

    // Stores a clone.
    virtual void setIconURI(const P<IURI>& iconURI);
    virtual void setDescription(const String& description);
    virtual void setPerceivedType(int32_t perceivedType);
    virtual void addExtension(const String& extension);

    void setApplicationName(const String& applicationName);
    // Stores a clone.
    void setExecutableURI(const P<IURI>& executableURI);
    void setSystemIconIndex(int32_t index);
    void setGroup(bool group);
    int32_t getSystemIconIndex() const;

private:
    String m_description;
    String m_applicationName;
    P<IURI> m_executableURI;
    int32_t m_perceivedType = 0;
    P<CArray> m_extensions;
    bool m_group = false;
    P<IURI> m_iconURI;
    int32_t m_systemIconIndex = -1;
};

} // namespace peru::win32
