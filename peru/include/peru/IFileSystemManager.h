#pragma once
// The process-wide file system that joins all others: it hands each operation
// to the registered file system that supports the URI, copies between file
// systems through streams when the target's file system cannot copy, and
// forwards volume events. One per process, from getGlobalObject.

#include <cstdint>

#include "peru/IFileSystem.h"
#include "peru/IFileTimes.h"
#include "peru/P.h"
#include "peru/getGlobalObject.h"

namespace peru {

class IFileSystemManager : public virtual IFileSystem {
public:
    virtual void addFileSystem(const P<IFileSystem>& fileSystem) = 0;
    virtual void removeFileSystem(IFileSystem* fileSystem) = 0;
    // CFileNotFoundError for a folder URI, a missing entry or a folder.
    virtual int64_t getFileSize(const P<IURI>& uri) = 0;
    // Milliseconds since 1900-01-01 UTC; CFileNotFoundError for a folder URI
    // or a missing entry.
    virtual P<IFileTimes> getFileTimes(const P<IURI>& uri) = 0;
    // The URI is not a folder URI and names a file.
    virtual bool fileExists(const P<IURI>& uri) = 0;
    // The URI is a folder URI and names a folder proper.
    virtual bool folderExists(const P<IURI>& uri) = 0;
    // Copies, then deletes the source (undoable); false keeps the source.
    virtual bool moveFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                          const P<ICopyFileProgessListener>& listener) = 0;
    virtual bool moveFile(const P<IURI>& source, const P<IURI>& target, bool overwrite) = 0;
    // Copies the tree, then deletes the source tree (undoable).
    virtual bool moveFolder(const P<IURI>& source, const P<IURI>& target, bool overwrite) = 0;
};

// Makes the process-wide manager with the platform's disk file system.
template <>
P<IFileSystemManager>& createGlobalObject<IFileSystemManager>(P<IFileSystemManager>& object);

// The process-wide file-system manager, made on first use.
const P<IFileSystemManager>& getFileSystemManager();

} // namespace peru
