#pragma once

// The one extent of an entry whose data is embedded: the L_AD bytes behind
// the fixed part and the extended attributes of the entry's own block.

#include "disc_filesystems/udf/CEnumAllocationDescriptors.h"

namespace fs::udf {

class CEnumAllocationEmbeddedDescriptors : public CEnumAllocationDescriptors {
public:
    CEnumAllocationEmbeddedDescriptors(int32_t entryPartition, int64_t entryBlock, int64_t dataOffset,
                                       int64_t dataLength);

    CEnumAllocationEmbeddedDescriptors* clone() const override;
    void reset() override { m_valid = true; }
    bool isValid() const override { return m_valid; }
    bool next() override { return m_valid = false; }
    int32_t getPartition() const override { return m_partition; }
    int64_t getLocation() const override { return m_block; }
    int64_t getEnd() const override { return m_block + 1; }
    int64_t getOffset() const override { return m_offset; }
    int64_t getLength() const override { return m_length; }
    int64_t getBlockCount() const override { return 1; }
    const uint8_t* getContinuationBlock() const override { return nullptr; }
    void getContinuationLocation(int32_t&, int64_t&) const override {}

private:
    int32_t m_partition;
    int64_t m_block;
    int64_t m_offset;
    int64_t m_length;
    bool m_valid = true;
};

}  // namespace fs::udf
