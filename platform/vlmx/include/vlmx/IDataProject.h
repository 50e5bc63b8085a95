#pragma once
#include "vlmx/IProject.h"

namespace vlmx {

class IFilesystemObject;

// A data project (89): a project whose disc is a file system built from a
// tree of project nodes.
class IDataProject : public IProject {
public:
    static constexpr int32_t kId = 89;

    // The file-system object (root node, file-system names, label) with a
    // reference.
    virtual IFilesystemObject* getFilesystemObject() = 0;  // op11
    // Kept from the creation: 3 marks scratch protection, 0 otherwise.
    virtual int32_t getDataKind() = 0;  // op12

protected:
    virtual ~IDataProject() = default;
};

}  // namespace vlmx
