/*
 * Builds a new UDF volume image on a tree of layout areas whose block positions are fixed only
 * when the tree is laid out. layOut runs first: it discards any earlier layout, creates the areas,
 * reserves the file set and root entry, and opens the root directory that callers then fill.
 * Descriptors and file entries are first reserved in area terms, with a callback queued on their
 * area. finalise commits the root, lays out and places every area, then runs those callbacks,
 * which fill descriptors, rewrite addresses relative to the partition and finish tags.
 */
#include "disc_filesystems/udf/CVolumeBuilder.h"

#include "disc_filesystems/udf/CDirectory.h"
#include "disc_filesystems/udf/CEntryView.h"
#include "disc_filesystems/udf/CEnumAllocationDescriptors.h"
#include "disc_filesystems/udf/CExtendedDirectory.h"
#include "disc_filesystems/udf/CExtendedFile.h"
#include "disc_filesystems/udf/CFile.h"
#include "disc_filesystems/udf/CLayoutArea.h"
#include "disc_filesystems/udf/allocationDescriptors.h"
#include "disc_filesystems/udf/createAllocationEnumerator.h"
#include "disc_filesystems/udf/descriptorTag.h"
#include "disc_filesystems/udf/dstrings.h"
#include "disc_filesystems/udf/fileEntries.h"
#include "disc_filesystems/udf/fsErrors.h"
#include "disc_filesystems/udf/timestamps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace fs::udf {

namespace ad = allocationDescriptor;

// Passed to area callbacks as the kind word and decoded in descriptorCallback: kRelocateEntry and
// kEntryTag act on file entries queued by registerEntry, and every other value names the
// descriptor that fillDescriptor writes.
enum class CVolumeBuilder::EDescriptor : uintptr_t {
    kAnchor,
    kPrimary,
    kImplementationUse,
    kPartition,
    kLogicalVolume,
    kUnallocatedSpace,
    kTerminating,
    kIntegrity,
    kFileSet,
    kSpaceBitmap,
    kRelocateEntry,
    kEntryTag,
};

namespace {

// File characteristics bit telling finishDirectoryData to leave an identifier's ICB address as the
// caller wrote it.
constexpr uint8_t kKeepLocation = 0x20;
// Bits 5 to 7 (0xE0, which includes kKeepLocation's 0x20) are cleared from every finished
// identifier, so these caller-only flags never reach the image.
constexpr uint8_t kCallerCharacteristics = 0xE0;
// An anchor zeroes only its first 512 bytes; each volume recognition structure spans 2048 bytes
// whatever the block size.
constexpr size_t kAnchorSize = 512;
constexpr size_t kRecognitionSize = 2048;

// put and get copy through memcpy, so offsets need no alignment and values keep the host's byte
// order.
template <typename T>
void put(uint8_t* data, size_t offset, T value)
{
    std::memcpy(data + offset, &value, sizeof(value));
}

template <typename T>
T get(const uint8_t* data, size_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof(value));
    return value;
}

// Views raw descriptor bytes at an offset as the structure, so the setters below write straight
// into the block.
Charspec* charspecAt(uint8_t* data, size_t offset) { return reinterpret_cast<Charspec*>(data + offset); }
Regid* regidAt(uint8_t* data, size_t offset) { return reinterpret_cast<Regid*>(data + offset); }

// Rounds bytes up to whole blocks: 5000 bytes at 2048 per block gives (5000 + 2047) / 2048 = 3.
uint64_t blocksFor(int64_t bytes, int64_t blockSize) { return uint64_t((bytes + blockSize - 1) / blockSize); }

}  // namespace

CVolumeBuilder::CVolumeBuilder()
{
    m_volumeLabel = u"My Files";
    m_implementationText = u"*CORVANE";
    m_applicationText = u"*CORVANE";
}

// Only fs::CException from closeRoot is swallowed here.
CVolumeBuilder::~CVolumeBuilder()
{
    try {
        closeRoot();
    } catch (const fs::CException&) {
    }
}

void CVolumeBuilder::closeRoot()
{
    // m_rootDirectory is cleared before the release, so a second call returns at once.
    if (!m_rootDirectory)
        return;
    IDirectory* root = m_rootDirectory;
    m_rootDirectory = nullptr;
    // The image's areas may already be gone (or laid out anew), so the old
    // root is let go without writing into them.
    if (auto* file = dynamic_cast<IFile*>(root))
        file->reset();
    root->release();
}

void CVolumeBuilder::setVolumeLabel(const std::u16string& label, uint8_t compressionId)
{
    // The label goes into the primary, implementation use, logical volume and file set
    // descriptors, each written with this compression id.
    m_volumeLabel = label;
    m_labelCompressionId = compressionId;
}

void CVolumeBuilder::setPvdImplementationUse(const void* bytes, size_t length)
{
    // At most 64 bytes are accepted. finalise copies them into the primary volume descriptor, and
    // the rest of that field stays zero because writeDescriptor clears the whole block first.
    if (length > 64)
        throw fs::CUnsupported();
    const auto* at = static_cast<const uint8_t*>(bytes);
    m_pvdImplementationUse.assign(at, at + length);
}

// Creates a child area, pins it to start when start is not negative, claims size blocks and
// materializes the first written of them; with placeable set, the area is placed at once. Any
// failure throws CNotEnoughSpace. For example, VOLREC gets start 16, size 4 and all 4 blocks
// materialized, while the integrity sequence claims 4 blocks but materializes only 2.
CLayoutArea* CVolumeBuilder::addFixedArea(CLayoutArea* parent, const char* name, int32_t key, int64_t start,
                                          int64_t size, int64_t written, bool placeable)
{
    CLayoutArea* area = parent->addChildArea(name, 0, key);
    if (start >= 0)
        area->setRequestedStart(start);
    area->setRequestedSize(size);
    fs::IBlockBuffer* content = area->getContentBuffer();
    if (!content->claimBlocks(0, size) || (written > 0 && !content->materializeBlocks(0, written)))
        throw fs::CNotEnoughSpace();
    if (placeable && !area->placeArea(-1))
        throw fs::CNotEnoughSpace();
    return area;
}

void CVolumeBuilder::layOut(CLayoutArea* root, int64_t volumeStart, int64_t partitionOffset,
                            uint32_t predecessorLocation, int64_t, int64_t alignment, uint8_t domainFlags,
                            uint32_t flags, const std::string& partitionType)
{
    // Every piece of state from an earlier layout is reset before the flags are checked, so even a
    // rejected call discards the old root and area pointers.
    closeRoot();
    m_anchors.clear();
    std::fill(std::begin(m_partitionAreas), std::end(m_partitionAreas), nullptr);
    m_registered.clear();
    m_registeredData.clear();
    m_root = root;
    m_blockSize = root->getBlockSize();
    m_domainFlags = domainFlags;
    m_alignment = std::max<int64_t>(1, alignment);
    m_predecessorLocation = predecessorLocation;
    m_nextUniqueId = 16;
    m_directoryCount = 0;
    m_fileCount = 0;
    m_metadataPartition = false;
    m_partitionStart = -1;
    m_partitionEnd = -1;
    m_prepared = false;
    m_dirPartSize = 0;
    m_bitmapSize = 0;
    m_fileSet = m_rootEntry = m_metadataFile = m_metadataMirror = m_metadataBitmap = m_metadataBitmapData = {};

    // Only building a new volume with a physical or metadata partition is supported; anything else
    // throws CUnsupported.
    if (!(flags & kLayOutNewVolume))
        throw fs::CUnsupported();
    if (partitionType != kPhysicalPartition && partitionType != kMetadataPartition)
        throw fs::CUnsupported();
    m_partitionKind.assign(partitionType.begin(), partitionType.end());
    m_partitionOffset = partitionOffset;
    m_volumeStart = volumeStart;
    m_metadataPartition = partitionType == kMetadataPartition;
    // The revision picks the descriptor version and tag serial number: 0x0150 gives version 2 and
    // serial 1, 0x0200 gives 3 and 1, and 0x0250 gives 3 and 0.
    m_descriptorVersion = m_udfRevision < 0x0200 ? 2 : 3;
    m_tagSerialNumber = m_udfRevision <= 0x0200 ? 1 : 0;
    m_directMode = false;

    // The volume set identifier is the current time as 16 upper-case hex digits, low 32 bits
    // first: a time of 0x12345678 gives 1234567800000000. The 17th byte only holds snprintf's
    // terminator and is not copied.
    const uint64_t now = uint64_t(std::time(nullptr));
    char identifier[17];
    std::snprintf(identifier, sizeof(identifier), "%08X%08X", unsigned(now & 0xFFFFFFFF), unsigned(now >> 32));
    m_volumeSetIdentifier.assign(identifier, identifier + 16);

    root->setAssignedStart(0);
    // The volume window starts at volumeStart. The anchor at block 256 is always made, while the
    // system area (blocks 0 to 15) and the recognition area (16 to 19) exist only with
    // kLayOutSystemArea.
    m_volume = root->addWindowedChildArea("VOLUME", 0, volumeStart);
    m_anchors.push_back(addFixedArea(m_volume, "ANCHOR256", 0xFFFF, 256, 1, 1, true));
    m_volumeRecognition = nullptr;
    if (flags & kLayOutSystemArea) {
        addFixedArea(m_volume, "SYSTEMAREA", 0xFFFF, 0, 16, 0, true);
        m_volumeRecognition = addFixedArea(m_volume, "VOLREC", 0xFFFF, 16, 4, 4, true);
    }
    // Both sequences get no fixed start, so placement picks their position; the main sequence's
    // absolute start is read right after.
    m_mainSequence = addFixedArea(m_volume, "VOLDESCSEQ", 0xFFFE, -1, 16, 16, true);
    m_integritySequence = addFixedArea(m_volume, "INTEGRITYSEQ", 0xFFF1, -1, 4, 2, true);
    m_mainSequenceStart = absoluteStart(m_mainSequence);

    // Areas under FOLLOWS MAINDATA are not placed yet; finalise places them behind the partition's
    // end.
    m_mainData = root->addWindowedChildArea("MAINDATA", 0, 0);
    m_followsMainData = m_mainData->addChildArea("FOLLOWS MAINDATA", 0, -1);
    m_reserveSequence = addFixedArea(m_followsMainData, "SECONDARY VOLDESCSEQ", -2, -1, 16, 16, false);
    // The anchor group holds alignment + 256 blocks, all materialized, and 2 * alignment one-block
    // windows at its start each become an anchor: alignment 32 gives 288 blocks with anchors at
    // blocks 0 to 63. The check keeps 2 * alignment from overflowing; past it, the group has no
    // anchors.
    CLayoutArea* group =
        addFixedArea(m_followsMainData, "ANCHOR GROUP N-256", -0xFFFF, -1, m_alignment + 256, m_alignment + 256, false);
    if (m_alignment <= INT64_MAX / 2) {
        for (int64_t block = 0; block < 2 * m_alignment; ++block)
            m_anchors.push_back(group->addWindowedChildArea("ANCHOR N-256", 0, block, 1));
    }

    m_partitionStart = volumeStart + partitionOffset;
    // With a metadata partition, the directory and file areas start max(alignment, 32) blocks past
    // the partition start, leaving room there for the metadata file entry reserved below:
    // alignment 16 gives 32, and alignment 64 gives 64.
    const int64_t offset = m_metadataPartition ? std::max<int64_t>(m_alignment, 32) : 0;
    CLayoutArea* physical = root->addWindowedChildArea("PHYSICAL PART", 0, 0);
    m_partitionAreas[0] = physical;
    m_partitionAreas[1] = physical->addWindowedChildArea("DIR PART", 0, m_partitionStart + offset);
    m_partitionAreas[2] = physical->addWindowedChildArea("FILE PART", 0, m_partitionStart + offset);
    // Area 1 is addressed through partition reference 1 only with a metadata partition; areas 0
    // and 2 always use reference 0. toPartitionAddress reads this table.
    m_partitionReference[0] = 0;
    m_partitionReference[1] = m_metadataPartition ? 1 : 0;
    m_partitionReference[2] = 0;
    // Alignment is set on the physical and directory areas only from revision 0x0250 on.
    if (m_udfRevision >= 0x0250) {
        m_partitionAreas[0]->setAlignment(m_alignment);
        m_partitionAreas[1]->setAlignment(m_alignment);
    }
    if (m_metadataPartition) {
        const SReservedBlocks reserved = reserveBlocks(0, m_blockSize, m_partitionStart - absoluteStart(physical), true);
        m_metadataFile = {reserved.partitionIndex, reserved.block};
    }
    // The file set takes two blocks because finalise writes its terminating descriptor in the
    // block after it. Both the file set and the root entry go into the directory area (index 1).
    const SReservedBlocks fileSet = reserveBlocks(1, 2 * m_blockSize, -1, true);
    m_fileSet = {fileSet.partitionIndex, fileSet.block};
    const SReservedBlocks rootEntry = reserveBlocks(1, m_blockSize, -1, true);
    m_rootEntry = {rootEntry.partitionIndex, rootEntry.block};

    IDirectory* directory = createDirectory();
    // The root is counted before open, so it is included in the directory count. If open or
    // setUniqueId throws, the directory is released and m_rootDirectory stays null, which later
    // makes prepareFinalise throw.
    countDirectory();
    try {
        directory->open(m_rootEntry.partitionIndex, m_rootEntry.block, IFile::kCreate);
        directory->setUniqueId(0);
    } catch (...) {
        directory->release();
        throw;
    }
    m_rootDirectory = directory;
}

IDirectory* CVolumeBuilder::createDirectory()
{
    // Revisions below 0x0200 get CDirectory and CFile, later ones the extended classes; createFile
    // makes the same choice.
    if (m_udfRevision < 0x0200)
        return new CDirectory(*this);
    return new CExtendedDirectory(*this);
}

IFile* CVolumeBuilder::createFile()
{
    if (m_udfRevision < 0x0200)
        return new CFile(*this);
    return new CExtendedFile(*this);
}

PEnumExtents<CEnumExtentsVector> CVolumeBuilder::allocateExtents(int32_t partitionIndex, int64_t length)
{
    // A partition index outside 0 to 2, or one with no area, throws CNotEnoughSpace here rather
    // than a corruption error.
    fs::IBlockBuffer* buffer = getPartitionBuffer(partitionIndex);
    if (!buffer)
        throw fs::CNotEnoughSpace();
    return fs::udf::allocateExtents(*buffer, partitionIndex, length);
}

SReservedBlocks CVolumeBuilder::reserveBlocks(int32_t partitionIndex, int64_t length, int64_t startHint,
                                              bool materialize)
{
    fs::IBlockBuffer* buffer = getPartitionBuffer(partitionIndex);
    if (!buffer)
        throw fs::CNotEnoughSpace();
    return fs::udf::reserveBlocks(*buffer, partitionIndex, length, startHint, materialize);
}

void CVolumeBuilder::getRootIcb(int32_t& partition, int64_t& block) const
{
    partition = m_rootEntry.partitionIndex;
    block = m_rootEntry.block;
}

CLayoutArea* CVolumeBuilder::getArea(int32_t index) const
{
    // -1 names the volume area and 0 to 2 the partition areas; any other index gives null.
    if (index == -1)
        return m_volume;
    return index >= 0 && index < 3 ? m_partitionAreas[index] : nullptr;
}

int64_t CVolumeBuilder::getPartitionStartFor(int32_t index) const
{
    // With a metadata partition, addresses in the directory area count from that area's own start,
    // matching its own partition reference.
    if (m_metadataPartition && index == getDirPartIndex())
        return absoluteStart(m_partitionAreas[1]);
    return m_partitionStart;
}

// Sums the starts of the area and all its ancestors, counting an unplaced (negative) start as
// zero: an area at 5 inside one at 100 under a root at 0 gives 105.
int64_t CVolumeBuilder::absoluteStart(const CLayoutArea* area)
{
    int64_t start = 0;
    for (; area; area = area->getParent())
        start += std::max<int64_t>(0, area->getStart());
    return start;
}

// Turns a block inside area areaIndex into a reference and a block relative to that reference's
// partition. It adds the starts of each area from areaIndex up to, but not including, the
// reference's own area; for reference 0 it also adds how far the physical area lies past
// m_partitionStart. Example without metadata: block 3 in the file area at 40, inside a physical
// area that starts at the partition start, gives reference 0, block 43. With a metadata partition,
// directory-area block 3 stays block 3 under reference 1.
CVolumeBuilder::SPartitionAddress CVolumeBuilder::toPartitionAddress(int32_t areaIndex, int64_t block) const
{
    // An index outside 0 to 2, or one without an area, throws CFilesystemCorrupt.
    if (areaIndex < 0 || areaIndex > 2 || !m_partitionAreas[areaIndex])
        throw fs::CFilesystemCorrupt();
    const uint16_t reference = m_partitionReference[areaIndex];
    const CLayoutArea* own = m_partitionAreas[reference];
    int64_t value = block;
    const CLayoutArea* area = m_partitionAreas[areaIndex];
    // Unlike absoluteStart, starts are added as they stand, and the sum is cut to 32 bits in the
    // result.
    for (; area && area != own; area = area->getParent())
        value += area->getStart();
    if (reference == 0)
        value += absoluteStart(own) - m_partitionStart;
    return {reference, static_cast<uint32_t>(value)};
}

// Hands out IDs from 16 upward, since layOut starts the counter there. When the low 32 bits wrap
// to a value under 16, they jump to 16: after 0x1FFFFFFFF is returned, the next ID is 0x200000010.
uint64_t CVolumeBuilder::takeUniqueId()
{
    const uint64_t id = m_nextUniqueId++;
    // Unique IDs 1 to 15 are reserved; the low half wraps past them.
    if ((m_nextUniqueId & 0xFFFFFFFF) < 16)
        m_nextUniqueId = (m_nextUniqueId & ~uint64_t(0xFFFFFFFF)) | 16;
    return id;
}

// Converts UTF-16 to UTF-8. A high surrogate followed by a low one is joined into one code point:
// D83D DE00 gives 0x1F600, written as F0 9F 98 80. A surrogate without its partner is encoded as a
// three-byte sequence of its own value.
std::string CVolumeBuilder::toMultiByte(const std::u16string& text) const
{
    std::string out;
    for (size_t index = 0; index < text.size(); ++index) {
        uint32_t code = text[index];
        if (code >= 0xD800 && code < 0xDC00 && index + 1 < text.size() && text[index + 1] >= 0xDC00 &&
            text[index + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++index] - 0xDC00);
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

SImplementationSuffix CVolumeBuilder::suffix() const
{
    SImplementationSuffix value;
    value.osClass = m_osClass;
    value.osIdentifier = m_osIdentifier;
    value.firstImplementationUse = m_implementationUse1;
    value.secondImplementationUse = m_implementationUse2;
    return value;
}

// Sets an implementation identifier from the UTF-8 implementation text and the OS and
// implementation-use suffix built by suffix().
void CVolumeBuilder::setImplementationIdentifierOf(Regid& regid) const
{
    setImplementationIdentifier(regid, toMultiByte(m_implementationText), suffix());
}

// Returns false for an unknown partition, a negative block or a short read.
bool CVolumeBuilder::readPartitionBlocks(int32_t partition, int64_t block, void* destination, int64_t count)
{
    fs::IBlockBuffer* buffer = getPartitionBuffer(partition);
    return buffer && block >= 0 && buffer->readBlocks(block, destination, count) == count;
}

fs::IBlockBuffer* CVolumeBuilder::getPartitionBuffer(int32_t partition)
{
    CLayoutArea* area = partition >= 0 && partition < 3 ? m_partitionAreas[partition] : nullptr;
    return area ? area->getContentBuffer() : nullptr;
}

// Queues two callbacks for a file entry: relocation first, then tag finishing. A pair already
// registered is left alone. Each new registration gets a fresh generation number, and
// descriptorCallback ignores callbacks whose generation no longer matches, so after forgetEntry
// and a new registerEntry only the newest pair acts.
void CVolumeBuilder::registerEntry(int32_t partition, int64_t block)
{
    const auto key = std::make_pair(partition, block);
    if (m_registered.count(key))
        return;
    CLayoutArea* area = getArea(partition);
    // An index that getArea cannot resolve throws fs::CException.
    if (!area)
        throw fs::CException();
    const uintptr_t generation = ++m_generation;
    m_registered[key] = generation;
    // The block travels as two 32-bit words, and the partition as partition + 1, matching
    // writeDescriptor, where -1 (no partition) becomes 0.
    const auto low = static_cast<uint32_t>(uint64_t(block));
    const auto high = static_cast<uint32_t>(uint64_t(block) >> 32);
    area->addCallback(reinterpret_cast<uintptr_t>(this), uintptr_t(EDescriptor::kRelocateEntry), low, high,
                      uintptr_t(partition + 1), generation, &descriptorCallback);
    area->addCallback(reinterpret_cast<uintptr_t>(this), uintptr_t(EDescriptor::kEntryTag), low, high,
                      uintptr_t(partition + 1), generation, &descriptorCallback);
}

// Only marks the entry; relocateEntry, which runs only for entries passed to registerEntry, does
// the work.
void CVolumeBuilder::registerDirectoryData(int32_t partition, int64_t block)
{
    // Finished together with the relocation of the directory's entry, whose
    // extents must still be read in area terms.
    m_registeredData[std::make_pair(partition, block)] = 1;
}

// Callbacks already queued stay, but isCurrent then fails for them, so they do nothing.
void CVolumeBuilder::forgetEntry(int32_t partition, int64_t block)
{
    m_registered.erase(std::make_pair(partition, block));
    m_registeredData.erase(std::make_pair(partition, block));
}

bool CVolumeBuilder::isCurrent(int32_t partition, int64_t block, uintptr_t generation) const
{
    const auto found = m_registered.find(std::make_pair(partition, block));
    return found != m_registered.end() && found->second == generation;
}

// Static so it can be passed as a plain function; the builder comes back from the first word and
// the partition from partitionWord - 1.
void CVolumeBuilder::descriptorCallback(CLayoutArea* area, uintptr_t builderWord, uintptr_t kindWord, uint64_t block,
                                        uintptr_t generation, uintptr_t partitionWord)
{
    auto* builder = reinterpret_cast<CVolumeBuilder*>(builderWord);
    const auto kind = static_cast<EDescriptor>(kindWord);
    const int32_t partition = int32_t(partitionWord) - 1;
    const auto blockNumber = static_cast<int64_t>(block);
    // For file entries, a stale generation or an entry block with no data skips the work;
    // otherwise the kind selects relocation or finishing the tag at the entry's partition-relative
    // block.
    if (kind == EDescriptor::kRelocateEntry || kind == EDescriptor::kEntryTag) {
        if (!builder->isCurrent(partition, blockNumber, generation))
            return;
        fs::IBlockBuffer* buffer = builder->getPartitionBuffer(partition);
        auto* entry = buffer ? static_cast<uint8_t*>(buffer->getBlockData(blockNumber)) : nullptr;
        if (!entry)
            return;
        if (kind == EDescriptor::kRelocateEntry)
            builder->relocateEntry(partition, blockNumber);
        else
            finishTag(entry, builder->toPartitionAddress(partition, blockNumber).block);
        return;
    }
    // Other kinds read the block through the calling area and fill it. Its tag is finished at a
    // partition-relative location when a partition was given, or at the absolute block otherwise:
    // block 0 of an area starting at 300 gets 300.
    auto* data = static_cast<uint8_t*>(area->getContentBuffer()->getBlockData(blockNumber));
    if (!data)
        return;
    builder->fillDescriptor(data, kind);
    const uint32_t location = partition >= 0 ? builder->toPartitionAddress(partition, blockNumber).block
                                             : static_cast<uint32_t>(absoluteStart(area) + blockNumber);
    finishTag(data, location);
}

namespace {

// Walks one area of allocation descriptors of the form, calling visit with
// each descriptor's bytes until the list ends.
template <typename Descriptor, typename Visit>
void walkDescriptors(uint8_t* area, uint32_t length, Visit&& visit)
{
    // Stops at the first descriptor whose extent length is zero, or when less than a whole
    // descriptor remains: with 16-byte descriptors and length 40, offsets 0 and 16 are visited but
    // 32 is not.
    for (uint32_t offset = 0; offset + sizeof(Descriptor) <= length; offset += sizeof(Descriptor)) {
        auto descriptor = ad::load<Descriptor>(area + offset);
        if (extentBytes(descriptor.extentLength) == 0)
            return;
        visit(area + offset, descriptor);
    }
}

}  // namespace

// Rewrites an entry's allocation descriptors in place, from area terms into partition terms. The
// lambda receives itself as self, since a generic lambda cannot name itself, and recurses into
// each continuation block it finds.
void CVolumeBuilder::relocateEntry(int32_t partition, int64_t block)
{
    auto* entry = static_cast<uint8_t*>(getPartitionBuffer(partition)->getBlockData(block));
    const CEntryView view(entry);
    // Directory data is finished first, because its allocation extents are read through the
    // entry's descriptors and must still be in area terms.
    if (m_registeredData.count(std::make_pair(partition, block)))
        finishDirectoryData(partition, block);
    const uint16_t type = view.getAllocationType();
    auto relocate = [&](auto form, uint8_t* area, uint32_t length, auto& self) -> void {
        using Descriptor = decltype(form);
        walkDescriptors<Descriptor>(area, length, [&](uint8_t* at, Descriptor descriptor) {
            const int32_t areaIndex = ad::partitionOf(descriptor, partition);
            const int64_t location = ad::blockOf(descriptor);
            uint8_t* continuation = nullptr;
            // The continuation block is fetched before the descriptor is rewritten, while its
            // location is still an area block.
            if (extentType(descriptor.extentLength) == kExtentTypeContinuation) {
                fs::IBlockBuffer* buffer = getPartitionBuffer(areaIndex);
                continuation = buffer ? static_cast<uint8_t*>(buffer->getBlockData(location)) : nullptr;
            }
            const SPartitionAddress address = toPartitionAddress(areaIndex, location);
            if constexpr (std::is_same_v<Descriptor, Short_ad>) {
                descriptor.extentPosition = address.block;
            } else {
                descriptor.extentLocation.logicalBlockNumber = address.block;
                descriptor.extentLocation.partitionReferenceNumber = address.reference;
            }
            ad::store(at, descriptor);
            if (continuation) {
                // The inner list length is capped at what fits after the continuation block's
                // fixed header, and then that block's tag is finished at its new partition block.
                const uint32_t inner = get<uint32_t>(continuation, offsetof(AllocationExtentDescriptor,
                                                                            lengthOfAllocationDescriptors));
                self(form, continuation + AllocationExtentDescriptor::kFixedSize,
                     std::min<uint32_t>(inner, uint32_t(m_blockSize) - AllocationExtentDescriptor::kFixedSize), self);
                finishTag(continuation, address.block);
            }
        });
    };
    uint8_t* descriptors = view.getDescriptorArea();
    const uint32_t length = view.getLengthOfAllocationDescriptors();
    switch (type) {
    case kAllocationShort:
        relocate(Short_ad{}, descriptors, length, relocate);
        break;
    case kAllocationLong:
        relocate(Long_ad{}, descriptors, length, relocate);
        break;
    case kAllocationExtended:
        relocate(Ext_ad{}, descriptors, length, relocate);
        break;
    // Embedded and unknown allocation types hold no extents to relocate.
    default:
        break;
    }
}

// Finishes every file identifier descriptor in a directory's data. Until here, each identifier's
// ICB holds an area index in its partition reference field and an area block; toPartitionAddress
// turns these into partition terms unless kKeepLocation is set.
void CVolumeBuilder::finishDirectoryData(int32_t partition, int64_t block)
{
    auto* entry = static_cast<uint8_t*>(getPartitionBuffer(partition)->getBlockData(block));
    const CEntryView view(entry);
    auto finishIdentifiers = [&](uint8_t* data, int64_t length, uint32_t location) {
        int64_t offset = 0;
        // The walk ends at the first bytes not tagged as an identifier, or at an identifier that
        // would run past length, so an identifier crossing a block end stops that block's walk.
        while (offset + int64_t(FileIdentifierDescriptor::kFixedSize) <= length) {
            FileIdentifierDescriptor header;
            std::memcpy(&header, data + offset, sizeof(header));
            if (header.tag.tagIdentifier != FileIdentifierDescriptor::kTagIdentifier)
                return;
            const int64_t size =
                int64_t(fileIdentifierDescriptorSize(header.lengthOfImplementationUse, header.lengthOfFileIdentifier));
            if (offset + size > length)
                return;
            if (!(header.fileCharacteristics & kKeepLocation)) {
                const SPartitionAddress address = toPartitionAddress(
                    header.icb.extentLocation.partitionReferenceNumber, header.icb.extentLocation.logicalBlockNumber);
                header.icb.extentLocation.partitionReferenceNumber = address.reference;
                header.icb.extentLocation.logicalBlockNumber = address.block;
            }
            header.fileCharacteristics &= uint8_t(~kCallerCharacteristics);
            std::memcpy(data + offset, &header, sizeof(header));
            // Every identifier in one block gets that block's partition location in its tag;
            // embedded identifiers get the entry's own location.
            finishTag(data + offset, location);
            offset += size;
        }
    };
    if (view.getAllocationType() == kAllocationEmbedded) {
        finishIdentifiers(view.getDescriptorArea(), view.getLengthOfAllocationDescriptors(),
                          toPartitionAddress(partition, block).block);
        return;
    }
    // The enumerator reads the entry's still unrelocated extents and is released on every exit.
    std::unique_ptr<CEnumAllocationDescriptors, SReleaseEnumExtents> extents(
        createAllocationEnumerator(entry, partition, block, m_blockSize, this));
    // The information length bounds the bytes read: 5000 bytes in 2048-byte blocks are walked as
    // 2048, 2048 and 904.
    int64_t remaining = int64_t(view.getInformationLength());
    for (bool valid = extents->isValid(); valid && remaining > 0; valid = extents->next()) {
        fs::IBlockBuffer* buffer = getPartitionBuffer(extents->getPartition());
        if (!buffer)
            throw fs::CFilesystemCorrupt();
        for (int64_t index = 0; index < extents->getBlockCount() && remaining > 0; ++index) {
            const int64_t dataBlock = extents->getLocation() + index;
            const int64_t length = std::min(remaining, m_blockSize);
            remaining -= length;
            auto* data = static_cast<uint8_t*>(buffer->getBlockData(dataBlock));
            // Blocks with no data behind them are skipped.
            if (data)
                finishIdentifiers(data, length, toPartitionAddress(extents->getPartition(), dataBlock).block);
        }
    }
}

// Returns the used end in blocks from the area's start: the larger of the content buffer's used
// end and the area's highest used end, never below 0.
int64_t CVolumeBuilder::contentUsedEnd(CLayoutArea* area) const
{
    const int64_t content = area->getContentBuffer()->findEndBlock(nullptr, fs::IBlockBuffer::kUsed, -1, -1);
    return std::max<int64_t>({0, content, area->getHighestUsedEnd()});
}

// With a positive partition start, the length is end minus start, e.g. 1300 - 300 = 1000; with
// start 0, it is at least the physical area's size.
int64_t CVolumeBuilder::partitionLength() const
{
    const int64_t size = std::max<int64_t>(0, m_partitionAreas[0]->getSize());
    if (m_partitionStart > 0)
        return std::max<int64_t>(0, m_partitionEnd - m_partitionStart);
    return std::max(size, m_partitionEnd - std::max<int64_t>(0, m_partitionStart));
}

// Runs once; later calls return true at once. It commits the root, lays out the directory area and
// records its size, returning false if that layout fails. A metadata partition with an access type
// other than 1 also gets a bitmap entry and bitmap data, both reserved with the partition start as
// hint.
bool CVolumeBuilder::prepareFinalise()
{
    if (m_prepared)
        return true;
    if (!m_root || !m_rootDirectory)
        throw fs::CException();
    m_rootDirectory->commit();
    CLayoutArea* dirPart = m_partitionAreas[1];
    if (!dirPart->layoutArea())
        return false;
    m_dirPartSize = std::max<int64_t>(dirPart->getSize(), contentUsedEnd(dirPart));
    if (m_metadataPartition && m_accessType != 1) {
        const int64_t hint = m_partitionStart - absoluteStart(m_partitionAreas[0]);
        const SReservedBlocks entry = reserveBlocks(0, m_blockSize, hint, true);
        m_metadataBitmap = {entry.partitionIndex, entry.block};
        // The bitmap holds one bit per directory block, rounded up to whole bytes, plus 24 bytes:
        // 1000 blocks give 125 + 24 = 149. The space bitmap descriptor later subtracts the same
        // 24.
        m_bitmapSize = (m_dirPartSize + 7) / 8 + 24;
        const SReservedBlocks data = reserveBlocks(0, m_bitmapSize, hint, true);
        m_metadataBitmapData = {data.partitionIndex, data.block};
    } else {
        m_bitmapSize = 0;
    }
    m_prepared = true;
    return true;
}

// Makes sure the block exists, zeroes it (only 512 bytes for an anchor) and queues a callback that
// fills the descriptor after layout. A partitionIndex of -1 means the descriptor's tag gets an
// absolute location.
void CVolumeBuilder::writeDescriptor(CLayoutArea* area, int64_t block, EDescriptor kind, int32_t partitionIndex)
{
    fs::IBlockBuffer* content = area->getContentBuffer();
    void* data = content->getBlockData(block);
    if (!data && content->materializeBlocks(block, 1))
        data = content->getBlockData(block);
    if (!data)
        throw fs::CNotEnoughSpace();
    std::memset(data, 0, kind == EDescriptor::kAnchor ? kAnchorSize : size_t(m_blockSize));
    const auto low = static_cast<uint32_t>(uint64_t(block));
    const auto high = static_cast<uint32_t>(uint64_t(block) >> 32);
    area->addCallback(reinterpret_cast<uintptr_t>(this), uintptr_t(kind), low, high, uintptr_t(partitionIndex + 1), 0,
                      &descriptorCallback);
}

// Writes four 2048-byte recognition structures, placed by byte offset across blocks: with
// 4096-byte blocks, the second lands in block 0 at offset 2048. The first three get BEA01, then
// NSR02 or NSR03 by descriptor version, then TEA01, in bytes 1 to 5; the fourth stays zero.
void CVolumeBuilder::writeVolumeRecognition()
{
    static const char* const kIdentifiers[3] = {"BEA01", nullptr, "TEA01"};
    fs::IBlockBuffer* content = m_volumeRecognition->getContentBuffer();
    for (int64_t index = 0; index < 4; ++index) {
        const int64_t byteOffset = index * int64_t(kRecognitionSize);
        auto* data = static_cast<uint8_t*>(content->getBlockData(byteOffset / m_blockSize));
        if (!data)
            throw fs::CNotEnoughSpace();
        uint8_t* structure = data + byteOffset % m_blockSize;
        std::memset(structure, 0, std::min<size_t>(kRecognitionSize, size_t(m_blockSize)));
        if (index == 3)
            continue;
        const char* identifier = index == 1 ? (m_descriptorVersion == 2 ? "NSR02" : "NSR03") : kIdentifiers[index];
        std::memcpy(structure + 1, identifier, 5);
        structure[6] = 1;
    }
}

void CVolumeBuilder::finalise()
{
    if (!prepareFinalise())
        throw fs::CException();
    m_rootDirectory->commit();
    // In direct mode, the commit is all that happens and no descriptors are queued.
    if (m_directMode)
        return;
    if (m_volumeRecognition)
        writeVolumeRecognition();
    // This one timestamp goes into the primary, integrity and file set descriptors and into the
    // metadata files.
    m_recordingTime = makeCurrentTimestamp();

    // Descriptors are queued here but filled only when callbacks run after layout, so fields such
    // as sequence starts and partition length can use final positions.
    writeDescriptor(m_partitionAreas[m_fileSet.partitionIndex], m_fileSet.block, EDescriptor::kFileSet,
                    m_fileSet.partitionIndex);
    writeDescriptor(m_partitionAreas[m_fileSet.partitionIndex], m_fileSet.block + 1, EDescriptor::kTerminating,
                    m_fileSet.partitionIndex);
    writeDescriptor(m_integritySequence, 0, EDescriptor::kIntegrity, -1);
    writeDescriptor(m_integritySequence, 1, EDescriptor::kTerminating, -1);
    // The main and reserve sequences get the same six descriptors, at blocks 0 to 5.
    for (CLayoutArea* sequence : {m_mainSequence, m_reserveSequence}) {
        const EDescriptor kinds[] = {EDescriptor::kPrimary,       EDescriptor::kImplementationUse,
                                     EDescriptor::kPartition,     EDescriptor::kLogicalVolume,
                                     EDescriptor::kUnallocatedSpace, EDescriptor::kTerminating};
        for (int64_t block = 0; block < 6; ++block)
            writeDescriptor(sequence, block, kinds[block], -1);
    }
    for (CLayoutArea* anchor : m_anchors)
        writeDescriptor(anchor, 0, EDescriptor::kAnchor, -1);

    CLayoutArea* physical = m_partitionAreas[0];
    const int64_t physicalStart = absoluteStart(physical);
    // The partition end grows at each step: before the metadata files, after the physical area's
    // layout and after the root's layout.
    m_partitionEnd = std::max(m_partitionEnd, physicalStart + contentUsedEnd(physical));
    if (m_metadataPartition) {
        // The metadata mirror entry is reserved with the partition's current end as its hint.
        const SReservedBlocks mirror = reserveBlocks(0, m_blockSize, m_partitionEnd - physicalStart, true);
        m_metadataMirror = {mirror.partitionIndex, mirror.block};
        writeMetadataFiles();
    }
    if (!physical->layoutArea())
        throw fs::CException();
    m_partitionEnd = std::max(m_partitionEnd, physicalStart + contentUsedEnd(physical));
    // The partition's blocks reach the layout only when the root is laid
    // out, so what follows the partition is placed behind its end first;
    // placing the main data area alone would put it at the first free block.
    if (!m_followsMainData->placeAreaAtOrAfter(m_partitionEnd - absoluteStart(m_mainData)) ||
        !m_mainData->placeArea(-1))
        throw fs::CException();
    if (!m_root->layoutArea())
        throw fs::CException();
    // After the root layout, the start can only move down, to the lowest used physical block, or
    // to volumeStart + partitionOffset when nothing is used; the end covers the physical area's
    // full size.
    m_partitionEnd = std::max(m_partitionEnd, physicalStart + std::max<int64_t>(0, physical->getSize()));
    const int64_t lowest = physical->getLowestUsedBlock();
    m_partitionStart = std::min(m_partitionStart, lowest < 0 ? m_volumeStart + m_partitionOffset : physicalStart + lowest);
    // Callbacks run last so each sees final positions, and they are cleared afterward.
    m_root->runCallbacks();
    m_root->clearCallbacks();
}

// The metadata file and its mirror describe the same extent: the directory area from its offset
// inside the physical area, m_dirPartSize blocks long; e.g. 100 blocks of 2048 bytes give 204800
// bytes.
void CVolumeBuilder::writeMetadataFiles()
{
    CLayoutArea* physical = m_partitionAreas[0];
    const int64_t dirStart = absoluteStart(m_partitionAreas[1]) - absoluteStart(physical);
    const int64_t bytes = m_dirPartSize * m_blockSize;
    // UDF 2.50 gives all three metadata files unique ID 0; readers reject
    // any other value.
    writeMetadataFile(m_metadataFile, kFileTypeMetadata, dirStart, bytes, true);
    writeMetadataFile(m_metadataMirror, kFileTypeMetadataMirror, dirStart, bytes, true);
    if (m_bitmapSize > 0) {
        // All bitmap data blocks are zeroed before the space bitmap descriptor is queued at the
        // first of them; 149 bytes at 2048 per block clear one block.
        fs::IBlockBuffer* content = physical->getContentBuffer();
        const int64_t blocks = int64_t(blocksFor(m_bitmapSize, m_blockSize));
        for (int64_t index = 0; index < blocks; ++index) {
            if (void* data = content->getBlockData(m_metadataBitmapData.block + index))
                std::memset(data, 0, size_t(m_blockSize));
        }
        writeDescriptor(physical, m_metadataBitmapData.block, EDescriptor::kSpaceBitmap, 0);
        writeMetadataFile(m_metadataBitmap, kFileTypeMetadataBitmap, m_metadataBitmapData.block, m_bitmapSize, true);
    }
}

// Writes one metadata file entry through a stack file object: short allocation, link count 0, all
// four times set to the recording time and one extent; reset afterward lets the object go.
void CVolumeBuilder::writeMetadataFile(const SLocation& entry, uint8_t fileType, int64_t firstBlock, int64_t bytes,
                                       bool zeroId)
{
    CExtendedFile file(*this);
    file.open(entry.partitionIndex, entry.block, IFile::kCreate);
    file.setAllocationType(kAllocationShort);
    file.setFileType(fileType);
    file.setLinkCount(0);
    file.setAccessTime(m_recordingTime);
    file.setModificationTime(m_recordingTime);
    file.setCreationTime(m_recordingTime);
    file.setAttributeTime(m_recordingTime);
    file.appendExtent(entry.partitionIndex, firstBlock, bytes);
    if (zeroId)
        file.setUniqueId(0);
    file.commit();
    file.reset();
}

// Fills a zeroed descriptor block. Each case first initialises the tag with its identifier, the
// descriptor version, the tag serial number and a CRC length, then writes its fields at fixed byte
// offsets. Fields not written stay zero from writeDescriptor.
void CVolumeBuilder::fillDescriptor(uint8_t* data, EDescriptor kind)
{
    const std::u16string& label = m_volumeLabel;
    const uint8_t compression = m_labelCompressionId;
    Tag& tag = *reinterpret_cast<Tag*>(data);
    auto start = [&](uint16_t identifier, uint16_t crcLength) {
        initialiseTag(tag, identifier, m_descriptorVersion, m_tagSerialNumber, crcLength);
    };
    const int32_t partitions = m_metadataPartition ? 2 : 1;
    switch (kind) {
    case EDescriptor::kAnchor:
        start(kTagAnchorVolumeDescriptorPointer, 496);
        // Sequence extents are stored as bytes and absolute blocks: 16 blocks of 2048 bytes give
        // 32768.
        put<uint32_t>(data, 16, uint32_t(m_mainSequence->getSize() * m_blockSize));
        put<uint32_t>(data, 20, uint32_t(absoluteStart(m_mainSequence)));
        put<uint32_t>(data, 24, uint32_t(m_reserveSequence->getSize() * m_blockSize));
        put<uint32_t>(data, 28, uint32_t(absoluteStart(m_reserveSequence)));
        return;
    case EDescriptor::kPrimary:
        start(kTagPrimaryVolumeDescriptor, 496);
        put<uint32_t>(data, 16, 0);
        put<uint32_t>(data, 20, 0);
        writeDstringField(data + 24, 32, label, compression);
        put<uint16_t>(data, 56, 1);
        put<uint16_t>(data, 58, 1);
        put<uint16_t>(data, 60, 2);
        put<uint16_t>(data, 62, 3);
        put<uint32_t>(data, 64, 1);
        put<uint32_t>(data, 68, 1);
        writeDstringField(data + 72, 128, m_volumeSetIdentifier, kCompression8);
        setOstaCharspec(*charspecAt(data, 200));
        setOstaCharspec(*charspecAt(data, 264));
        setPlainIdentifier(*regidAt(data, 344), toMultiByte(m_applicationText));
        std::memcpy(data + 376, &m_recordingTime, sizeof(m_recordingTime));
        setImplementationIdentifierOf(*regidAt(data, 388));
        if (!m_pvdImplementationUse.empty())
            std::memcpy(data + 420, m_pvdImplementationUse.data(), m_pvdImplementationUse.size());
        put<uint32_t>(data, 484, m_predecessorLocation);
        put<uint16_t>(data, 488, 0);
        return;
    case EDescriptor::kImplementationUse:
        start(kTagImplementationUseVolumeDescriptor, 496);
        put<uint32_t>(data, 16, 1);
        setUdfIdentifier(*regidAt(data, 20), kLogicalVolumeInfoText, m_udfRevision, m_osClass, m_osIdentifier);
        setOstaCharspec(*charspecAt(data, 52));
        writeDstringField(data + 116, 128, label, compression);
        setImplementationIdentifierOf(*regidAt(data, 352));
        return;
    case EDescriptor::kPartition:
        start(kTagPartitionDescriptor, 496);
        put<uint32_t>(data, 16, 2);
        put<uint16_t>(data, 20, 1);
        put<uint16_t>(data, 22, 0);
        setPlainIdentifier(*regidAt(data, 24), m_descriptorVersion == 2 ? "+NSR02" : "+NSR03");
        put<uint32_t>(data, 184, m_accessType);
        // The partition starts at m_partitionStart when that is positive, otherwise at the
        // physical area's absolute start.
        put<uint32_t>(data, 188,
                      uint32_t(m_partitionStart > 0 ? m_partitionStart : absoluteStart(m_partitionAreas[0])));
        put<uint32_t>(data, 192, uint32_t(partitionLength()));
        setImplementationIdentifierOf(*regidAt(data, 196));
        return;
    case EDescriptor::kLogicalVolume: {
        // The CRC length and the map table length both grow when a second partition map, for the
        // metadata partition, is written.
        start(kTagLogicalVolumeDescriptor, m_metadataPartition ? 494 : 430);
        put<uint32_t>(data, 16, 3);
        setOstaCharspec(*charspecAt(data, 20));
        writeDstringField(data + 84, 128, label, compression);
        put<uint32_t>(data, 212, uint32_t(m_blockSize));
        setDomainIdentifier(*regidAt(data, 216), m_udfRevision, m_domainFlags);
        const SPartitionAddress fileSet = toPartitionAddress(m_fileSet.partitionIndex, m_fileSet.block);
        put<uint32_t>(data, 248, uint32_t(m_blockSize));
        put<uint32_t>(data, 252, fileSet.block);
        put<uint16_t>(data, 256, fileSet.reference);
        put<uint32_t>(data, 264, m_metadataPartition ? 70 : 6);
        put<uint32_t>(data, 268, uint32_t(partitions));
        setImplementationIdentifierOf(*regidAt(data, 272));
        put<uint32_t>(data, 432, uint32_t(m_integritySequence->getSize() * m_blockSize));
        put<uint32_t>(data, 436, uint32_t(absoluteStart(m_integritySequence)));
        data[440] = 1;
        data[441] = 6;
        put<uint16_t>(data, 442, 1);
        put<uint16_t>(data, 444, 0);
        if (m_metadataPartition) {
            data[446] = 2;
            data[447] = 64;
            setUdfIdentifier(*regidAt(data, 450), kMetadataPartitionText, m_udfRevision, m_osClass, m_osIdentifier);
            put<uint16_t>(data, 482, 1);
            put<uint16_t>(data, 484, 0);
            put<uint32_t>(data, 486, toPartitionAddress(0, m_metadataFile.block).block);
            put<uint32_t>(data, 490, toPartitionAddress(0, m_metadataMirror.block).block);
            put<uint32_t>(data, 494,
                          m_bitmapSize > 0 ? toPartitionAddress(0, m_metadataBitmap.block).block : 0xFFFFFFFF);
            // The metadata allocation unit is max(alignment, 32), the same figure as the directory
            // area's offset from the partition start.
            const int64_t unit = std::max<int64_t>(m_alignment, 32);
            put<uint32_t>(data, 498, uint32_t(unit));
            put<uint16_t>(data, 502, uint16_t(unit));
            data[504] = m_metadataDuplicateFlag;
        }
        return;
    }
    case EDescriptor::kUnallocatedSpace:
        start(kTagUnallocatedSpaceDescriptor, 8);
        put<uint32_t>(data, 16, 4);
        put<uint32_t>(data, 20, 0);
        return;
    case EDescriptor::kTerminating:
        start(kTagTerminatingDescriptor, 496);
        return;
    case EDescriptor::kIntegrity: {
        const size_t n = size_t(partitions);
        // The CRC length is 80 + 8n + 46 - 16: 118 for one partition, 126 for two. Two tables of n
        // 32-bit entries start at 80. Only the second table is written, with the partition length
        // and, for two partitions, the directory area size; the first stays zero.
        start(kTagLogicalVolumeIntegrityDescriptor, uint16_t(80 + 8 * n + 46 - 16));
        std::memcpy(data + 16, &m_recordingTime, sizeof(m_recordingTime));
        put<uint32_t>(data, 28, 1);
        // The next unique ID the builder would hand out, not the last one used.
        put<uint64_t>(data, 40, m_nextUniqueId);
        put<uint32_t>(data, 72, uint32_t(n));
        put<uint32_t>(data, 76, 46);
        put<uint32_t>(data, 80 + 4 * n, uint32_t(partitionLength()));
        if (n == 2)
            put<uint32_t>(data, 84 + 4 * n, uint32_t(m_dirPartSize));
        uint8_t* use = data + 80 + 8 * n;
        setImplementationIdentifierOf(*regidAt(use, 0));
        put<uint32_t>(use, 32, uint32_t(m_fileCount));
        put<uint32_t>(use, 36, uint32_t(m_directoryCount));
        // Revision 0x0260 is stored as 0x0250 in the first of the three revision fields.
        put<uint16_t>(use, 40, m_udfRevision == 0x0260 ? 0x0250 : m_udfRevision);
        put<uint16_t>(use, 42, m_udfRevision);
        put<uint16_t>(use, 44, m_udfRevision);
        return;
    }
    case EDescriptor::kFileSet: {
        start(kTagFileSetDescriptor, 496);
        std::memcpy(data + 16, &m_recordingTime, sizeof(m_recordingTime));
        put<uint16_t>(data, 28, 3);
        put<uint16_t>(data, 30, 3);
        put<uint32_t>(data, 32, 1);
        put<uint32_t>(data, 36, 1);
        setOstaCharspec(*charspecAt(data, 48));
        writeDstringField(data + 112, 128, label, compression);
        setOstaCharspec(*charspecAt(data, 240));
        writeDstringField(data + 304, 32, label, compression);
        // The root entry's address is converted through toPartitionAddress, like the file set's
        // address in the logical volume descriptor.
        const SPartitionAddress root = toPartitionAddress(m_rootEntry.partitionIndex, m_rootEntry.block);
        put<uint32_t>(data, 400, uint32_t(m_blockSize));
        put<uint32_t>(data, 404, root.block);
        put<uint16_t>(data, 408, root.reference);
        setDomainIdentifier(*regidAt(data, 416), m_udfRevision, m_domainFlags);
        return;
    }
    case EDescriptor::kSpaceBitmap:
        start(kTagSpaceBitmapDescriptor, 8);
        // The bit count is the directory area size, and the byte count drops the 24 added in
        // prepareFinalise: 149 - 24 = 125.
        put<uint32_t>(data, 16, uint32_t(m_dirPartSize));
        put<uint32_t>(data, 20, uint32_t(m_bitmapSize - 24));
        return;
    default:
        return;
    }
}

}  // namespace fs::udf
