#pragma once

// A writable file of one entry kind (File Entry 261 or Extended File Entry
// 266) whose entry is the memory of its block in the image being built. It
// buffers writes one block at a time and registers the finishing steps of
// its entry with the volume builder when committed.

#include "disc_filesystems/udf/CAllocationState.h"
#include "disc_filesystems/udf/CInvalidICBLocation.h"
#include "disc_filesystems/udf/IBlockSource.h"
#include "disc_filesystems/udf/udfStructures.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace fs::udf {
class CVolumeBuilder;
}

template <typename Node, uint16_t TagIdentifier, typename Interface>
class CFileBase : public Node, public Interface {
public:
    using CInvalidICBLocation = fs::udf::CInvalidICBLocation<TagIdentifier>;

    explicit CFileBase(fs::udf::CVolumeBuilder& builder);
    ~CFileBase() override;
    CFileBase(const CFileBase&) = delete;
    CFileBase& operator=(const CFileBase&) = delete;

    // Erases an entry that is still open (size 0, its block given back),
    // then destroys the object; close first to keep the entry.
    void release() override;
    uint16_t getTagIdentifier() const override { return TagIdentifier; }
    uint32_t open(int32_t partition, int64_t block, uint32_t flags) override;
    void commit() override;
    void reset() override;
    void close() override;
    void setLinkCount(uint16_t count) override;
    uint16_t getLinkCount() const override;
    uint64_t getUniqueId() const override;
    void setUniqueId(uint64_t id) override;
    int64_t getEmbeddedCapacity() const override;
    void setEmbeddedData(const void* bytes, int64_t length) override;
    void setEmbeddedDataFromBlock(fs::IBlockSource& source, int64_t block, int64_t offset, int64_t length) override;
    void setAllocationType(uint16_t type) override;
    void appendExtents(fs::udf::CEnumExtents& extents) override;
    void appendExtent(int32_t partition, int64_t block, int64_t length) override;
    void setSize(int64_t length) override;
    int64_t getBlockCount() const override;
    int64_t getSize() const override;
    void flush() override;
    int64_t write(const void* bytes, int64_t count) override;
    int64_t writeThrough(const void* bytes, int64_t count) override;
    int64_t read(void* bytes, int64_t count) override;
    void setFileType(uint8_t type) override;
    void setPermissions(uint32_t permissions) override;
    void setUid(uint32_t uid) override;
    void setGid(uint32_t gid) override;
    void setModificationTime(const fs::udf::Timestamp& time) override;
    void setAccessTime(const fs::udf::Timestamp& time) override;
    void setAttributeTime(const fs::udf::Timestamp& time) override;
    void getIcb(int32_t& partition, int64_t& block) const override;
    int64_t seek(int64_t offset, int origin) override;
    int64_t tell() const override { return m_position; }

    bool isOpen() const { return this->m_entry != nullptr; }
    fs::udf::CVolumeBuilder& getBuilder() const { return m_builder; }

protected:
    bool isEmbedded() const;
    fs::udf::CAllocationState& state() const;

private:
    // Moves count bytes between the file at the position and memory (one of
    // the two pointers is null) without touching the write cache.
    void transfer(uint8_t* destination, const uint8_t* source, int64_t count);
    void writeDirect(const void* bytes, int64_t count);
    void takeCacheBlock(int64_t blockStart, bool wholeBlock);

    fs::udf::CVolumeBuilder& m_builder;
    bool m_writeThrough = false;
    std::unique_ptr<fs::udf::CAllocationState> m_state;
    int64_t m_position = 0;
    std::vector<uint8_t> m_cache;
    int64_t m_cachePosition = -1;
    int64_t m_cacheValid = 0;
};
