/*
 * Reads the allocation type and descriptor area from a raw file entry and returns a new enumerator
 * for that allocation form, which the caller then owns. Malformed entries throw
 * CFilesystemCorrupt.
 */
#include "disc_filesystems/udf/createAllocationEnumerator.h"

#include "disc_filesystems/udf/CEntryView.h"
#include "disc_filesystems/udf/CEnumAllocationEmbeddedDescriptors.h"
#include "disc_filesystems/udf/CEnumAllocationExtentedDescriptors.h"
#include "disc_filesystems/udf/CEnumAllocationLongDescriptors.h"
#include "disc_filesystems/udf/CEnumAllocationShortDescriptors.h"
#include "disc_filesystems/udf/fsErrors.h"

namespace fs::udf {

CEnumAllocationDescriptors* createAllocationEnumerator(const void* entry, int32_t partition, int64_t block,
                                                       int64_t blockSize, IPartitionReader* volume)
{
    const CEntryView view(const_cast<void*>(entry));
    const uint64_t offset = view.getDescriptorOffset();
    const uint32_t length = view.getLengthOfAllocationDescriptors();
    // The descriptor area must lie inside one block. With 2048-byte blocks, an offset of 176 plus
    // a length of 1900 reaches 2076 and throws.
    if (blockSize <= 0 || offset + length > uint64_t(blockSize))
        throw fs::CFilesystemCorrupt();
    const uint8_t* descriptors = view.getDescriptorArea();
    switch (view.getAllocationType()) {
    case kAllocationShort:
        return new CEnumAllocationShortDescriptors(descriptors, length, blockSize, partition, volume);
    case kAllocationLong:
        return new CEnumAllocationLongDescriptors(descriptors, length, blockSize, partition, volume);
    case kAllocationExtended:
        return new CEnumAllocationExtentedDescriptors(descriptors, length, blockSize, partition, volume);
    case kAllocationEmbedded:
        // Embedded data lives inside the entry itself, so this enumerator gets the entry's
        // location, offset and length instead of a descriptor pointer.
        return new CEnumAllocationEmbeddedDescriptors(partition, block, int64_t(offset), length);
    // Any other allocation type value counts as corruption.
    default:
        throw fs::CFilesystemCorrupt();
    }
}

}  // namespace fs::udf
