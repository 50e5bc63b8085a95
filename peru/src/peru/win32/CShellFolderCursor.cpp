/*
 * Walks the entries of one shell folder, opened from a "file" URI, a "shellid" URI or a given
 * CShellFolder, and lists folders, files and hidden entries alike. The first next() call collects
 * the enumeration once and moves the entries whose URIs equal the Drives and Network
 * special-folder URIs to the front, in that order. Each later call hands the following entry to
 * setItem with the listed folder. A folder that cannot be enumerated yields a cursor whose next()
 * is always false.
 */
#include "peru/win32/CShellFolderCursor.h"

#include "peru/CException.h"
#include "peru/CURITypeNotSupportedError.h"
#include "peru/ISystem.h"
#include "peru/createObject.h"
#include "peru/getGlobalObject.h"
#include "peru/win32/specialFolderIds.h"

namespace peru::win32 {

namespace {

// Null URIs and schemes other than "file" and "shellid" throw CURITypeNotSupportedError before any
// folder is made.
P<CShellFolder> folderOf(const P<IURI>& uri) {
    P<CItemIDList> list;
    if (uri && uri->isScheme(String("file"))) {
        list = idListFromPath(getGlobalObject<ISystem>()->uriToPath(uri, false));
    } else if (uri && uri->isScheme(String("shellid"))) {
        list = idListFromShellURI(uri);
    } else {
        throw CURITypeNotSupportedError(uri);
    }
    return createObject<CShellFolder>(__FILE__, __LINE__, *list);
}

} // namespace

CShellFolderCursor::CShellFolderCursor(const P<IURI>& uri) {
    // Either URI is null when its special folder has no location; collect() skips null slots.
    m_specialURIs = {specialFolderURI(CSIDL_DRIVES), specialFolderURI(CSIDL_NETWORK)};
    open(folderOf(uri));
}

CShellFolderCursor::CShellFolderCursor(const P<CShellFolder>& folder) {
    m_specialURIs = {specialFolderURI(CSIDL_DRIVES), specialFolderURI(CSIDL_NETWORK)};
    open(folder);
}

void CShellFolderCursor::open(const P<CShellFolder>& folder) {
    m_listed = folder;
    try {
        // An enumeration error is kept, not thrown: the constructor succeeds and next() then
        // reports no entries.
        m_enumerated = folder->enumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN);
        m_canEnumerate = true;
    } catch (const CException&) {
        m_canEnumerate = false;
    }
}

void CShellFolderCursor::collect() {
    std::vector<P<CItemIDList>> special(m_specialURIs.size());
    for (P<CItemIDList>& item : m_enumerated) {
        const P<IURI> itemURI = shellURIFromIDList(*item, true);
        size_t position = m_specialURIs.size();
        // Only the first match fills a slot, so a second item equal to an already filled special
        // URI stays among the ordinary items; e.g. [A, Network, B, Drives] ends as [Drives,
        // Network, A, B].
        for (size_t i = 0; i < m_specialURIs.size() && position == m_specialURIs.size(); ++i) {
            if (m_specialURIs[i] && m_specialURIs[i]->equals(itemURI.get()) && !special[i]) position = i;
        }
        if (position < special.size()) {
            special[position] = item;
        } else {
            m_items.push_back(item);
        }
    }
    m_enumerated.clear();
    std::vector<P<CItemIDList>> leading;
    for (P<CItemIDList>& item : special) {
        if (item) leading.push_back(item);
    }
    m_items.insert(m_items.begin(), leading.begin(), leading.end());
    m_collected = true;
}

bool CShellFolderCursor::next() {
    if (!m_canEnumerate) return false;
    if (!m_collected) collect();
    while (m_nextIndex < m_items.size()) {
        // The index moves on before setItem, so an entry that throws or is refused is not tried
        // again.
        const P<CItemIDList> item = m_items[m_nextIndex++];
        try {
            if (setItem(m_listed, *item)) return true;
        } catch (...) {
            // An entry that vanished or cannot be read is passed over.
        }
    }
    return false;
}

P<IFileObjectCursor> CShellFolderCursor::createSubCursor() {
    return createObject<CShellFolderCursor>(__FILE__, __LINE__, getURI());
}

} // namespace peru::win32
