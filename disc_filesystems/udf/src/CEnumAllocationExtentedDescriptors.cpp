/*
 * Instantiates the descriptor enumerator base for Ext_ad in this unit and clones the extended
 * enumerator through its copy constructor.
 */
#include "disc_filesystems/udf/CEnumAllocationExtentedDescriptors.h"

namespace fs::udf {

template class CEnumAllocationDescriptorsBase<Ext_ad>;

CEnumAllocationExtentedDescriptors* CEnumAllocationExtentedDescriptors::clone() const
{
    return new CEnumAllocationExtentedDescriptors(*this);
}

}  // namespace fs::udf
