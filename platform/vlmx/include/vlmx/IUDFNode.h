#pragma once
#include <cstdint>

#include "vlmx/INode.h"

namespace vlmx {

// The UDF side of a node: how its name is compressed (8 or 16 bits a
// character) in the UDF file identifier.
class IUDFNode : public INode {
public:
    static constexpr int32_t kId = 143;

    virtual int32_t getNameCompression() = 0;  // op11
    virtual void setNameCompression(int32_t compression) = 0;  // op12

protected:
    virtual ~IUDFNode() = default;
};

}  // namespace vlmx
