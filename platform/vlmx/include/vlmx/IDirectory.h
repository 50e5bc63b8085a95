#pragma once
#include <cstdint>

#include "vlmx/INode.h"

namespace vlmx {

class IEnum;
class IFile;
class IReadStream;

// A directory of a volume's tree; its children are listed between
// beginUpdate and endUpdate. Enumerate kinds: 1 directories, 2 files, 3 all.
class IDirectory : public INode {
public:
    static constexpr int32_t kId = 15;

    // mode bit 1: load subdirectories, bit 2: files; false refuses the update.
    virtual bool beginUpdate(int32_t mode) = 0;  // op11
    virtual void endUpdate() = 0;  // op12
    // A new enumerator, null for kinds other than 1, 2 and 3.
    virtual IEnum* enumerate(int32_t kind) = 0;  // op13
    // A new file made as a copy of another tree's node, or null.
    virtual IFile* addCopy(INode* node) = 0;  // op14
    // A new file over the stream (whose locator face names its source).
    virtual IFile* createFile(IString* name, IReadStream* stream) = 0;  // op15
    virtual IDirectory* createDirectory(IString* name) = 0;  // op16
    // False when the node is not a child of this directory.
    virtual bool remove(INode* node) = 0;  // op17

protected:
    ~IDirectory() = default;
};

}  // namespace vlmx
