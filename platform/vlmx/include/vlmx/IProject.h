#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IOptions;
class IString;

// A project (53): what the engine compiles into one disc. Kinds: 0 data.
class IProject : public IInterface {
public:
    static constexpr int32_t kId = 53;

    virtual int32_t getKind() = 0;  // op1
    // The sub-type name (for example "project.subtype.pp.video_ts") with a
    // reference; the empty string when none is set.
    virtual IString* getSubType() = 0;  // op2
    virtual bool setSubType(IString* subType) = 0;  // op3
    virtual bool requiresFinalizing() = 0;  // op4
    // The component of that name ("Data") with a reference, or null.
    virtual IInterface* getComponent(IString* name) = 0;  // op5
    virtual int32_t reserved6() = 0;  // op6
    virtual int32_t reserved7() = 0;  // op7
    virtual int32_t reserved8() = 0;  // op8
    virtual int32_t reserved9() = 0;  // op9
    // The writing options (86) with a reference.
    virtual IOptions* getOptions() = 0;  // op10

protected:
    ~IProject() = default;
};

}  // namespace vlmx
