#pragma once
#include <cstdint>

#include "disc_filesystems/iso/IISOVolumeServices.h"

class CExtentSpaceMap;

namespace vlmx {
class IString;
}

// What the directory hierarchies ask of the volume beyond the tree's
// services: the label, the image size, the disc-information record, the UDF
// data area and the extent space map their tables are placed in. The volume
// implements it; tests use a small double.
class IISOLayoutVolume : public IISOVolumeServices {
public:
    // With a reference.
    virtual vlmx::IString* getLabel() = 0;
    // Bytes of the composed image (blocks of the map's block size).
    virtual int64_t getImageBytes() = 0;
    // The block of the disc-information record, -1 when there is none.
    virtual int64_t getDiscInfoBlock() = 0;
    // Relative to the session start: where UDF file data begins.
    virtual int32_t getFirstUdfDataBlock() = 0;
    virtual CExtentSpaceMap& getExtentSpaceMap() = 0;

protected:
    ~IISOLayoutVolume() override = default;
};
