#pragma once
#include "core/TEngineObject.h"
#include "core/TObjectList.h"
#include "vlmx/IFileAccess.h"

namespace vlmx::engine {

// The manager's file access (94): keeps the file-system enumerators the
// program registers, through which the manager answers the embedded-object
// listing (91). Folder listings are not available in this version.
class CFileAccess final : public TEngineObject<IFileAccess, IFileAccess::kId> {
public:
    CFileAccess() = default;

    IInterface* listFolder(IString* pattern) override;
    int32_t reserved2() override;
    bool registerFilesystemEnumerator(IInterface* enumerator) override;

    int32_t enumeratorCount();
    // The first registered enumerator that answers id, queried for it (one
    // reference), or null.
    IInterface* enumeratorFor(int32_t id);
    // Lets every registered enumerator go.
    void releaseEnumerators();

private:
    TObjectList<IInterface> m_enumerators;
};

}  // namespace vlmx::engine
