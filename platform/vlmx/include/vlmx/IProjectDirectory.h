#pragma once
#include "vlmx/IProjectNode.h"

namespace vlmx {

class IEnum;

// A directory of a data project's tree (61).
class IProjectDirectory : public IProjectNode {
public:
    static constexpr int32_t kId = 61;

    // The children in the project's order, as an enumeration of nodes.
    // Mode bits: 1 directories, 2 files, 4 copied files; 7 all.
    virtual IEnum* enumerate(int32_t mode) = 0;  // op13
    virtual int32_t getChildCount() = 0;  // op14
    // A new child directory (name as both names) with a reference; null when
    // the name is refused or taken.
    virtual IProjectDirectory* createDirectory(IString* name, IString* source) = 0;  // op15
    // A new child file (name as both names); null as above or for a negative
    // size.
    virtual IProjectNode* createFile(IString* name, IString* source, int64_t size) = 0;  // op16
    // Unlinks a child; false when the node is not a child.
    virtual bool removeChild(IProjectNode* node) = 0;  // op17
    // Puts `replacement` (a node without a parent) in the place of the child
    // `existing`; false when either does not fit.
    virtual bool replaceChild(IProjectNode* existing, IProjectNode* replacement) = 0;  // op18
    // The child of that name (either name), with a reference, or null.
    virtual IProjectNode* findChild(IString* name) = 0;  // op19
    // The folder the directory's files come from (see the volume adapters).
    virtual IString* getSourceFolder() = 0;  // op20
    virtual bool setSourceFolder(IString* folder) = 0;  // op21

protected:
    virtual ~IProjectDirectory() = default;
};

}  // namespace vlmx
