#pragma once
#include <cstdint>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "vlmx/IPopulateDirectory.h"

namespace vlmx {
class IManager;
struct EngineTime;
}  // namespace vlmx

// Adds folders on disk, breadth first, to a directory of a disc project, or
// copies another volume's directory tree; reports progress, asks about name
// collisions and lets the caller cancel through the feedback. It holds the
// engine's manager with one reference.
//
// On Linux the walk follows symbolic links but enters every folder (by device
// and inode) once, so a link to an ancestor ends; FIFOs, sockets and device
// nodes are never added and count as files that could not be added; names are
// kept byte for byte.
class CPopulateDirectory_Impl : public vlmx::CInterface_Impl<vlmx::IPopulateDirectory, vlmx::IPopulateDirectory::kId> {
public:
    explicit CPopulateDirectory_Impl(vlmx::IManager* manager);

    vlmx::IFile* createFileNode(vlmx::IReadStreamLocator* source, vlmx::IDirectory* target,
                                vlmx::IPopulateDirectoryFeedback* feedback, vlmx::IString* fileName) override;
    int32_t populate(vlmx::IString* path, vlmx::IDirectory* target, uint32_t options,
                     vlmx::IPopulateDirectoryFeedback* feedback, vlmx::IInterface* locatorFactory,
                     bool checkCancel) override;
    int32_t populateFromDirectory(vlmx::IDirectory* source, vlmx::IDirectory* target, uint32_t options,
                                  vlmx::IPopulateDirectoryFeedback* feedback) override;
    vlmx::IStringToInterfaceMap* mapChildren(vlmx::IDirectory* target) override;
    int32_t resolveCollision(vlmx::IDirectory* target, vlmx::INode** node, vlmx::IStringToInterfaceMap* children,
                             vlmx::IPopulateDirectoryFeedback* feedback) override;

    // Option bits.
    static constexpr uint32_t kFilesOnly = 1;
    static constexpr uint32_t kRecreateFiles = 2;
    static constexpr uint32_t kStartFolderItself = 4;
    static constexpr uint32_t kFlagNodes = 8;

    // Results.
    static constexpr int32_t kDone = 0;
    static constexpr int32_t kFailed = 1;
    static constexpr int32_t kStopped = 2;

protected:
    ~CPopulateDirectory_Impl() override;

private:

    vlmx::IManager* m_manager;
};
