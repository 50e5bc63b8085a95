#pragma once

// What a file's allocation needs of the volume builder: the content buffers
// of its partition areas (by partition index) to allocate, materialize and
// release blocks in, and the tag values of the volume's descriptors.

#include "disc_filesystems/udf/IPartitionReader.h"

#include <cstdint>

namespace fs {
class IBlockBuffer;
}

namespace fs::udf {

class IPartitionSpace : public IPartitionReader {
public:
    // The content buffer of the partition area, or null for an unknown index.
    virtual fs::IBlockBuffer* getPartitionBuffer(int32_t partition) = 0;
    virtual uint16_t getDescriptorVersion() const = 0;
    virtual uint16_t getTagSerialNumber() const = 0;

protected:
    ~IPartitionSpace() = default;
};

}  // namespace fs::udf
