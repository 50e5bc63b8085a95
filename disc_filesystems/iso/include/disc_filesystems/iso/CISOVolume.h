#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "disc_filesystems/iso/CExtentSpaceMap.h"
#include "disc_filesystems/iso/CISODirectoryHierachy.h"
#include "disc_filesystems/iso/CISODirectoryRecordTable.h"
#include "disc_filesystems/iso/CISOJolietDirectoryHierachy.h"
#include "disc_filesystems/iso/CISOJolietDirectoryRecordTable.h"
#include "disc_filesystems/iso/CISOPathTable.h"
#include "disc_filesystems/iso/IISOLayoutVolume.h"
#include "vlmx/IUDFVolume.h"
#include "vlmx/IXAVolume.h"

class CISOFile;

// The engine's volume for CD and DVD data discs: an ISO 9660 tree with an
// optional Joliet name space and CD-ROM XA sectors. prepare lays the image
// out in an extent space map and composes it, without copying file data, into
// one read stream starting at the session's first sector.
class CISOVolume : public vlmx::CInterface_Impl<vlmx::IVolume, 27, vlmx::IInterface>,
                   public vlmx::IXAVolume,
                   public vlmx::IUDFVolume,
                   public IISOLayoutVolume {
public:
    using CISOPathTable = ::CISOPathTable;
    using CISODirectoryRecordTable = ::CISODirectoryRecordTable;
    using CISOJolietDirectoryRecordTable = ::CISOJolietDirectoryRecordTable;
    using CISODirectoryHierachy = ::CISODirectoryHierachy;
    using CISOJolietDirectoryHierachy = ::CISOJolietDirectoryHierachy;

    static constexpr int32_t kVolumeId = -4;
    static constexpr int32_t kDvdVideo = 0x4000;
    static constexpr int32_t kBootInfoUnchecked = 0x8000;
    static constexpr int32_t kIsoNames = kLevel1 | kLevel2 | kRomeo;
    // Reported when a stream or file cannot be placed or recorded.
    static constexpr int32_t kPlacementFailed = -107;
    // Reported by prepare, before anything is laid out, for options that
    // make no readable image: CD-ROM XA sectors with UDF, or no name space
    // at all. The engine's code for a refused argument.
    static constexpr int32_t kOptionsRefused = -3;
    static constexpr int32_t kSectorBytes = 2048;

    // A new, empty volume. context null: the builder's job context.
    CISOVolume(vlmx::IManager* manager, vlmx::IMessageSink* context, vlmx::IInterface* fileSystem, int32_t options,
               int32_t sessionStart);
    // A read-only volume over the last session of an image: session is read
    // from the session's first sector; descriptors are the session's volume
    // descriptors (the primary among them), pathTable its type L records.
    CISOVolume(vlmx::IManager* manager, vlmx::IMessageSink* context, vlmx::IInterface* fileSystem,
               vlmx::IReadStream* session, const uint8_t* primaryDescriptor,
               std::vector<std::vector<uint8_t>> descriptors, std::vector<uint8_t> pathTable, int32_t options,
               int32_t sessionStart);

    // vlmx::IInterface (one count for every face)
    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(int32_t id, void** out) override;

    // vlmx::IVolume
    bool prepare(int32_t relocateAll) override;
    vlmx::IReadStream* createReadStream() override;
    bool unprepare() override;
    bool isReadOnly() override;
    vlmx::IDirectory* getRootDirectory() override;
    int32_t reserved6() override;
    vlmx::IString* getLabel() override;
    bool setLabel(vlmx::IString* label) override;
    int64_t getCreatorValue(int32_t additionalFiles, int32_t additionalDirectories) override;
    bool assignToCreator(vlmx::IInterface* medium) override;
    bool checkWithCreator(vlmx::IInterface* medium) override;
    vlmx::INameConverterFactory* createNameConverterFactory() override;

    // vlmx::IISOVolume
    bool setFlags(int32_t flags) override;
    int32_t getFlags() override;
    bool hasJoliet() override;
    vlmx::IFile* addFile(vlmx::IString* name, vlmx::IDirectory* parent, vlmx::IReadStream* stream) override;
    vlmx::IEnum* enumerateFiles() override;
    void removeFile(vlmx::IFile* file) override;
    bool setBootImage(vlmx::IInterface* bootImage) override;
    bool setBootImageStream(vlmx::IReadStream* stream) override;
    vlmx::IInterface* getBootImage() override;
    vlmx::IReadStream* getBootImageStream() override;
    bool hasBootImage() override;

    // vlmx::IXAVolume
    vlmx::IFile* addXaFile(vlmx::IString* name, vlmx::IDirectory* parent, vlmx::IReadStream* stream, int32_t mode,
                           int32_t fileNumber) override;

    // vlmx::IUDFVolume
    int32_t getNameCompression() override;
    void setNameCompression(int32_t compression) override;

    // IISOVolumeServices
    vlmx::IManager* getManager() override;
    vlmx::IInterface* getFileSystem() override;
    vlmx::IMessageSink* getContext() override;
    int32_t getOptions() override { return m_options; }
    void addFiles(int32_t count) override { m_fileCount += count; }
    void addDirectories(int32_t count) override { m_directoryCount += count; }
    void addFileBytes(int64_t bytes) override { m_fileBytes += bytes; }
    int32_t getDirectoryCount(int32_t hierarchyIndex) override;
    CISODirectory* getDirectoryAt(int32_t hierarchyIndex, int32_t index) override;
    vlmx::IString* createSessionNodeName(const uint8_t* record) override;
    int32_t getUdfRevision() override;
    int32_t getSessionStart() override { return m_sessionStart; }

    // IISOLayoutVolume (getLabel above)
    // The descriptors' volume space reaches from block 0 of the medium to
    // the end of this session, so earlier sessions' extents stay inside it.
    int64_t getImageBytes() override;
    int64_t getDiscInfoBlock() override { return m_discInfoBlock; }
    int32_t getFirstUdfDataBlock() override { return m_firstUdfDataBlock; }
    CExtentSpaceMap& getExtentSpaceMap() override { return m_map; }

    // Own operations.
    // The hierarchies of a detached image; the image stream with a reference.
    struct DetachedImage {
        vlmx::IReadStream* image = nullptr;
        std::vector<std::unique_ptr<CISODirectoryHierachy>> hierarchies;
        ~DetachedImage();
    };
    virtual bool detachImage(std::unique_ptr<DetachedImage>& out);
    virtual void setSessionStart(int32_t block);
    virtual bool isLayoutStarted();

    // The session this one is appended to: read through stream (a reference
    // is taken; null drops it), its first sector at startBlock. Files that
    // keep a location before this session's start are recorded where they
    // lie and not placed again. Refused while read-only or laid out.
    bool setPreviousSession(vlmx::IReadStream* stream, int32_t startBlock);
    bool hasPreviousSession() const { return m_previousSession != nullptr; }
    // With a reference, or null.
    vlmx::IReadStream* getPreviousSessionStream();
    int32_t getPreviousSessionStart() const { return m_previousSessionStart; }

    void markEmptyMedia();
    bool isOpened() const { return m_opened != 0; }
    // Bytes of this session's image.
    int64_t getSessionBytes() const { return m_imageBytes; }
    int32_t getFileCount() const { return m_fileCount; }
    int32_t getTotalDirectoryCount() const { return m_directoryCount; }
    int64_t getFileBytes() const { return m_fileBytes; }
    const uint8_t* getPrimaryDescriptor() const { return m_primary.data(); }
    const uint8_t* getTerminator() const { return m_terminator.data(); }
    CISODirectory* getRoot() const { return m_root; }

    vlmx::IXAVolume* asXaVolume() { return static_cast<vlmx::IXAVolume*>(this); }
    vlmx::IUDFVolume* asUdfVolume() { return static_cast<vlmx::IUDFVolume*>(this); }
    // The volume behind an engine interface (no reference added), or null.
    static CISOVolume* fromInterface(vlmx::IInterface* object);

protected:
    ~CISOVolume() override;

    // Places the data of every file of directory and enters where it lies in
    // every hierarchy's record tables.
    virtual bool placeDirectoryFiles(CISODirectory* directory, int32_t relocateAll);
    // Builds and finishes the UDF name space; without one the options
    // asking for it cannot be laid out.
    virtual bool buildUdfSide();
    virtual bool finishUdfSide();
    // Places the El Torito boot image and its catalogue.
    virtual bool placeBootImage();
    // The steps of an appended session around the disc-information record.
    virtual bool reservePreviousSession();
    virtual bool recordPreviousSession();

    // Places one file's data (at its kept location, or anywhere) and enters
    // the block in the hierarchies; files of the previous session are only
    // entered. Reports and fails when the file cannot be recorded or placed.
    bool placeFile(CISOFile* file, int32_t relocateAll, bool loose);
    void report(int32_t code);
    bool cancelled();
    void advanceProgress(double step);

private:
    class CLooseFileEnum;

    void initBuffers();
    void fillRecognition();
    bool layOut(int32_t relocateAll);
    bool writeDescriptorSet();
    bool placeDescriptors(int32_t& block);
    bool makeUdfOnlyBootTree();
    bool placeAt(const uint8_t* bytes, int32_t length, int32_t mode, int32_t block, int32_t flags, bool wrap);
    vlmx::INameConverterFactory* makeFactory(int32_t options);
    void collectDirectories();
    void releaseDirectories();
    void registerLooseFile(CISOFile* file);
    vlmx::IFile* addLooseFile(CISOFile* file, vlmx::IString* name);
    void resetLocations(CISOFile* file);

    uint8_t m_readOnly = 0;
    uint8_t m_opened = 0;
    uint8_t m_layoutStarted = 0;
    int32_t m_nameCompression = 16;
    int32_t m_options = 0;
    vlmx::IString* m_label = nullptr;
    CISODirectory* m_root = nullptr;
    vlmx::IManager* m_manager = nullptr;
    vlmx::IMessageSink* m_context = nullptr;
    double m_progress = 0;
    double m_progressStep = 0;
    std::vector<std::vector<uint8_t>> m_descriptors;
    std::vector<uint8_t> m_terminator;
    std::vector<uint8_t> m_recognition;
    std::vector<uint8_t> m_bootRecord;
    int64_t m_imageBytes = 0;
    vlmx::IInterface* m_fileSystem = nullptr;
    vlmx::IReadStream* m_image = nullptr;
    std::vector<uint8_t> m_primary;
    std::vector<uint8_t> m_supplementary;
    std::vector<uint8_t> m_pathTable;
    vlmx::IReadStream* m_previousSession = nullptr;
    int32_t m_previousSessionStart = 0;
    int32_t m_sessionStart = 0;
    int32_t m_packetSize = 32;
    std::vector<CISOFile*> m_looseFiles;  // one reference each, ascending source location
    std::vector<std::unique_ptr<CISODirectoryHierachy>> m_hierarchies;
    CExtentSpaceMap m_map;
    std::vector<CISODirectory*> m_directories;  // one reference each, breadth first
    // Chosen by each layout (chooseFirstUdfDataBlock).
    int32_t m_firstUdfDataBlock = 257;
    int64_t m_discInfoBlock = -1;
    int64_t m_discInfoBlockCount = 0;
    int32_t m_fileCount = 0;
    int32_t m_directoryCount = 0;
    int64_t m_fileBytes = 0;
    vlmx::IInterface* m_bootImage = nullptr;
    vlmx::IReadStream* m_bootImageStream = nullptr;
    CISODirectory* m_extraRoot = nullptr;

    // Directory file placement (CISOVolumeFilePlacement.cpp).
    // Places a file near the UDF data area or anywhere, unless it keeps its
    // location; announces it to the hierarchies either way.
    bool placeAnywhere(CISOFile* file, int32_t relocateAll);
    // Places a file at base + offset (near base for offset 0); an empty file
    // only takes that block as its location.
    bool placeFixed(CISOFile* file, int32_t base, int64_t offset);
    // The first free run that holds blocks, or the UDF data area.
    int32_t findFixedBase(int64_t blocks);
    void announce(CISOFile* file, int32_t block);
    // The blocks the DVD-Video placement of the root's VIDEO_TS folder
    // leaves between its files (0 without bit 0x4000 or such a folder); the
    // folder's IFO files are read for it.
    int64_t dvdVideoGapBlocks();
    void reportWarning(int32_t code);

    // UDF bridge (CISOVolumeUdfBridge.cpp).
public:
    // The absolute block of the UDF side's main volume descriptor sequence,
    // -1 until a UDF layout placed it.
    int64_t getUdfLocation() const { return m_udfLocation; }

private:
    // The UDF volume builder and its "ROOT" layout area; shared with the
    // streams that read the area, so the image outlives unprepare.
    struct UdfSide;
    // Enters the children of the next directory of the side's walk; answers
    // false when the walk is done.
    bool mirrorNextUdfDirectory(UdfSide& side);
    void appendUdfData(UdfSide& side, int64_t& lowest, int64_t& highestEnd);
    bool fillFromUdfArea(UdfSide& side);
    void releaseUdfSide();
    // UDF 2.00 and later alone align the partition to the packet size.
    bool isPacketAligned() const;
    // The block, from the session start, from which file data and the UDF
    // partition begin.
    int32_t chooseFirstUdfDataBlock() const;

    std::shared_ptr<UdfSide> m_udf;
    int64_t m_udfLocation = -1;

    // Appended sessions and the disc-information record (CISOVolumeDiscInfo.cpp).
public:
    // The sessions already on the medium: an engine object answering
    // IPreviousSessionSource (a reference is taken; null drops it; false for
    // an object without that interface). With one, prepare keeps their areas
    // free, writes a second copy of the descriptor set and a
    // disc-information record listing every session. Refused while
    // read-only or laid out.
    bool setPreviousSessionSource(vlmx::IInterface* source);
    bool hasPreviousSessionSource() const { return m_sessionSource.source != nullptr; }
    // The source's base value (0 when negative or without a source), the UDF
    // layout's predecessor location.
    int64_t getPreviousSessionBase() const { return m_previousSessionBase; }
    // The second descriptor set's first block (0 when none) and block count.
    int64_t getSecondSetBlock() const { return m_secondSetBlock; }
    int64_t getSecondSetBlockCount() const { return m_secondSetBlockCount; }
    int64_t getDiscInfoBlockCount() const { return m_discInfoBlockCount; }

private:
    // The source's IPreviousSessionSource face with one reference.
    struct SessionSourceHold {
        vlmx::IInterface* source = nullptr;
        SessionSourceHold() = default;
        SessionSourceHold(const SessionSourceHold&) = delete;
        SessionSourceHold& operator=(const SessionSourceHold&) = delete;
        ~SessionSourceHold();
    };
    // Writes the descriptor set again at or after block 257; end is the
    // block behind the first set.
    bool writeSecondDescriptorSet(int32_t end);
    bool placePreviousDescriptors(int64_t& isoLocation);

    SessionSourceHold m_sessionSource;
    bool m_hasSessionSource = false;
    int64_t m_previousSessionBase = 0;
    int64_t m_secondSetBlock = 0;
    int64_t m_secondSetBlockCount = 0;
};
