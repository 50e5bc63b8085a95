#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IDirectory;
class INameConverterFactory;
class IReadStream;
class IString;

// A disc volume: a tree of directories and files that is laid out into one
// image stream, or the tree of an existing session opened read-only.
class IVolume : public IInterface {
public:
    static constexpr int32_t kId = 27;

    // Lays out the image; bit 0 of relocateAll places again files that
    // already have a location.
    virtual bool prepare(int32_t relocateAll) = 0;  // op1
    // The image stream with a reference; only after a successful prepare or
    // on an opened volume.
    virtual IReadStream* createReadStream() = 0;  // op2
    virtual bool unprepare() = 0;  // op3
    virtual bool isReadOnly() = 0;  // op4
    virtual IDirectory* getRootDirectory() = 0;  // op5
    // Not supported by the system's volumes; they answer 0.
    virtual int32_t reserved6() = 0;  // op6
    virtual IString* getLabel() = 0;  // op7
    virtual bool setLabel(IString* label) = 0;  // op8
    // The image size in bytes, or its estimate before the layout, counting
    // the given further files and directories.
    virtual int64_t getCreatorValue(int32_t additionalFiles, int32_t additionalDirectories) = 0;  // op9
    // Places the volume on a medium (its session start becomes the medium's
    // start block).
    virtual bool assignToCreator(IInterface* medium) = 0;  // op10
    virtual bool checkWithCreator(IInterface* medium) = 0;  // op11
    virtual INameConverterFactory* createNameConverterFactory() = 0;  // op12

protected:
    ~IVolume() = default;
};

}  // namespace vlmx
