#pragma once
#include <cstdint>
#include <vector>

#include "disc_filesystems/udf/IBlockSource.h"
#include "disc_filesystems/udf/udfStructures.h"

namespace fs {
class IBlockBuffer;
}
namespace fs::udf {
class CVolumeBuilder;
}

// The File Entries (Extended File Entries from UDF 2.00) of the plain files
// of the UDF bridge: one small row per file, and the entry itself written
// only when the image reads its block, so that an image of many files holds
// no entry block in memory. A row's data is one run of blocks described by
// as many allocation descriptors as the longest extent needs; a file whose
// descriptors would not fit its entry takes the builder's own files.
class CUdfFileEntries final : public fs::IBlockSource {
public:
    struct SRow {
        int32_t entryBlock;    // in the directory part
        int32_t dataLocation;  // absolute block, while the file has data
        int64_t size;
        uint64_t uniqueId;
        fs::udf::Timestamp modified;
        fs::udf::Timestamp attributes;
    };

    // The builder outlives the rows; now is the entries' access time.
    CUdfFileEntries(fs::udf::CVolumeBuilder& builder, const fs::udf::Timestamp& now);

    // Whether the descriptors of a file of size bytes fit into its entry.
    bool fits(int64_t size) const;
    void reserve(size_t rows) { m_rows.reserve(rows); }
    // Rows are added with ascending entry blocks.
    void add(const SRow& row);
    // The row of the entry block, or null.
    SRow* find(int64_t entryBlock);
    // Records where the row's data lies; throws fs::CUnsupported for data
    // that no descriptor of this volume can describe.
    void setDataLocation(SRow& row, int64_t location) const;
    // Maps the rows' blocks of the directory part to this source; the
    // builder's areas must be laid out.
    void mapInto(fs::IBlockBuffer& directoryPart);

    // fs::IBlockSource: the blocks of the directory part.
    int64_t getFirstBlock() const override { return 0; }
    int64_t getBlockCount() const override;
    int64_t getBlockSize() const override;
    int64_t readBlocks(int64_t first, void* destination, int64_t count) override;

private:
    // A data block as a builder area and a block of it.
    struct SDataAddress {
        int32_t part;
        int64_t block;
    };

    SDataAddress locate(int64_t location) const;
    void writeEntry(const SRow& row, uint8_t* block) const;
    template <typename Descriptor>
    uint32_t writeDescriptors(const SRow& row, uint8_t* area) const;

    fs::udf::CVolumeBuilder& m_builder;
    fs::udf::Timestamp m_now;
    std::vector<SRow> m_rows;
};
