/*
 * Holds one CZipReader and exposes it through the file-system interface. The volume, listener,
 * free-space, path-list, virtual-URI and icon members are answered inline with null, false, -1 or
 * nothing, so an archive presents no volumes and no path list.
 */
#pragma once
// A zip archive as a read-only file system of "zipfile" URIs.
#include "peru/CObject.h"
#include "peru/archive/IArchiveFileSystem.h"
#include "peru/archive/zip/CZipReader.h"

namespace peru::archive::zip {

class CZipFileSystem : public CObject, public virtual IArchiveFileSystem {
public:
    // The reader is shared through P, so it lives at least as long as this file system.
    explicit CZipFileSystem(const P<CZipReader>& reader) : m_reader(reader) {}

    bool supportsURI(const P<IURI>& uri) override;
    // Adding a listener stores nothing, so volume listeners are never notified through this file
    // system.
    bool ownsVolumeID(const String&) override { return false; }
    P<IFileSystemVolume> getVolume(const P<IURI>&) override { return nullptr; }
    P<IFileSystemVolume> getVolumeByID(const String&) override { return nullptr; }
    P<IConstArray> getVolumeIDs(const String&) override { return nullptr; }
    void addVolumeListener(IFileSystemVolumeListener*) override {}
    void addVolumeListener(const P<IFileSystemVolumeListener>&) override {}
    void removeVolumeListener(IFileSystemVolumeListener*) override {}
    // The answer is -1 rather than a size, as this read-only archive offers no room to write.
    int64_t getAvailableSpace(const P<IURI>&) override { return -1; }
    P<IConstArray> getRootURIs() override;
    P<IConstArray> getPathURIs(const P<IURI>&) override { return nullptr; }
    P<IFileObjectCursor> createCursor(const P<IURI>& folder, const String& pattern) override;
    P<IFileObjectCursor> createShellCursor(const P<IURI>& uri) override;
    bool isVirtualURI(const P<IURI>&) override { return false; }
    P<IFileObject> getFileObject(const P<IURI>& uri) override;
    P<IURI> getIcon() override { return nullptr; }
    P<IStreamFactory> getStreamFactory(const P<IURI>& uri) override;
    P<IFileInformation> getFileInformation(const P<IURI>& uri) override;
    bool deleteFile(const P<IURI>& uri, bool undoable) override;
    bool deleteFolder(const P<IURI>& uri, bool undoable) override;
    bool deleteNonEmptyFolder(const P<IURI>& uri, bool undoable) override;
    bool createFolder(const P<IURI>& uri, bool failIfExists) override;
    CMimeType getMimeType() override;

private:
    P<CZipReader> m_reader;
};

} // namespace peru::archive::zip
