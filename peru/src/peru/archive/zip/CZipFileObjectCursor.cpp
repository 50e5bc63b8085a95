/*
 * Lists the direct children of one folder in a zip archive. The constructor opens the archive
 * named by the folder URI's fragment with a fresh reader. It walks every entry and keeps those
 * whose parent URI has the folder's path. next, current and createSubCursor then step over that
 * fixed list.
 */
#include "peru/archive/zip/CZipFileObjectCursor.h"

#include "peru/CException.h"
#include "peru/CInvalidObjectStateError.h"
#include "peru/CURI.h"
#include "peru/archive/zip/CZipReader.h"
#include "peru/cast.h"
#include "peru/createObject.h"

namespace peru::archive::zip {

CZipFileObjectCursor::CZipFileObjectCursor(const P<IFileObject>& folder)
    : m_children(createObject<CArray>(__FILE__, __LINE__, 10)) {
    const P<IURI> uri = folder->getURI();
    // Only zipfile URIs carry the archive location in their fragment.
    if (!uri || !uri->isScheme(String("zipfile")))
        throw CException(String("CZipFileObjectCursor: wrong URI '") + (uri ? uri->toString() : String()) + "'",
                         String(null));
    try {
        P<CZipReader> reader = createObject<CZipReader>(__FILE__, __LINE__);
        reader->open(P<IURI>(createObject<CURI>(__FILE__, __LINE__, uri->getFragment())));
        const String folderPath = uri->getPath();
        // Every entry is visited, so building a cursor costs one full pass over the archive's
        // entries.
        while (reader->hasMoreElements()) {
            IBase* entry = reader->next().get();
            const P<IURI> parent = cast<IFileObject>(entry)->getURI()->getParent();
            if (parent && parent->getPath() == folderPath) m_children->add(entry);
        }
    } catch (const CException&) {
        // An archive that cannot be read lists what was found so far.
    }
}

bool CZipFileObjectCursor::next() {
    // The index stops at the size, so further calls keep returning false.
    if (m_index < m_children->getSize()) ++m_index;
    return m_index < m_children->getSize();
}

IFileObject* CZipFileObjectCursor::current() const {
    // An index outside the list, such as one that next moved past the end, throws.
    if (m_index < 0 || m_index >= m_children->getSize()) throw CInvalidObjectStateError();
    return cast<IFileObject>(m_children->get(m_index));
}

P<IFileObjectCursor> CZipFileObjectCursor::createSubCursor() {
    IFileObject* child = current();
    // Files have no sub-cursor. A folder child gets its own cursor, which opens the archive again.
    if (!child->isContainer()) return nullptr;
    return createObject<CZipFileObjectCursor>(__FILE__, __LINE__, P<IFileObject>(child));
}

} // namespace peru::archive::zip
