/*
 * Exposes one opened zip reader as a file system for zipfile URIs. Root listing and file lookup
 * both reset the shared reader and walk its entries from the start, so each call moves its
 * position. Stream factories made here start from the same reader, while cursors reopen the
 * archive from the URI. Deleting, creating folders and file information throw
 * CMethodNotImplementedError.
 */
#include "peru/archive/zip/CZipFileSystem.h"

#include "peru/CConstArray.h"
#include "peru/CMethodNotImplementedError.h"
#include "peru/CURI.h"
#include "peru/archive/zip/CZipFileObjectCursor.h"
#include "peru/archive/zip/CZipStreamFactory.h"
#include "peru/cast.h"
#include "peru/createObject.h"

namespace peru::archive::zip {

bool CZipFileSystem::supportsURI(const P<IURI>& uri) { return uri && uri->isScheme(String("zipfile")); }

P<IConstArray> CZipFileSystem::getRootURIs() {
    P<CConstArray> roots = CConstArray::create(__FILE__, __LINE__);
    const P<IURI> archive = m_reader->getURI();
    // A reader without a stream gives the roots a null fragment.
    const String archiveText = archive ? archive->toString() : String(null);
    m_reader->reset();
    while (m_reader->hasMoreElements()) {
        IFileObject* entry = cast<IFileObject>(m_reader->next().get());
        const P<IURI> uri = entry->getURI();
        // Only entries whose parent path is "/" are listed as roots.
        if (!(uri->getParentPath() == String("/"))) continue;
        // Each root is copied into a new URI whose last slot is the archive text, so it carries
        // the archive location as the entries' own URIs do.
        P<IURI> root = createObject<CURI>(__FILE__, __LINE__, uri->getScheme(), uri->getPath(), uri->getHost(),
                                          uri->getPortText(), uri->getUserInfo(), uri->getQuery(), archiveText);
        roots->add(root.get());
    }
    return roots;
}

// The second argument is ignored, and the call behaves the same as createShellCursor.
P<IFileObjectCursor> CZipFileSystem::createCursor(const P<IURI>& folder, const String&) {
    return createShellCursor(folder);
}

P<IFileObjectCursor> CZipFileSystem::createShellCursor(const P<IURI>& uri) {
    const P<IFileObject> folder = getFileObject(uri);
    // A URI that matches no entry gives no cursor.
    if (!folder) return nullptr;
    return createObject<CZipFileObjectCursor>(__FILE__, __LINE__, folder);
}

P<IFileObject> CZipFileSystem::getFileObject(const P<IURI>& uri) {
    if (!uri) return nullptr;
    const String path = uri->getPath();
    m_reader->reset();
    // This is a linear scan by path, and with duplicate paths the first entry in reader order
    // wins.
    while (m_reader->hasMoreElements()) {
        IFileObject* entry = cast<IFileObject>(m_reader->next().get());
        if (entry->getURI()->getPath() == path) return P<IFileObject>(entry);
    }
    return nullptr;
}

P<IStreamFactory> CZipFileSystem::getStreamFactory(const P<IURI>&) {
    // The URI is ignored, and the factory starts from this file system's reader.
    return createObject<CZipStreamFactory>(__FILE__, __LINE__, m_reader);
}

P<IFileInformation> CZipFileSystem::getFileInformation(const P<IURI>&) {
    throw CMethodNotImplementedError(String("CZipFileSystem::getFileInformation"), this);
}

bool CZipFileSystem::deleteFile(const P<IURI>&, bool) {
    throw CMethodNotImplementedError(String("CZipFileSystem::deleteFile"), this);
}

bool CZipFileSystem::deleteFolder(const P<IURI>&, bool) {
    throw CMethodNotImplementedError(String("CZipFileSystem::deleteFolder"), this);
}

bool CZipFileSystem::deleteNonEmptyFolder(const P<IURI>&, bool) {
    throw CMethodNotImplementedError(String("CZipFileSystem::deleteNonEmptyFolder"), this);
}

bool CZipFileSystem::createFolder(const P<IURI>&, bool) {
    throw CMethodNotImplementedError(String("CZipFileSystem::createFolder"), this);
}

CMimeType CZipFileSystem::getMimeType() { return m_reader->getMimeType(); }

} // namespace peru::archive::zip
