#pragma once

// A writable UDF directory: its File Identifier Descriptors, laid out into
// the directory's data when it is committed.

#include "disc_filesystems/udf/udfStructures.h"

#include <cstdint>
#include <string>

namespace fs::udf {

class IDirectory {
public:
    virtual void release() = 0;
    virtual uint16_t getTagIdentifier() const = 0;
    virtual void getIcb(int32_t& partition, int64_t& block) const = 0;
    virtual uint32_t open(int32_t partition, int64_t block, uint32_t flags) = 0;
    virtual void commit() = 0;
    virtual void close() = 0;
    virtual void getParentIcb(int32_t& partition, int64_t& block) const = 0;
    virtual uint64_t getUniqueId() const = 0;
    virtual void setUniqueId(uint64_t id) = 0;
    virtual void setParent(int32_t partition, int64_t block, uint64_t uniqueId) = 0;
    virtual void reserveEntries(size_t count) = 0;
    // Both answer the new entry's index. keepLocation marks an ICB that is
    // already final, so that finalising leaves it as given.
    virtual size_t addDirectory(const std::u16string& name, int32_t partition, int64_t block, uint64_t uniqueId,
                                uint8_t compressionId, bool keepLocation) = 0;
    virtual size_t addFile(const std::u16string& name, int32_t partition, int64_t block, uint64_t uniqueId,
                           uint8_t compressionId, bool keepLocation) = 0;
    virtual size_t getEntryCount() const = 0;
    virtual std::u16string getEntryName(size_t index) const = 0;
    virtual uint16_t getEntryVersion(size_t index) const = 0;
    virtual void getEntryIcb(size_t index, int32_t& partition, int64_t& block) const = 0;
    virtual void setEntryIcb(size_t index, int32_t partition, int64_t block) = 0;
    virtual void renameEntry(size_t index, const std::u16string& name, uint8_t compressionId) = 0;
    virtual void setEntryVersion(size_t index, uint16_t version) = 0;
    virtual void sortEntries() = 0;
    virtual void setModificationTime(const Timestamp& time) = 0;
    virtual void setAccessTime(const Timestamp& time) = 0;
    virtual void setAttributeTime(const Timestamp& time) = 0;

protected:
    virtual ~IDirectory() = default;
};

}  // namespace fs::udf
