/*
 * Instantiates the descriptor enumerator base for Short_ad in this unit and clones the short
 * enumerator through its copy constructor.
 */
#include "disc_filesystems/udf/CEnumAllocationShortDescriptors.h"

namespace fs::udf {

template class CEnumAllocationDescriptorsBase<Short_ad>;

CEnumAllocationShortDescriptors* CEnumAllocationShortDescriptors::clone() const
{
    return new CEnumAllocationShortDescriptors(*this);
}

}  // namespace fs::udf
