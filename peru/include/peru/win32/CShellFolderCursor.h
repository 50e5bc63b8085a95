#pragma once
// Lists a shell folder, virtual ones included, and is itself the current
// entry. The drives folder and network places lead when the folder holds
// them; the folder is read once, at the first next.

#include <vector>

#include "peru/IFileObjectCursor.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/win32/CItemIDList.h"
#include "peru/win32/CShellFileObject.h"
#include "peru/win32/CShellFolder.h"

namespace peru::win32 {

class CShellFolderCursor : public CShellFileObject, public virtual IFileObjectCursor {
public:
    // A "file" or "shellid" URI of a folder; CURITypeNotSupportedError for
    // other schemes, the binding's CError for lists that name no folder. A
    // folder that cannot be listed gives an empty cursor.
    explicit CShellFolderCursor(const P<IURI>& uri);
    // For a folder already bound, as tests and callers with a list have it.
    explicit CShellFolderCursor(const P<CShellFolder>& folder);

    // Passes over items that fail or have none of the attributes asked for.
    bool next() override;
    // A cursor for the current item's URI, which is not checked first.
    P<IFileObjectCursor> createSubCursor() override;

private:
    void open(const P<CShellFolder>& folder);
    void collect();

    P<CShellFolder> m_listed;
    bool m_canEnumerate = false;
    std::vector<P<CItemIDList>> m_enumerated;
    std::vector<P<CItemIDList>> m_items;
    std::vector<P<IURI>> m_specialURIs;
    bool m_collected = false;
    size_t m_nextIndex = 0;
};

} // namespace peru::win32
