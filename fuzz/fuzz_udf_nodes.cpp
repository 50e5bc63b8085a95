// Loads an untrusted UDF entry as a read-only node and reads its whole
// content, then walks the identifier descriptors behind it with a node
// iterator: the input is a run of 512-byte blocks of one partition, the
// entry in block 0, identifier descriptors from block 1 on.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "disc_filesystems/udf/CEnumAllocationDescriptors.h"
#include "disc_filesystems/udf/CNodeIterator.h"
#include "disc_filesystems/udf/IFileNode.h"
#include "disc_filesystems/udf/IPartitionReader.h"
#include "disc_filesystems/udf/fileEntries.h"
#include "disc_filesystems/udf/fsErrors.h"

namespace {

// Serves the input as partition 0 of 512-byte blocks, loads block 0 as a read-only node and reads
// all of its content. Then it walks file identifier descriptors from block 1 onward, building a
// node iterator over each one's bytes and asking it for name, size and an allocation enumerator.
// One partition object serves both passes, and each pass catches fs::CException on its own.
constexpr int64_t kBlockSize = 512;

class CInputPartition : public fs::udf::IPartitionReader {
public:
    // A trailing partial block is dropped: 700 bytes give a single readable block.
    CInputPartition(const uint8_t* data, size_t size) : m_data(data), m_blocks(int64_t(size) / kBlockSize) {}
    virtual ~CInputPartition() = default;

    int64_t getLogicalBlockSize() const override { return kBlockSize; }
    bool readPartitionBlocks(int32_t partition, int64_t block, void* destination, int64_t count) override
    {
        if (partition != 0 || block < 0 || count < 0 || block + count > m_blocks)
            return false;
        std::memcpy(destination, m_data + block * kBlockSize, size_t(count * kBlockSize));
        return true;
    }

private:
    const uint8_t* m_data;
    int64_t m_blocks;
};

void readNode(CInputPartition& partition)
{
    // The node is loaded from block 0 of partition 0 with a length of one block.
    fs::udf::IFileNode* node = fs::udf::loadNode(partition, 0, 0, uint32_t(kBlockSize));
    if (!node)
        return;
    // Catching here, inside readNode, lets release still run when reading the content throws.
    try {
        (void)node->readAll(&partition);
    } catch (const fs::CException&) {
    }
    node->release();
}

void iterate(CInputPartition& partition, const uint8_t* data, size_t size)
{
    size_t offset = kBlockSize;
    while (offset + fs::udf::FileIdentifierDescriptor::kFixedSize <= size) {
        const auto fields = fs::udf::parseFileIdentifierDescriptor(data + offset, size - offset);
        const size_t length = fs::udf::fileIdentifierDescriptorSize(fields.implementationUse.size(), fields.identifier.size());
        // The copied bytes are clamped to the input's end: at offset 1000 with a computed length
        // of 100 and 1024 bytes of input, the iterator gets 24 bytes.
        fs::udf::CNodeIterator iterator(partition, std::vector<uint8_t>(data + offset, data + std::min(size, offset + length)));
        (void)iterator.getName();
        (void)iterator.getSize();
        // A null enumerator is skipped; a returned one is released at once.
        if (fs::udf::CEnumAllocationDescriptors* extents = iterator.createAllocationEnumerator())
            extents->release();
        offset += length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Input must hold 1 to 64 whole or partial blocks, 512 to 32768 bytes.
    if (size < size_t(kBlockSize) || size > 64 * size_t(kBlockSize))
        return 0;
    CInputPartition partition(data, size);
    try {
        readNode(partition);
    } catch (const fs::CException&) {
    }
    try {
        iterate(partition, data, size);
    } catch (const fs::CException&) {
    }
    return 0;
}
