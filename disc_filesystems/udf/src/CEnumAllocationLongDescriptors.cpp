/*
 * Instantiates the descriptor enumerator base for Long_ad in this unit and clones the long
 * enumerator through its copy constructor.
 */
#include "disc_filesystems/udf/CEnumAllocationLongDescriptors.h"

namespace fs::udf {

template class CEnumAllocationDescriptorsBase<Long_ad>;

CEnumAllocationLongDescriptors* CEnumAllocationLongDescriptors::clone() const
{
    return new CEnumAllocationLongDescriptors(*this);
}

}  // namespace fs::udf
