#pragma once

// Makes the extent enumerator that an entry's ICB flags select.

#include <cstdint>

namespace fs::udf {

class CEnumAllocationDescriptors;
class IPartitionReader;

// The entry (File Entry or Extended File Entry) lies at block `block` of
// partition `partition` and must outlive the enumerator. Short, long and
// extended descriptors are walked through `volume`; embedded data is one
// extent in the entry's own block. Throws fs::CFilesystemCorrupt for the
// reserved allocation types 4-7, an unknown tag identifier, or descriptors
// that leave the entry's block.
CEnumAllocationDescriptors* createAllocationEnumerator(const void* entry, int32_t partition, int64_t block,
                                                       int64_t blockSize, IPartitionReader* volume);

}  // namespace fs::udf
