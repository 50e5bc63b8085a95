#pragma once

// Walks the long allocation descriptors of an entry and its continuation blocks.

#include "disc_filesystems/udf/CEnumAllocationDescriptorsBase.h"

namespace fs::udf {

class CEnumAllocationLongDescriptors : public CEnumAllocationDescriptorsBase<Long_ad> {
public:
    using CEnumAllocationDescriptorsBase<Long_ad>::CEnumAllocationDescriptorsBase;

    CEnumAllocationLongDescriptors* clone() const override;
    Long_ad getLongDescriptor() const { return getDescriptor(); }
};

}  // namespace fs::udf
