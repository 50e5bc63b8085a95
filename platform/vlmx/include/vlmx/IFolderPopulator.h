#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace peru {
class IFileObject;
class IFileObjectCursor;
}  // namespace peru

namespace vlmx {

class IFolderPopulatorCallback;
class IProjectDirectory;
class IProjectNode;
class IString;

// Imports the entries of a framework file system (a disc's file system read
// through the framework, or a folder) into a project directory (96). Flag
// bits: 1 folders with their contents, 2 files, 8 flag every new node with 1.
// A node's source is the entry's URI, its size and times the entry's.
class IFolderPopulator : public IInterface {
public:
    static constexpr int32_t kId = 96;

    static constexpr uint32_t kFolders = 1;
    static constexpr uint32_t kFiles = 2;
    static constexpr uint32_t kFlagNodes = 8;

    // Imports every entry the cursor walks (it stands before its first
    // entry), breadth first: 0 done, 1 some entries could not be added, 2
    // cancelled (the callback's isCancelled), -1 for a null argument.
    virtual int32_t populate(peru::IFileObjectCursor* cursor, IProjectDirectory* directory,
                             IFolderPopulatorCallback* callback, uint32_t flags) = 0;  // op1
    // Adds one file entry under the name (null: its own); the new node with a
    // reference, or null.
    virtual IProjectNode* addEntry(peru::IFileObject* entry, IProjectDirectory* directory, IString* name,
                                   int32_t reserved, uint32_t flags) = 0;  // op2

protected:
    virtual ~IFolderPopulator() = default;
};

}  // namespace vlmx
