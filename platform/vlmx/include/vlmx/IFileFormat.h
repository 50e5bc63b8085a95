#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IEnum;
class IString;

// A file format of the engine ("fileformat.discimage.iso", ".cuebin",
// ".vlmx", "fileformat.project.vlmx"), as the serializer registers it.
class IFileFormat : public IInterface {
public:
    static constexpr int32_t kId = 70;

    // The name shown to the user ("ISO", "CUE/BIN", "CRVDISC"), with one
    // reference.
    virtual IString* GetFormatName() = 0;  // op1
    // The id the serializer knows the format by ("fileformat.discimage.iso"),
    // with one reference.
    virtual IString* GetFormatId() = 0;  // op2
    // The file extensions with their leading dot, as an `IEnum` of `IString`
    // (10), with one reference.
    virtual IEnum* GetExtensions() = 0;  // op3

protected:
    virtual ~IFileFormat() = default;
};

}  // namespace vlmx
