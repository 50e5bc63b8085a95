#pragma once
#include <cstdint>

#include "disc_filesystems/udf/CBlockBuffer.h"

namespace fs {

// Walks one of a block buffer's maps (all slices, or one of its indexes),
// presenting the slices whose tag matches (null: any) and, with a mask, whose
// flags share a bit with it.
class CSliceEnum : public IBlockBuffer::IEnum {
public:
    CSliceEnum(const CBlockBuffer::SliceMap& map, BlockTag tag, uint16_t mask);

    int64_t getFirst() const override;
    int64_t getCount() const override;
    uint16_t getFlags() const override;
    BlockTag getTag() const override;
    bool isValid() const override;
    void reset() override;
    bool next() override;

private:
    bool matches() const;
    void settle();

    const CBlockBuffer::SliceMap& m_map;
    CBlockBuffer::SliceMap::const_iterator m_current;
    BlockTag m_tag;
    uint16_t m_mask;
};

}  // namespace fs
