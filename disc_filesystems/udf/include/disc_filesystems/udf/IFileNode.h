#pragma once

// An entry (File Entry or Extended File Entry) of a UDF volume as a node:
// its size, place, allocation and times. Read-only nodes own a copy of the
// entry; the writable files of the builder work in the image's own block.

#include "disc_filesystems/udf/udfStructures.h"

#include <cstdint>
#include <vector>

namespace fs::udf {

class CEnumAllocationDescriptors;
class IPartitionReader;

class IFileNode {
public:
    virtual void release() = 0;
    // Information length.
    virtual int64_t getSize() const = 0;
    // Information length rounded up to whole blocks.
    virtual int64_t getBlockCount() const = 0;
    virtual int32_t getPartition() const = 0;
    virtual int64_t getLocation() const = 0;
    // The enumerator the entry's allocation type selects; the caller releases it.
    virtual CEnumAllocationDescriptors* createAllocationEnumerator(IPartitionReader* volume) const = 0;
    virtual uint8_t getFileType() const = 0;
    virtual bool isLoaded() const = 0;
    // Frees the entry buffer of a read-only node.
    virtual void unload() = 0;
    virtual Timestamp getModificationTime() const = 0;
    virtual Timestamp getAccessTime() const = 0;
    virtual Timestamp getAttributeTime() const = 0;
    // The whole content back to back; throws fs::CFilesystemCorrupt when the
    // entry has no extent or an extent lies in an unknown partition.
    virtual std::vector<uint8_t> readAll(IPartitionReader* volume) const = 0;

protected:
    virtual ~IFileNode() = default;
};

// Loads the entry an ICB points at: the blocks covered by the extent length
// (its low 30 bits) from the partition the ICB names. Answers null when the
// volume does not know the partition; throws fs::CFilesystemCorrupt for an
// entry that is not a sound File Entry or Extended File Entry.
IFileNode* loadNode(IPartitionReader& volume, int32_t partition, int64_t block, uint32_t extentLength);

}  // namespace fs::udf
