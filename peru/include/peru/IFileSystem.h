#pragma once
// A framework file system: every place that browses, tests, copies, moves,
// deletes or creates files reaches the disk, the shell, archives, favorites
// and devices through this one contract, addressed by URI. A URI whose path
// ends with "/" denotes a folder.
//
// Read-only file systems throw CMethodNotImplementedError ("CClass::operation")
// from the changing operations and keep the default copyFile. A file system
// without volumes answers ownsVolumeID with false, returns null from the
// volume getters and ignores the listener operations.

#include <cstdint>

#include "peru/IBase.h"
#include "peru/IConstArray.h"
#include "peru/ICopyFileProgessListener.h"
#include "peru/IFileInformation.h"
#include "peru/IFileObject.h"
#include "peru/IFileObjectCursor.h"
#include "peru/IFileSystemVolume.h"
#include "peru/IFileSystemVolumeListener.h"
#include "peru/IStreamFactory.h"
#include "peru/IURI.h"
#include "peru/P.h"
#include "peru/String.h"

namespace peru {

class IFileSystem : public virtual IBase {
public:
    // The manager dispatches by this answer.
    virtual bool supportsURI(const P<IURI>& uri) = 0;
    virtual bool ownsVolumeID(const String& volumeID) = 0;
    // The volume that holds the URI.
    virtual P<IFileSystemVolume> getVolume(const P<IURI>& uri) = 0;
    // CInvalidVolumeIDError when the ID is not this file system's.
    virtual P<IFileSystemVolume> getVolumeByID(const String& volumeID) = 0;
    // IString elements: the IDs of the present volumes whose scheme passes
    // the filter (an empty filter passes all).
    virtual P<IConstArray> getVolumeIDs(const String& schemeFilter) = 0;
    // Registers the listener without a reference.
    virtual void addVolumeListener(IFileSystemVolumeListener* listener) = 0;
    // Registers the listener and keeps a reference to it.
    virtual void addVolumeListener(const P<IFileSystemVolumeListener>& listener) = 0;
    // Removes the first registration of the listener, frail or strong;
    // unknown listeners are ignored.
    virtual void removeVolumeListener(IFileSystemVolumeListener* listener) = 0;
    // Free bytes on the volume that holds the URI.
    virtual int64_t getAvailableSpace(const P<IURI>& uri) = 0;
    // IURI elements: the file system's top-level objects.
    virtual P<IConstArray> getRootURIs() = 0;
    // IURI elements: from the top-level object down to the URI's object.
    virtual P<IConstArray> getPathURIs(const P<IURI>& uri) = 0;
    // An empty pattern lists every entry.
    virtual P<IFileObjectCursor> createCursor(const P<IURI>& folder, const String& pattern) = 0;
    // A cursor over the entries of a shell-namespace item.
    virtual P<IFileObjectCursor> createShellCursor(const P<IURI>& uri) = 0;
    // True when the URI does not denote a plain file-system path.
    virtual bool isVirtualURI(const P<IURI>& uri) = 0;
    // Throws a CError subtype when the entry cannot be read.
    virtual P<IFileObject> getFileObject(const P<IURI>& uri) = 0;
    // The file system's own icon URI, or null.
    virtual P<IURI> getIcon() = 0;
    // Null when the stream manager's default factories serve the URI.
    virtual P<IStreamFactory> getStreamFactory(const P<IURI>& uri) = 0;
    virtual P<IFileInformation> getFileInformation(const P<IURI>& uri) = 0;
    // The default throws CMethodNotImplementedError "IFileSystem::copyFile";
    // the manager then copies through streams.
    virtual void copyFile(const P<IURI>& source, const P<IURI>& target, bool overwrite,
                          const P<ICopyFileProgessListener>& listener);
    // Undoable asks for a deletion the user can undo (the recycle bin).
    // False when the URI is not handled.
    virtual bool deleteFile(const P<IURI>& uri, bool undoable) = 0;
    // Deletes an empty folder.
    virtual bool deleteFolder(const P<IURI>& uri, bool undoable) = 0;
    // Deletes a folder with everything in it.
    virtual bool deleteNonEmptyFolder(const P<IURI>& uri, bool undoable) = 0;
    // Creates the folder and its missing parents; without failIfExists an
    // existing folder counts as success.
    virtual bool createFolder(const P<IURI>& uri, bool failIfExists) = 0;
};

} // namespace peru
