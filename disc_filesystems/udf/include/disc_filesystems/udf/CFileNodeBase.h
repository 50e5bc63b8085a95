#pragma once

// The node of one entry kind (fs::udf::FileEntry or fs::udf::ExtendedFileEntry):
// where the entry lies and the buffer that holds it, owned by read-only nodes,
// the image's block for writable files.

#include "disc_filesystems/udf/IFileNode.h"

#include <cstdint>
#include <vector>

template <typename Entry>
class CFileNodeBase : public fs::udf::IFileNode {
public:
    // A read-only node over a copy of the entry's block(s).
    CFileNodeBase(int32_t partition, int64_t block, int64_t blockSize, std::vector<uint8_t> entry);

    void release() override;
    int64_t getSize() const override;
    int64_t getBlockCount() const override;
    int32_t getPartition() const override { return m_partition; }
    int64_t getLocation() const override { return m_block; }
    fs::udf::CEnumAllocationDescriptors* createAllocationEnumerator(fs::udf::IPartitionReader* volume) const override;
    uint8_t getFileType() const override;
    bool isLoaded() const override { return m_entry != nullptr; }
    void unload() override;
    fs::udf::Timestamp getModificationTime() const override;
    fs::udf::Timestamp getAccessTime() const override;
    fs::udf::Timestamp getAttributeTime() const override;
    std::vector<uint8_t> readAll(fs::udf::IPartitionReader* volume) const override;

protected:
    CFileNodeBase() = default;
    ~CFileNodeBase() override = default;

    // The entry, or null when none is loaded or opened.
    Entry* entry() const { return reinterpret_cast<Entry*>(m_entry); }
    // The entry of an opened writable file; throws fs::CException when there is none.
    Entry& openEntry() const;

    int32_t m_partition = -1;
    int64_t m_block = -1;
    int64_t m_blockSize = 0;
    uint8_t* m_entry = nullptr;
    std::vector<uint8_t> m_ownedEntry;
};
