#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IString;

// The "ElTorito" component (182) of a data project: the boot image that
// makes its disc bootable. The boot entry is a descriptor
// "bootimage.raw:<platform>;<emulation>;<sectors>;<load segment>", for
// example "bootimage.raw:x86;noemulation;4;0"; without one the disc is not
// bootable.
class IElToritoComponent : public IInterface {
public:
    static constexpr int32_t kId = 182;

    // The URL of the boot-image file, or null for none.
    virtual bool setBootImageFile(IString* url) = 0;  // op1
    // The boot entry's descriptor, or null for none.
    virtual bool setBootEntry(IString* descriptor) = 0;  // op2

protected:
    virtual ~IElToritoComponent() = default;
};

}  // namespace vlmx
