/*
 * Holds extents in a vector and walks them by index. add appends and getExtents exposes the whole
 * list whatever the position. clone copies the list and the index, so a clone moves on its own.
 * Every getter reads the entry at the index, so it needs isValid to be true.
 */
#pragma once

// Extents held in a list, as the volume builder's allocation hands them out
// (offset 0 for every allocated extent).

#include "disc_filesystems/udf/CEnumExtents.h"

#include <vector>

namespace fs::udf {

class CEnumExtentsVector : public CEnumExtents {
public:
    // blockCount is stored, not derived from length, so getEnd uses whatever the filler set.
    struct SExtent {
        int32_t partition = 0;
        int64_t location = 0;
        int64_t length = 0;
        int64_t blockCount = 0;
        int64_t offset = 0;
    };

    CEnumExtentsVector() = default;
    explicit CEnumExtentsVector(std::vector<SExtent> extents) : m_extents(std::move(extents)) {}

    void add(const SExtent& extent) { m_extents.push_back(extent); }
    const std::vector<SExtent>& getExtents() const { return m_extents; }

    CEnumExtentsVector* clone() const override { return new CEnumExtentsVector(*this); }
    // Only rewinds the index; the list is kept.
    void reset() override { m_index = 0; }
    bool isValid() const override { return m_index < m_extents.size(); }
    bool next() override;
    int32_t getPartition() const override { return current().partition; }
    int64_t getLocation() const override { return current().location; }
    int64_t getEnd() const override { return current().location + current().blockCount; }
    int64_t getOffset() const override { return current().offset; }
    int64_t getLength() const override { return current().length; }
    int64_t getBlockCount() const override { return current().blockCount; }

private:
    const SExtent& current() const;

    std::vector<SExtent> m_extents;
    size_t m_index = 0;
};

}  // namespace fs::udf
