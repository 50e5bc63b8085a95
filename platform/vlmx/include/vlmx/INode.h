#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IDirectory;
class IString;
struct EngineTime;

// A node of a volume's tree: a file or a directory. Time kinds: 0
// modification, 1 creation, 2 last access.
class INode : public IInterface {
public:
    static constexpr int32_t kId = 16;

    // The parent's directory face with a reference; null for the root.
    virtual IDirectory* getParent() = 0;  // op1
    virtual uint8_t getFlag() = 0;  // op2
    virtual void setFlag(uint8_t flag) = 0;  // op3
    // The name with a reference.
    virtual IString* getName() = 0;  // op4
    virtual int64_t getDataSize() = 0;  // op5
    // Files: the data size; directories: what the tree below them takes.
    virtual int64_t getTotalSize() = 0;  // op6
    // Copies the time of that kind into out; answers out.
    virtual EngineTime* getTime(EngineTime* out, int32_t kind) = 0;  // op7
    // Engine-defined; the system's nodes answer 0.
    virtual int32_t reserved8() = 0;  // op8
    virtual bool rename(IString* name) = 0;  // op9
    virtual bool setTime(int32_t kind, const EngineTime* time) = 0;  // op10

protected:
    ~INode() = default;
};

}  // namespace vlmx
