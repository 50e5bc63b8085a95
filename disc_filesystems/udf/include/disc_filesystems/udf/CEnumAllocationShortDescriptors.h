#pragma once

// Walks the short allocation descriptors of an entry and its continuation blocks.

#include "disc_filesystems/udf/CEnumAllocationDescriptorsBase.h"

namespace fs::udf {

class CEnumAllocationShortDescriptors : public CEnumAllocationDescriptorsBase<Short_ad> {
public:
    using CEnumAllocationDescriptorsBase<Short_ad>::CEnumAllocationDescriptorsBase;

    CEnumAllocationShortDescriptors* clone() const override;
    Short_ad getShortDescriptor() const { return getDescriptor(); }
};

}  // namespace fs::udf
