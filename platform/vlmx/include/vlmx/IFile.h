#pragma once
#include "vlmx/INode.h"

namespace vlmx {

class IReadStream;

// A file of a volume's tree.
class IFile : public INode {
public:
    static constexpr int32_t kId = 17;

    // The stream the file was created from, with a reference; null when it
    // cannot be opened.
    virtual IReadStream* openReadStream() = 0;  // op11
    // True for files made as copies of other nodes or with a given size.
    virtual bool getCopyFlag() = 0;  // op12

protected:
    ~IFile() = default;
};

}  // namespace vlmx
