#pragma once

// Stands on one File Identifier Descriptor of a directory read from a volume
// and loads the entry it points at on first use. The caller moves it from
// descriptor to descriptor with setIdentifier.

#include "disc_filesystems/udf/CNodeInfo.h"

#include <cstdint>
#include <vector>

namespace fs::udf {

class IFileNode;
class IPartitionReader;

class CNodeIterator : public CNodeInfo {
public:
    // `identifier` holds one whole File Identifier Descriptor.
    CNodeIterator(IPartitionReader& volume, std::vector<uint8_t> identifier);
    ~CNodeIterator() override;
    CNodeIterator(const CNodeIterator&) = delete;
    CNodeIterator& operator=(const CNodeIterator&) = delete;

    std::u16string getName() const override;
    int64_t getSize() override;
    int64_t getBlockCount() override;
    int32_t getPartition() const override;
    int64_t getLocation() const override;
    Timestamp getModificationTime() override;
    Timestamp getAccessTime() override;
    Timestamp getAttributeTime() override;
    CEnumAllocationDescriptors* createAllocationEnumerator() override;
    bool isDirectory() const override;

    // Moves to another descriptor; the loaded entry is dropped. Throws
    // fs::CFilesystemCorrupt when the descriptor's lengths leave its bytes.
    void setIdentifier(std::vector<uint8_t> identifier);

private:
    // The entry, loaded on first use; null when it cannot be loaded.
    IFileNode* node();
    void dropNode();

    IPartitionReader& m_volume;
    std::vector<uint8_t> m_identifier;
    IFileNode* m_node = nullptr;
    bool m_tried = false;
};

}  // namespace fs::udf
