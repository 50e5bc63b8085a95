// Reads an untrusted UDF file entry and walks its allocation descriptors: the
// input is a run of 512-byte blocks of one partition, the entry in block 0,
// continuation blocks and identifier descriptors anywhere behind it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "disc_filesystems/udf/CEnumAllocationDescriptors.h"
#include "disc_filesystems/udf/IPartitionReader.h"
#include "disc_filesystems/udf/createAllocationEnumerator.h"
#include "disc_filesystems/udf/dstrings.h"
#include "disc_filesystems/udf/fileEntries.h"
#include "disc_filesystems/udf/fsErrors.h"

namespace {

// Serves the input to the UDF code as partition 0, made of 512-byte blocks, through
// CInputPartition. Block 0 is checked and loaded as a file entry whose allocation descriptors are
// walked with a step budget. A second pass parses file identifier descriptors packed from block 1
// to the end. Each pass catches fs::CException on its own, so a failed walk still lets the
// identifiers be read.
constexpr int64_t kBlockSize = 512;

class CInputPartition : public fs::udf::IPartitionReader {
public:
    // Only whole blocks count: 1300 bytes give 2 blocks, and the 276-byte tail can never be read.
    CInputPartition(const uint8_t* data, size_t size) : m_data(data), m_blocks(int64_t(size) / kBlockSize) {}
    virtual ~CInputPartition() = default;

    int64_t getLogicalBlockSize() const override { return kBlockSize; }
    bool readPartitionBlocks(int32_t partition, int64_t block, void* destination, int64_t count) override
    {
        // Any read that reaches past the last whole block is refused instead of copied.
        if (partition != 0 || block < 0 || count < 0 || block + count > m_blocks)
            return false;
        std::memcpy(destination, m_data + block * kBlockSize, size_t(count * kBlockSize));
        return true;
    }

private:
    const uint8_t* m_data;
    int64_t m_blocks;
};

void walkEntry(const uint8_t* data, size_t size)
{
    // Copies exactly block 0, which exists because the entry point refuses input under 512 bytes.
    std::vector<uint8_t> entry(data, data + kBlockSize);
    fs::udf::checkLoadedEntry(entry.data(), kBlockSize);
    CInputPartition partition(data, size);
    fs::udf::PEnumExtents<fs::udf::CEnumAllocationDescriptors> extents(
        fs::udf::createAllocationEnumerator(entry.data(), 0, 0, kBlockSize, &partition));
    // Decrementing before each step caps the walk at 4095 descriptors, so a chain of continuation
    // blocks that loops back still ends.
    int budget = 4096;
    for (bool valid = extents->isValid(); valid && --budget > 0; valid = extents->next()) {
        // Halfway through, a clone is made and advanced once, so the clone's own steps run
        // alongside the original's walk.
        if (budget == 2048) {
            fs::udf::PEnumExtents<fs::udf::CEnumAllocationDescriptors> copy(extents->clone());
            copy->next();
        }
        (void)extents->getEnd();
    }
}

void readIdentifiers(const uint8_t* data, size_t size)
{
    size_t offset = kBlockSize;
    // A descriptor is parsed only while its fixed part fits in the remaining bytes; the offset
    // then moves by the size computed from its variable fields.
    while (offset + fs::udf::FileIdentifierDescriptor::kFixedSize <= size) {
        const auto fields = fs::udf::parseFileIdentifierDescriptor(data + offset, size - offset);
        (void)fs::udf::decodeDcharacters(fields.identifier.data(), fields.identifier.size());
        offset += fs::udf::fileIdentifierDescriptorSize(fields.implementationUse.size(), fields.identifier.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Accepts 1 to 64 blocks, 512 to 32768 bytes.
    if (size < size_t(kBlockSize) || size > 64 * size_t(kBlockSize))
        return 0;
    try {
        walkEntry(data, size);
    } catch (const fs::CException&) {
    }
    try {
        readIdentifiers(data, size);
    } catch (const fs::CException&) {
    }
    return 0;
}
