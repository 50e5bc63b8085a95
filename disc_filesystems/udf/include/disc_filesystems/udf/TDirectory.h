#pragma once

// A writable directory over a writable file class: the File Identifier
// Descriptors it lists, sorted and laid out into blocks (no descriptor
// crosses a block boundary) when the directory is committed, once.

#include "disc_filesystems/udf/IFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fs::udf {
class CVolumeBuilder;
}

template <typename File, typename Interface>
class TDirectory : public File, public Interface {
public:
    explicit TDirectory(fs::udf::CVolumeBuilder& builder) : File(builder) {}

    void release() override;
    uint16_t getTagIdentifier() const override { return File::getTagIdentifier(); }
    void getIcb(int32_t& partition, int64_t& block) const override { File::getIcb(partition, block); }
    uint32_t open(int32_t partition, int64_t block, uint32_t flags) override;
    void commit() override;
    void close() override;
    void getParentIcb(int32_t& partition, int64_t& block) const override;
    uint64_t getUniqueId() const override { return File::getUniqueId(); }
    void setUniqueId(uint64_t id) override { File::setUniqueId(id); }
    void setParent(int32_t partition, int64_t block, uint64_t uniqueId) override;
    void reserveEntries(size_t count) override { m_entries.reserve(count); }
    size_t addDirectory(const std::u16string& name, int32_t partition, int64_t block, uint64_t uniqueId,
                        uint8_t compressionId, bool keepLocation) override;
    size_t addFile(const std::u16string& name, int32_t partition, int64_t block, uint64_t uniqueId,
                   uint8_t compressionId, bool keepLocation) override;
    size_t getEntryCount() const override { return m_entries.size(); }
    std::u16string getEntryName(size_t index) const override;
    uint16_t getEntryVersion(size_t index) const override;
    void getEntryIcb(size_t index, int32_t& partition, int64_t& block) const override;
    void setEntryIcb(size_t index, int32_t partition, int64_t block) override;
    void renameEntry(size_t index, const std::u16string& name, uint8_t compressionId) override;
    void setEntryVersion(size_t index, uint16_t version) override;
    void sortEntries() override;
    void setModificationTime(const fs::udf::Timestamp& time) override { File::setModificationTime(time); }
    void setAccessTime(const fs::udf::Timestamp& time) override { File::setAccessTime(time); }
    void setAttributeTime(const fs::udf::Timestamp& time) override { File::setAttributeTime(time); }

    bool isCommitted() const { return m_committed; }
    // The descriptor of an entry as it stands (grown ones after commit).
    const std::vector<uint8_t>& getEntryDescriptor(size_t index) const { return m_entries.at(index); }

private:
    size_t addEntry(const std::u16string& name, int32_t partition, int64_t block, uint64_t uniqueId,
                    uint8_t compressionId, uint8_t characteristics);
    // Grows an entry's implementation use by `bytes` so that it ends at the
    // end of its block.
    void growEntry(size_t index, size_t bytes);

    std::vector<std::vector<uint8_t>> m_entries;
    bool m_committed = false;
};
