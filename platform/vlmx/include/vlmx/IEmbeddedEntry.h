#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IEnum;
class IReadStream;
class IString;

// One directory or file of an embedded object's file system (the engine's
// own id): what a listing of interface 91 hands out.
class IEmbeddedEntry : public IInterface {
public:
    static constexpr int32_t kId = 30010;
    static constexpr int32_t kDirectory = 1;
    static constexpr int32_t kFile = 2;

    // The entry's full "embobj:" name; a directory's ends with "/".
    virtual IString* getName() = 0;  // op1
    // kDirectory or kFile.
    virtual int32_t getMode() = 0;  // op2
    // The file's length in bytes; 0 for a directory.
    virtual int64_t getSize() = 0;  // op3
    // A directory's entries (IEmbeddedEntry); null for a file.
    virtual IEnum* openListing() = 0;  // op4
    // A file's bytes; null for a directory.
    virtual IReadStream* openReadStream() = 0;  // op5

protected:
    virtual ~IEmbeddedEntry() = default;
};

}  // namespace vlmx
