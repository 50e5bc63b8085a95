#pragma once

// A writable UDF file whose entry lives in a block of the image being built:
// opened at one block, edited, committed and closed.

#include "disc_filesystems/udf/udfStructures.h"

#include <cstdint>

namespace fs {
class IBlockSource;
}

namespace fs::udf {

class CEnumExtents;

class IFile {
public:
    // Flag bits of open.
    enum : uint32_t {
        kCreate = 0x1,
        kCreateIfMissing = 0x2,
        kWriteThrough = 0x4,
        kEmbedded = 0x10,
    };
    // Bit 0 of open's answer: the entry was created.
    static constexpr uint32_t kCreated = 0x1;

    virtual void release() = 0;
    virtual uint16_t getTagIdentifier() const = 0;
    virtual uint32_t open(int32_t partition, int64_t block, uint32_t flags) = 0;
    virtual void commit() = 0;
    virtual void reset() = 0;
    virtual void close() = 0;
    virtual void setLinkCount(uint16_t count) = 0;
    virtual uint16_t getLinkCount() const = 0;
    virtual uint64_t getUniqueId() const = 0;
    virtual void setUniqueId(uint64_t id) = 0;
    virtual int64_t getEmbeddedCapacity() const = 0;
    virtual void setEmbeddedData(const void* bytes, int64_t length) = 0;
    virtual void setEmbeddedDataFromBlock(fs::IBlockSource& source, int64_t block, int64_t offset, int64_t length) = 0;
    virtual void setAllocationType(uint16_t type) = 0;
    virtual void appendExtents(CEnumExtents& extents) = 0;
    virtual void appendExtent(int32_t partition, int64_t block, int64_t length) = 0;
    virtual void setSize(int64_t length) = 0;
    virtual int64_t getBlockCount() const = 0;
    virtual int64_t getSize() const = 0;
    virtual void flush() = 0;
    virtual int64_t write(const void* bytes, int64_t count) = 0;
    virtual int64_t writeThrough(const void* bytes, int64_t count) = 0;
    virtual int64_t read(void* bytes, int64_t count) = 0;
    virtual void setFileType(uint8_t type) = 0;
    virtual void setPermissions(uint32_t permissions) = 0;
    virtual void setUid(uint32_t uid) = 0;
    virtual void setGid(uint32_t gid) = 0;
    virtual void setModificationTime(const Timestamp& time) = 0;
    virtual void setAccessTime(const Timestamp& time) = 0;
    virtual void setAttributeTime(const Timestamp& time) = 0;
    virtual void getIcb(int32_t& partition, int64_t& block) const = 0;
    // Origin 0 begin, 1 current, 2 end; a result below 0 or beyond the
    // information length throws fs::CException.
    virtual int64_t seek(int64_t offset, int origin) = 0;
    virtual int64_t tell() const = 0;

protected:
    virtual ~IFile() = default;
};

}  // namespace fs::udf
