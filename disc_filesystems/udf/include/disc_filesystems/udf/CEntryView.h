#pragma once

// Field access to a File Entry or an Extended File Entry in place (in the
// image's block memory or a loaded buffer), whichever of the two the tag
// identifier names. The allocation code works through it for both kinds.

#include <cstdint>

namespace fs::udf {

class CEntryView {
public:
    // The entry must start with tag identifier 261 or 266, otherwise
    // fs::CFilesystemCorrupt is thrown.
    explicit CEntryView(void* entry);

    uint16_t getTagIdentifier() const { return m_tagIdentifier; }
    bool isExtended() const;
    uint32_t getFixedSize() const;

    uint16_t getAllocationType() const;
    // Keeps the other flag bits.
    void setAllocationType(uint16_t type);

    uint32_t getLengthOfExtendedAttributes() const;
    uint32_t getLengthOfAllocationDescriptors() const;
    void setLengthOfAllocationDescriptors(uint32_t length);

    uint64_t getInformationLength() const;
    void setInformationLength(uint64_t length);

    // Offset of the allocation descriptors or embedded data: fixed part + L_EA.
    uint64_t getDescriptorOffset() const;
    uint8_t* getDescriptorArea() const;
    uint8_t* getData() const { return m_entry; }

private:
    uint8_t* m_entry;
    uint16_t m_tagIdentifier;
};

}  // namespace fs::udf
