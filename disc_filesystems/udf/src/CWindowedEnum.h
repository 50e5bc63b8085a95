#pragma once
#include <cstdint>
#include <memory>

#include "disc_filesystems/udf/IBlockBuffer.h"

namespace fs {

// Presents a parent buffer's enumerator in window coordinates: slices are cut
// to the window and those left empty are skipped.
class CWindowedEnum : public IBlockBuffer::IEnum {
public:
    CWindowedEnum(std::unique_ptr<IBlockBuffer::IEnum> parent, int64_t offset, int64_t length);

    int64_t getFirst() const override;
    int64_t getCount() const override;
    uint16_t getFlags() const override;
    BlockTag getTag() const override;
    bool isValid() const override;
    void reset() override;
    bool next() override;

private:
    void settle();

    std::unique_ptr<IBlockBuffer::IEnum> m_parent;
    int64_t m_offset;
    int64_t m_length;
    int64_t m_first = 0;
    int64_t m_count = 0;
};

}  // namespace fs
