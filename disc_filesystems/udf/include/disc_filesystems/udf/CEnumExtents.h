#pragma once

// Walks the extents of a UDF file: the runs of logical blocks (in a partition)
// that hold its data, in file order. Enumerators are made by the file nodes
// and the volume builder's allocation and are destroyed with release.

#include <cstdint>
#include <memory>

namespace fs::udf {

class CEnumExtents {
public:
    // A new enumerator at the same position.
    virtual CEnumExtents* clone() const = 0;
    // Back to the first extent.
    virtual void reset() = 0;
    // Destroys the enumerator.
    virtual void release() { delete this; }
    // A current extent exists.
    virtual bool isValid() const = 0;
    // Advances, then answers isValid.
    virtual bool next() = 0;
    virtual int32_t getPartition() const = 0;
    // First logical block of the extent.
    virtual int64_t getLocation() const = 0;
    // Location plus the length in blocks.
    virtual int64_t getEnd() const = 0;
    // Byte offset of the data inside the first block.
    virtual int64_t getOffset() const = 0;
    // Length in bytes.
    virtual int64_t getLength() const = 0;
    // Length in blocks, rounded up.
    virtual int64_t getBlockCount() const = 0;

protected:
    virtual ~CEnumExtents() = default;
};

struct SReleaseEnumExtents {
    void operator()(CEnumExtents* extents) const { extents->release(); }
};

template <typename Enum = CEnumExtents>
using PEnumExtents = std::unique_ptr<Enum, SReleaseEnumExtents>;

}  // namespace fs::udf
