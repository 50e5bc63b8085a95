#pragma once
// A cursor over the favorites of a favorites file system, for a URI that no
// wrapped file system takes. Every file-object operation answers for the
// favorite at the current position.

#include <cstdint>

#include "peru/CArray.h"
#include "peru/CObject.h"
#include "peru/IFileObjectCursor.h"
#include "peru/P.h"

namespace peru {

class CFavoritesFileObject;

class CFavoritesFileObjectCursor : public CObject, public virtual IFileObjectCursor {
public:
    // The arrays are shared with the file system, not copied.
    CFavoritesFileObjectCursor(const P<IURI>& uri, const P<CArray>& favorites, const P<CArray>& fileSystems);

    bool next() override;
    // The owning file system's cursor over the current favorite. Off the
    // favorites, the first wrapped file system that takes the cursor's own
    // URI lists it; null when none does.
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
    P<IURI> getURI() override;
    P<IURI> getIcon(bool open) override;
    String getTypeDescription() override;

private:
    // CInvalidObjectStateError when the cursor is on no favorite.
    CFavoritesFileObject& current() const;

    P<CArray> m_favorites;
    P<CArray> m_fileSystems;
    P<IURI> m_uri;
    int32_t m_index = -1;
};

} // namespace peru
