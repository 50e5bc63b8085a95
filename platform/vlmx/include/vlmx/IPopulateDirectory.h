#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IDirectory;
class IFile;
class INode;
class IPopulateDirectoryFeedback;
class IReadStreamLocator;
class IString;
class IStringToInterfaceMap;

// Fills a volume directory from a folder on disk or from another volume's
// directory. Results: 0 done, 1 failed or cancelled, 2 stopped after a kept
// collision. Option bits: 1 no sub-folders, 2 files recreated from their
// streams, 4 the start folder itself becomes a directory, 8 flag every node.
class IPopulateDirectory : public IInterface {
public:
    static constexpr int32_t kId = 36;

    virtual IFile* createFileNode(IReadStreamLocator* source, IDirectory* target,
                                  IPopulateDirectoryFeedback* feedback, IString* fileName) = 0;  // op1
    // path: the folder followed by the file pattern. locatorFactory may be null.
    virtual int32_t populate(IString* path, IDirectory* target, uint32_t options,
                             IPopulateDirectoryFeedback* feedback, IInterface* locatorFactory,
                             bool checkCancel) = 0;  // op2
    virtual int32_t populateFromDirectory(IDirectory* source, IDirectory* target, uint32_t options,
                                          IPopulateDirectoryFeedback* feedback) = 0;  // op3
    // A new map from child name to child node.
    virtual IStringToInterfaceMap* mapChildren(IDirectory* target) = 0;  // op4
    // 0 when the new node stays, 1 when it was dropped (node then holds the
    // existing one).
    virtual int32_t resolveCollision(IDirectory* target, INode** node, IStringToInterfaceMap* children,
                                     IPopulateDirectoryFeedback* feedback) = 0;  // op5

protected:
    virtual ~IPopulateDirectory() = default;
};

}  // namespace vlmx
