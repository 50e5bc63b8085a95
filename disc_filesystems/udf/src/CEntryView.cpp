/*
 * Reads and edits fields of a UDF file entry or extended file entry in place through a raw byte
 * pointer. The constructor checks the descriptor tag identifier, and each accessor picks the
 * offset from the matching layout. Fields that the static asserts show at equal offsets use one
 * offset for both layouts. Values are copied with memcpy, so the bytes need no alignment, and no
 * byte-order conversion is done.
 */
#include "disc_filesystems/udf/CEntryView.h"

#include "disc_filesystems/udf/fsErrors.h"
#include "disc_filesystems/udf/udfStructures.h"

#include <cstddef>
#include <cstring>

namespace fs::udf {

namespace {

template <typename T>
T load(const uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

template <typename T>
void store(uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof(value));
}

constexpr size_t kIcbFlagsOffset = offsetof(FileEntry, icbTag) + offsetof(IcbTag, flags);
static_assert(kIcbFlagsOffset == offsetof(ExtendedFileEntry, icbTag) + offsetof(IcbTag, flags));
static_assert(offsetof(FileEntry, informationLength) == offsetof(ExtendedFileEntry, informationLength));

}  // namespace

// The first two bytes hold the tag identifier. Any value other than the two entry kinds throws
// CFilesystemCorrupt, so the accessors only ever see those two layouts.
CEntryView::CEntryView(void* entry)
    : m_entry(static_cast<uint8_t*>(entry)), m_tagIdentifier(load<uint16_t>(m_entry))
{
    if (m_tagIdentifier != FileEntry::kTagIdentifier && m_tagIdentifier != ExtendedFileEntry::kTagIdentifier)
        throw fs::CFilesystemCorrupt();
}

bool CEntryView::isExtended() const { return m_tagIdentifier == ExtendedFileEntry::kTagIdentifier; }

uint32_t CEntryView::getFixedSize() const
{
    return isExtended() ? ExtendedFileEntry::kFixedSize : FileEntry::kFixedSize;
}

uint16_t CEntryView::getAllocationType() const
{
    return load<uint16_t>(m_entry + kIcbFlagsOffset) & kAllocationTypeMask;
}

// Only the bits in kAllocationTypeMask change. Other ICB flag bits keep their values, and bits of
// type outside the mask are dropped.
void CEntryView::setAllocationType(uint16_t type)
{
    const uint16_t flags = load<uint16_t>(m_entry + kIcbFlagsOffset);
    store<uint16_t>(m_entry + kIcbFlagsOffset,
                    static_cast<uint16_t>((flags & ~kAllocationTypeMask) | (type & kAllocationTypeMask)));
}

uint32_t CEntryView::getLengthOfExtendedAttributes() const
{
    return load<uint32_t>(m_entry + (isExtended() ? offsetof(ExtendedFileEntry, lengthOfExtendedAttributes)
                                                  : offsetof(FileEntry, lengthOfExtendedAttributes)));
}

uint32_t CEntryView::getLengthOfAllocationDescriptors() const
{
    return load<uint32_t>(m_entry + (isExtended() ? offsetof(ExtendedFileEntry, lengthOfAllocationDescriptors)
                                                  : offsetof(FileEntry, lengthOfAllocationDescriptors)));
}

void CEntryView::setLengthOfAllocationDescriptors(uint32_t length)
{
    store<uint32_t>(m_entry + (isExtended() ? offsetof(ExtendedFileEntry, lengthOfAllocationDescriptors)
                                            : offsetof(FileEntry, lengthOfAllocationDescriptors)),
                    length);
}

uint64_t CEntryView::getInformationLength() const
{
    return load<uint64_t>(m_entry + offsetof(FileEntry, informationLength));
}

void CEntryView::setInformationLength(uint64_t length)
{
    store<uint64_t>(m_entry + offsetof(FileEntry, informationLength), length);
}

// Allocation descriptors follow the fixed part and the extended attributes, so the offset is the
// layout's fixed size plus the attribute length. E.g. 40 bytes of attributes place them 40 bytes
// past the fixed part.
uint64_t CEntryView::getDescriptorOffset() const
{
    return uint64_t(getFixedSize()) + getLengthOfExtendedAttributes();
}

uint8_t* CEntryView::getDescriptorArea() const { return m_entry + getDescriptorOffset(); }

}  // namespace fs::udf
