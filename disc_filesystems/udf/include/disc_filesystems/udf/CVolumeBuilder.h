#pragma once

// Lays out a UDF volume in the layout areas of a disc image, hands out the
// writable files and directories whose entries live in its partition areas,
// and at the end writes every volume descriptor and finishes every tag once
// all areas have their place.

#include "disc_filesystems/udf/CEnumExtentsVector.h"
#include "disc_filesystems/udf/CVolumeDescription.h"
#include "disc_filesystems/udf/IPartitionSpace.h"
#include "disc_filesystems/udf/entityIdentifiers.h"
#include "disc_filesystems/udf/extentAllocation.h"
#include "disc_filesystems/udf/udfStructures.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CLayoutArea;

namespace fs::udf {

class IDirectory;
class IFile;

class CVolumeBuilder : public CVolumeDescription, public IPartitionSpace {
public:
    // Flag bits of layOut.
    enum : uint32_t {
        kLayOutNewVolume = 0x1,
        kLayOutSystemArea = 0x8,
    };
    static constexpr const char* kPhysicalPartition = "PHYSICAL PARTITION";
    static constexpr const char* kMetadataPartition = "METADATA+PHYSICAL PARTITION";

    // A partition address: reference number and partition-relative block.
    struct SPartitionAddress {
        uint16_t reference = 0;
        uint32_t block = 0;
    };

    CVolumeBuilder();
    ~CVolumeBuilder() override;
    CVolumeBuilder(const CVolumeBuilder&) = delete;
    CVolumeBuilder& operator=(const CVolumeBuilder&) = delete;

    void setVolumeLabel(const std::u16string& label, uint8_t compressionId);
    void setUdfRevision(uint16_t revision) { m_udfRevision = revision; }
    uint16_t getUdfRevision() const { return m_udfRevision; }
    // Throws fs::CUnsupported above 64 bytes.
    void setPvdImplementationUse(const void* bytes, size_t length);
    void setPartitionStart(int64_t block) { m_partitionStart = block; }
    void setPartitionEnd(int64_t block) { m_partitionEnd = block; }
    int64_t getPartitionStart() const { return m_partitionStart; }
    int64_t getPartitionEnd() const { return m_partitionEnd; }
    void setAccessType(uint32_t accessType) { m_accessType = accessType; }
    void setMetadataDuplicateFlag(uint8_t flag) { m_metadataDuplicateFlag = flag; }
    void setDirectMode(bool direct) { m_directMode = direct; }

    void layOut(CLayoutArea* root, int64_t volumeStart, int64_t partitionOffset, uint32_t predecessorLocation,
                int64_t unused, int64_t alignment, uint8_t domainFlags, uint32_t flags, const std::string& partitionType);

    // The caller opens the new object at a block of a partition area.
    IDirectory* createDirectory();
    IFile* createFile();

    PEnumExtents<CEnumExtentsVector> allocateExtents(int32_t partitionIndex, int64_t length);
    SReservedBlocks reserveBlocks(int32_t partitionIndex, int64_t length, int64_t startHint, bool materialize);

    bool prepareFinalise();
    void finalise();

    IDirectory* getRootDirectory() const { return m_rootDirectory; }
    void getRootIcb(int32_t& partition, int64_t& block) const;
    int32_t getDirPartIndex() const { return 1; }
    int32_t getFilePartIndex() const { return 2; }
    // The partition area of the index; the VOLUME area for -1.
    CLayoutArea* getArea(int32_t index) const;
    int64_t getPartitionStartFor(int32_t index) const;
    int64_t getBlockSize() const { return m_blockSize; }
    int64_t getMaxExtentLength() const { return maxExtentLength(m_blockSize); }
    bool hasMetadataPartition() const { return m_metadataPartition; }
    bool isDirectMode() const { return m_directMode; }
    uint64_t getNextUniqueId() const { return m_nextUniqueId; }
    uint64_t getDirectoryCount() const { return m_directoryCount; }
    uint64_t getFileCount() const { return m_fileCount; }
    int64_t getAlignmentUnit() const { return m_alignment; }
    CLayoutArea* getRootArea() const { return m_root; }

    // Partition reference and partition-relative block of a block of a
    // partition area, with the areas' current places.
    SPartitionAddress toPartitionAddress(int32_t areaIndex, int64_t block) const;

    // For the writable files of the volume.
    uint64_t takeUniqueId();
    void countDirectory() { ++m_directoryCount; }
    void countFile() { ++m_fileCount; }
    void setImplementationIdentifierOf(Regid& regid) const;
    // Registers the finishing steps of an entry (descriptor relocation, then
    // its tag) once per entry; the steps run in finalise.
    void registerEntry(int32_t partition, int64_t block);
    // Registers the finishing step of a directory's identifier descriptors.
    void registerDirectoryData(int32_t partition, int64_t block);
    // An erased entry: its registered steps do nothing any more.
    void forgetEntry(int32_t partition, int64_t block);

    // IPartitionSpace
    int64_t getLogicalBlockSize() const override { return m_blockSize; }
    bool readPartitionBlocks(int32_t partition, int64_t block, void* destination, int64_t count) override;
    fs::IBlockBuffer* getPartitionBuffer(int32_t partition) override;
    uint16_t getDescriptorVersion() const override { return m_descriptorVersion; }
    uint16_t getTagSerialNumber() const override { return m_tagSerialNumber; }

private:
    struct SLocation {
        int32_t partitionIndex = -1;
        int64_t block = -1;
    };
    enum class EDescriptor : uintptr_t;

    void closeRoot();
    CLayoutArea* addFixedArea(CLayoutArea* parent, const char* name, int32_t key, int64_t start, int64_t size,
                              int64_t written, bool placeable);
    void writeVolumeRecognition();
    void writeDescriptor(CLayoutArea* area, int64_t block, EDescriptor kind, int32_t partitionIndex);
    void writeMetadataFiles();
    void writeMetadataFile(const SLocation& entry, uint8_t fileType, int64_t firstBlock, int64_t bytes, bool zeroId);
    int64_t contentUsedEnd(CLayoutArea* area) const;
    int64_t partitionLength() const;
    std::string toMultiByte(const std::u16string& text) const;
    SImplementationSuffix suffix() const;

    static int64_t absoluteStart(const CLayoutArea* area);
    static void descriptorCallback(CLayoutArea* area, uintptr_t builder, uintptr_t kind, uint64_t block,
                                   uintptr_t generation, uintptr_t partitionIndex);
    void fillDescriptor(uint8_t* data, EDescriptor kind);
    void relocateEntry(int32_t partition, int64_t block);
    void finishDirectoryData(int32_t partition, int64_t block);
    bool isCurrent(int32_t partition, int64_t block, uintptr_t generation) const;

    uint16_t m_udfRevision = 0x0102;
    uint16_t m_descriptorVersion = 2;
    uint16_t m_tagSerialNumber = 1;
    uint8_t m_osClass = 1;
    uint8_t m_osIdentifier = 0;
    uint16_t m_implementationUse1 = 2;
    uint16_t m_implementationUse2 = 20;
    uint8_t m_domainFlags = 0;
    uint32_t m_accessType = 1;
    uint8_t m_metadataDuplicateFlag = 0;
    bool m_metadataPartition = false;
    bool m_directMode = false;
    int64_t m_blockSize = 2048;
    int64_t m_volumeStart = 0;
    int64_t m_partitionOffset = 0;
    int64_t m_alignment = 1;
    uint32_t m_predecessorLocation = 0;
    int64_t m_partitionStart = -1;
    int64_t m_partitionEnd = -1;
    uint64_t m_nextUniqueId = 16;
    uint64_t m_directoryCount = 0;
    uint64_t m_fileCount = 0;
    Timestamp m_recordingTime{};
    bool m_prepared = false;
    int64_t m_dirPartSize = 0;

    CLayoutArea* m_root = nullptr;
    CLayoutArea* m_volume = nullptr;
    CLayoutArea* m_volumeRecognition = nullptr;
    CLayoutArea* m_mainSequence = nullptr;
    CLayoutArea* m_reserveSequence = nullptr;
    CLayoutArea* m_integritySequence = nullptr;
    CLayoutArea* m_mainData = nullptr;
    CLayoutArea* m_followsMainData = nullptr;
    std::vector<CLayoutArea*> m_anchors;
    CLayoutArea* m_partitionAreas[3] = {nullptr, nullptr, nullptr};
    uint16_t m_partitionReference[3] = {0, 0, 0};
    int64_t m_mainSequenceStart = -1;

    SLocation m_fileSet;
    SLocation m_rootEntry;
    SLocation m_metadataFile;
    SLocation m_metadataMirror;
    SLocation m_metadataBitmap;
    SLocation m_metadataBitmapData;
    int64_t m_bitmapSize = 0;

    IDirectory* m_rootDirectory = nullptr;
    // Entries whose finishing steps are registered, with the generation their
    // steps carry: a block given back and taken again gets new steps.
    std::map<std::pair<int32_t, int64_t>, uintptr_t> m_registered;
    std::map<std::pair<int32_t, int64_t>, uintptr_t> m_registeredData;
    uintptr_t m_generation = 0;
};

}  // namespace fs::udf
