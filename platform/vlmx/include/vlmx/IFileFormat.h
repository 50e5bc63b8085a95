#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IString;

// A file format of the engine ("fileformat.discimage.iso", ".cuebin",
// ".vlmx", "fileformat.project.vlmx"), as the serializer registers it.
class IFileFormat : public IInterface {
public:
    static constexpr int32_t kId = 70;

    // The format's name, with one reference.
    virtual IString* GetName() = 0;  // op1

protected:
    virtual ~IFileFormat() = default;
};

}  // namespace vlmx
