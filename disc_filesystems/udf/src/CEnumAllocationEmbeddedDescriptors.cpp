/*
 * Holds where a file entry lies and the byte offset and length of the data embedded in it, and
 * clones an enumerator by copy-constructing it on the heap.
 */
#include "disc_filesystems/udf/CEnumAllocationEmbeddedDescriptors.h"

namespace fs::udf {

CEnumAllocationEmbeddedDescriptors::CEnumAllocationEmbeddedDescriptors(int32_t entryPartition, int64_t entryBlock,
                                                                       int64_t dataOffset, int64_t dataLength)
    : m_partition(entryPartition), m_block(entryBlock), m_offset(dataOffset), m_length(dataLength)
{
}

CEnumAllocationEmbeddedDescriptors* CEnumAllocationEmbeddedDescriptors::clone() const
{
    return new CEnumAllocationEmbeddedDescriptors(*this);
}

}  // namespace fs::udf
