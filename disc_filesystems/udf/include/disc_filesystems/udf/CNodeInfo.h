#pragma once

// What a reader learns about one directory entry of a volume: its name,
// size, place, times and allocation.

#include "disc_filesystems/udf/udfStructures.h"

#include <cstdint>
#include <string>

namespace fs::udf {

class CEnumAllocationDescriptors;

class CNodeInfo {
public:
    virtual ~CNodeInfo() = default;
    virtual std::u16string getName() const = 0;
    // -1 when the entry cannot be loaded.
    virtual int64_t getSize() = 0;
    virtual int64_t getBlockCount() = 0;
    virtual int32_t getPartition() const = 0;
    virtual int64_t getLocation() const = 0;
    // A zero timestamp when the entry cannot be loaded.
    virtual Timestamp getModificationTime() = 0;
    virtual Timestamp getAccessTime() = 0;
    virtual Timestamp getAttributeTime() = 0;
    // Null when the entry cannot be loaded; the caller releases it.
    virtual CEnumAllocationDescriptors* createAllocationEnumerator() = 0;
    virtual bool isDirectory() const = 0;
};

}  // namespace fs::udf
