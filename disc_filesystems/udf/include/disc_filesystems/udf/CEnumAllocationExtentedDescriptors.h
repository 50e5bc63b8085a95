#pragma once

// Walks the extended allocation descriptors of an entry and its continuation blocks.

#include "disc_filesystems/udf/CEnumAllocationDescriptorsBase.h"

namespace fs::udf {

class CEnumAllocationExtentedDescriptors : public CEnumAllocationDescriptorsBase<Ext_ad> {
public:
    using CEnumAllocationDescriptorsBase<Ext_ad>::CEnumAllocationDescriptorsBase;

    CEnumAllocationExtentedDescriptors* clone() const override;
    Ext_ad getExtendedDescriptor() const { return getDescriptor(); }
};

}  // namespace fs::udf
