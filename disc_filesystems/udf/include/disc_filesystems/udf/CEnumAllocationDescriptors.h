#pragma once

// An extent enumerator over the allocation descriptors of an entry, which
// also tells the continuation block it currently reads from.

#include "disc_filesystems/udf/CEnumExtents.h"

namespace fs::udf {

class CEnumAllocationDescriptors : public CEnumExtents {
public:
    CEnumAllocationDescriptors* clone() const override = 0;
    // The continuation block in use (its header and descriptors), or null
    // while the walk is in the entry itself.
    virtual const uint8_t* getContinuationBlock() const = 0;
    // Partition and block of that continuation block; the outputs stay as
    // they were when there is none.
    virtual void getContinuationLocation(int32_t& partition, int64_t& block) const = 0;
};

}  // namespace fs::udf
