#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IString;

// Turns node names into the identifiers of one name space, unique among the
// names that went through the same converter. The key (an object identity)
// always gets the same name. Kinds: 0 file, 1 directory, 2 volume label.
class INameConverter : public IInterface {
public:
    static constexpr int32_t kId = 29;

    // Bytes of the converted name; -1 when it cannot be converted.
    virtual int32_t getConvertedNameLength(const void* key, IString* name, int32_t kind) = 0;  // op1
    // Writes the converted name without terminator.
    virtual bool convertName(const void* key, void* buffer, IString* name, int32_t kind) = 0;  // op2
    virtual IString* createConvertedName(const void* key, IString* name, int32_t kind) = 0;  // op3

protected:
    virtual ~INameConverter() = default;
};

}  // namespace vlmx
