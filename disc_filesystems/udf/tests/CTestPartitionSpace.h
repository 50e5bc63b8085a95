#pragma once

// Partitions of a UDF volume for tests: one free block buffer per partition
// index, answering as the volume builder does.

#include "disc_filesystems/udf/CBlockBuffer.h"
#include "disc_filesystems/udf/IPartitionSpace.h"
#include "disc_filesystems/udf/fileEntries.h"

#include <map>
#include <memory>

class CTestPartitionSpace : public fs::udf::IPartitionSpace {
public:
    explicit CTestPartitionSpace(int64_t blockSize = 2048, int partitions = 1, int64_t blocks = 0x8FFFFFFF)
        : m_blockSize(blockSize)
    {
        for (int index = 0; index < partitions; ++index)
            m_buffers[index] = std::make_unique<fs::CBlockBuffer>(blockSize, 0, blocks, fs::IBlockBuffer::kFree);
    }
    virtual ~CTestPartitionSpace() = default;

    int64_t getLogicalBlockSize() const override { return m_blockSize; }
    bool readPartitionBlocks(int32_t partition, int64_t block, void* destination, int64_t count) override
    {
        fs::IBlockBuffer* buffer = getPartitionBuffer(partition);
        return buffer && buffer->readBlocks(block, destination, count) == count;
    }
    fs::IBlockBuffer* getPartitionBuffer(int32_t partition) override
    {
        const auto found = m_buffers.find(partition);
        return found == m_buffers.end() ? nullptr : found->second.get();
    }
    uint16_t getDescriptorVersion() const override { return 2; }
    uint16_t getTagSerialNumber() const override { return 1; }

    fs::CBlockBuffer& buffer(int32_t partition = 0) { return *m_buffers.at(partition); }

    // A new entry in its own block of the partition, as a writable file has
    // it: the block's memory in the image.
    template <typename Entry = fs::udf::FileEntry>
    Entry* newEntry(uint16_t allocationType, int64_t& block, int32_t partition = 0)
    {
        block = buffer(partition).allocateBlocks(1, fs::IBlockBuffer::kAllocated);
        buffer(partition).materializeBlocks(block, 1);
        auto* entry = static_cast<Entry*>(buffer(partition).getBlockData(block));
        fs::udf::initialiseNewEntry(*entry, 17, allocationType, fs::udf::Timestamp{});
        return entry;
    }

private:
    int64_t m_blockSize;
    std::map<int32_t, std::unique_ptr<fs::CBlockBuffer>> m_buffers;
};
