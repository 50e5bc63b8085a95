// The UDF name space mirrored from the ISO tree in the same image: the UDF
// file entries point at the blocks where the ISO side placed each file's
// data, so the data is stored once and both file systems see it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>

#include "CUdfFileEntries.h"
#include "disc_filesystems/engine/localTime.h"
#include "disc_filesystems/iso/CISODirectory.h"
#include "disc_filesystems/iso/CISOFile.h"
#include "disc_filesystems/iso/CISOVolume.h"
#include "disc_filesystems/iso/CTagTextBuilder.h"
#include "disc_filesystems/iso/udfIdentifierTranslation.h"
#include "disc_filesystems/udf/CBlockBufferStream.h"
#include "disc_filesystems/udf/CLayoutArea.h"
#include "disc_filesystems/udf/CVolumeBuilder.h"
#include "disc_filesystems/udf/IExtendedDirectory.h"
#include "disc_filesystems/udf/IExtendedFile.h"
#include "disc_filesystems/udf/dstrings.h"
#include "disc_filesystems/udf/fsErrors.h"
#include "disc_filesystems/udf/timestamps.h"
#include "disc_filesystems/udf/udfStructures.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IString.h"

namespace {

using fs::udf::CVolumeBuilder;

constexpr int32_t kUdf2x = 0x200 | 0x400 | 0x800 | 0x1000;
constexpr int32_t kUdf1x = 0x80 | 0x100;
constexpr int32_t kUdf250 = 0x0250;
// The first Anchor Volume Descriptor Pointer, from the session start.
constexpr int32_t kAnchorBlock = 256;
// Opens an entry that the tree step created.
constexpr uint32_t kOpenExisting = 0x20;
constexpr int32_t kStreamBufferBlocks = 256;
constexpr int64_t kUnusedLayoutValue = 1000;
constexpr uint8_t kHardWriteProtect = 1;
constexpr size_t kMaxImplementationUse = 64;
// translateUdfIdentifier writes at most 254 characters into a buffer of this size.
constexpr int32_t kTranslationBuffer = 300;
// Enough attempts to get past any collision the hash can produce.
constexpr int32_t kMaxNameAttempts = 10000;
constexpr size_t kMaxKeptNameBytes = 255;
constexpr size_t kLongestPlainNameBytes = 254;
constexpr uint64_t kNsPerSecond = 1000000000ULL;

// Blocks of the ROOT area that hold what the ISO side placed before the UDF
// structures were laid out; the tag tells them apart from the UDF runs.
const int kIsoDataTagObject = 0;
const fs::BlockTag kIsoDataTag = &kIsoDataTagObject;

// A block stream over the ROOT area that keeps the area (and its builder)
// alive: the composed image reads it after prepare and after unprepare.
struct KeptUdfSide {
    std::shared_ptr<void> side;
};

class CKeptAreaStream : private KeptUdfSide, public CBlockBufferStream {
public:
    CKeptAreaStream(std::shared_ptr<void> side, fs::IBlockBuffer* buffer, int64_t first, int64_t count)
        : KeptUdfSide{std::move(side)}, CBlockBufferStream(buffer, first, count) {}
};

uint8_t compressionOf(int32_t requested) {
    return requested == fs::udf::kCompression8 ? fs::udf::kCompression8 : fs::udf::kCompression16;
}

std::u16string wideTextOf(vlmx::IString* text) {
    if (!text)
        return {};
    const char16_t* wide = text->getWideText();
    const int32_t length = text->getLength();
    return wide && length > 0 ? std::u16string(wide, static_cast<size_t>(length)) : std::u16string{};
}

size_t recordedNameBytes(const std::u16string& name, uint8_t compression) {
    if (name.empty())
        return 0;
    const uint8_t effective = fs::udf::effectiveCompressionId(name, compression);
    return 1 + name.size() * (effective == fs::udf::kCompression16 ? 2 : 1);
}

// A UTC engine time as a UDF timestamp of local time.
fs::udf::Timestamp udfTimeOf(const vlmx::EngineTime& time) {
    using namespace std::chrono;
    const auto local = static_cast<uint64_t>(utcToLocalNanoseconds(time.utcNs, 0));
    const uint64_t seconds = local / kNsPerSecond;
    const sys_days epoch = year_month_day{year{1601}, January, day{1}};
    const sys_days date = epoch + days{static_cast<int64_t>(seconds / 86400)};
    const year_month_day calendar{date};
    const uint64_t secondOfDay = seconds % 86400;
    SystemTime st;
    st.year = static_cast<uint16_t>(int(calendar.year()));
    st.month = static_cast<uint16_t>(unsigned(calendar.month()));
    st.day = static_cast<uint16_t>(unsigned(calendar.day()));
    st.dayOfWeek = static_cast<uint16_t>(weekday{date}.c_encoding());
    st.hour = static_cast<uint16_t>(secondOfDay / 3600);
    st.minute = static_cast<uint16_t>(secondOfDay / 60 % 60);
    st.second = static_cast<uint16_t>(secondOfDay % 60);
    st.milliseconds = static_cast<uint16_t>(local / 1000000 % 1000);
    return fs::udf::makeTimestamp(st);
}

// Lets go of a UDF object that holds an uncommitted entry without giving its
// block back: the entry stays where the tree step reserved it.
template <class T>
void dropUncommitted(T* object) {
    if (!object)
        return;
    if (auto* file = dynamic_cast<fs::udf::IFile*>(object))
        file->reset();
    object->release();
}

}  // namespace

struct CISOVolume::UdfSide {
    struct Pending {
        fs::udf::IDirectory* udf;
        CISODirectory* iso;
    };

    std::unique_ptr<CLayoutArea> root;
    std::unique_ptr<CVolumeBuilder> builder;
    std::unique_ptr<CUdfFileEntries> fileEntries;
    std::deque<Pending> pending;

    ~UdfSide() {
        for (const Pending& entry : pending) {
            if (builder && entry.udf != builder->getRootDirectory())
                dropUncommitted(entry.udf);
        }
        builder.reset();
        root.reset();
    }
};

void CISOVolume::releaseUdfSide() { m_udf.reset(); }

bool CISOVolume::isPacketAligned() const {
    return (m_options & kUdf2x) && !(m_options & kUdf1x) && m_packetSize > 0;
}

// Behind the anchor at block 256; with packet alignment at the first packet
// boundary behind it, so that the partition, which starts at a boundary,
// holds no volume structure.
int32_t CISOVolume::chooseFirstUdfDataBlock() const {
    if (!isPacketAligned())
        return kAnchorBlock + 1;
    const int64_t anchor = int64_t{m_sessionStart} + kAnchorBlock;
    const int64_t boundary = (anchor / m_packetSize + 1) * m_packetSize;
    return static_cast<int32_t>(boundary - m_sessionStart);
}

bool CISOVolume::buildUdfSide() {
    releaseUdfSide();
    m_udfLocation = -1;
    try {
        auto side = std::make_shared<UdfSide>();
        side->root = std::make_unique<CLayoutArea>("ROOT", kSectorBytes);
        side->builder = std::make_unique<CVolumeBuilder>();
        m_udf = side;
        CLayoutArea& root = *side->root;
        CVolumeBuilder& builder = *side->builder;

        // The UDF structures must keep clear of what the ISO side placed so
        // far, both where the areas are placed and where entries are reserved.
        fs::IBlockBuffer* content = root.getContentBuffer();
        fs::IBlockBuffer* layout = root.getLayoutBuffer();
        for (int32_t i = 0; i < m_map.getItemCount(); ++i) {
            const int32_t count = m_map.getItemBlockCount(i);
            if (m_map.itemHasNoStream(i) || count < 1)
                continue;
            content->claimBlocks(m_map.getItemStart(i), count, kIsoDataTag, fs::IBlockBuffer::kAllocated);
            layout->claimBlocks(m_map.getItemStart(i), count, kIsoDataTag, fs::IBlockBuffer::kAllocated);
        }

        const int32_t revision = getUdfRevision();
        builder.setUdfRevision(static_cast<uint16_t>(revision));
        const char* partitionType =
            revision < kUdf250 ? CVolumeBuilder::kPhysicalPartition : CVolumeBuilder::kMetadataPartition;
        const auto predecessor = static_cast<uint32_t>(getPreviousSessionBase());
        builder.layOut(&root, m_sessionStart, m_firstUdfDataBlock, predecessor, kUnusedLayoutValue, m_packetSize,
                       kHardWriteProtect, CVolumeBuilder::kLayOutNewVolume, partitionType);
        builder.setVolumeLabel(wideTextOf(m_label), compressionOf(m_nameCompression));
        side->fileEntries = std::make_unique<CUdfFileEntries>(builder, fs::udf::makeCurrentTimestamp());
        side->fileEntries->reserve(static_cast<size_t>(std::max(0, getFileCount())));

        CLayoutArea* volumeArea = builder.getArea(-1);
        CLayoutArea* sequence = volumeArea ? volumeArea->findChild("VOLDESCSEQ") : nullptr;
        if (sequence)
            m_udfLocation = volumeArea->getStart() + sequence->getStart();

        side->pending.push_back({builder.getRootDirectory(), m_root});
        while (mirrorNextUdfDirectory(*side)) {
        }
        if (!builder.prepareFinalise())
            return false;

        // Every UDF run becomes a reserved extent, so that the ISO side
        // places its tables and files around it.
        std::vector<std::pair<int64_t, int64_t>> runs;
        for (fs::IBlockBuffer* buffer : {content, layout}) {
            for (auto run = buffer->createEnumerator(fs::IBlockBuffer::kUsed); run->isValid(); run->next()) {
                if (run->getTag() != kIsoDataTag)
                    runs.emplace_back(run->getFirst(), run->getFirst() + run->getCount());
            }
        }
        std::sort(runs.begin(), runs.end());
        std::vector<std::pair<int64_t, int64_t>> merged;
        for (const auto& run : runs) {
            if (!merged.empty() && run.first < merged.back().second)
                merged.back().second = std::max(merged.back().second, run.second);
            else
                merged.push_back(run);
        }
        for (const auto& [first, end] : merged) {
            const int32_t flags = first == int64_t{m_sessionStart} + kAnchorBlock ? 1 : 0;
            if (!m_map.reserveExtent(static_cast<int32_t>(first), static_cast<int32_t>(end - first), flags)) {
                report(kPlacementFailed);
                return false;
            }
        }
        return true;
    } catch (const fs::CException&) {
        report(kPlacementFailed);
        return false;
    }
}

bool CISOVolume::mirrorNextUdfDirectory(UdfSide& side) {
    if (side.pending.empty())
        return false;
    CVolumeBuilder& builder = *side.builder;
    const UdfSide::Pending current = side.pending.front();
    side.pending.pop_front();
    fs::udf::IDirectory* const udfRoot = builder.getRootDirectory();
    // Put back while the directory is worked on, so that a failure lets it go.
    struct Holder {
        fs::udf::IDirectory* directory;
        fs::udf::IDirectory* root;
        ~Holder() {
            if (directory && directory != root)
                dropUncommitted(directory);
        }
    } holder{current.udf, udfRoot};

    std::vector<CISONode*> children;
    for (int32_t slot = 0; slot < current.iso->getSlotCount(); ++slot) {
        CISONode* child = current.iso->getChildAt(slot);
        if (child && !child->isRemoved())
            children.push_back(child);
    }

    // Names: one that does not fit a file identifier gets a translated
    // replacement not yet used in this directory.
    std::vector<std::u16string> names(children.size());
    std::vector<size_t> replaced;
    std::unordered_set<std::u16string> used;
    for (size_t i = 0; i < children.size(); ++i) {
        names[i] = wideTextOf(children[i]->peekName());
        if (recordedNameBytes(names[i], compressionOf(children[i]->getNameCompression())) > kLongestPlainNameBytes)
            replaced.push_back(i);
        else
            used.insert(names[i]);
    }
    for (size_t i : replaced) {
        // A name with characters above U+00FF is recorded with 16 bits
        // whatever was asked; its replacement must fit that way.
        const std::u16string name = names[i];
        const uint8_t compression =
            fs::udf::effectiveCompressionId(name, compressionOf(children[i]->getNameCompression()));
        bool found = false;
        for (int32_t attempt = 0; attempt < kMaxNameAttempts && !found; ++attempt) {
            std::u16string candidate;
            if (attempt == 0) {
                if (recordedNameBytes(name, compression) != kMaxKeptNameBytes)
                    continue;
                candidate = name;
            } else {
                char16_t buffer[kTranslationBuffer] = {};
                const int32_t length = translateUdfIdentifier(name.data(), static_cast<int32_t>(name.size()),
                                                              compression, attempt, buffer);
                candidate.assign(buffer, static_cast<size_t>(std::clamp(length, 0, kTranslationBuffer)));
            }
            if (!candidate.empty() && recordedNameBytes(candidate, compression) <= kMaxKeptNameBytes &&
                used.insert(candidate).second) {
                names[i] = candidate;
                found = true;
            }
        }
        if (!found)
            throw fs::CUnsupported();
    }

    int32_t parentPartition = 0;
    int64_t parentBlock = 0;
    current.udf->getIcb(parentPartition, parentBlock);
    const int64_t entryBytes = builder.getBlockSize();
    CUdfFileEntries& table = *side.fileEntries;
    // The entries of the plain files the table describes take one run.
    const auto inTable = [&table](CISONode* child) {
        return !CISODirectory::fromInterface(child) && table.fits(child->getDataSize());
    };
    const auto tableFiles = std::count_if(children.begin(), children.end(), inTable);
    int64_t nextTableEntry =
        tableFiles > 0 ? builder.reserveBlocks(builder.getDirPartIndex(), tableFiles * entryBytes, -1, false).block : 0;
    for (size_t i = 0; i < children.size(); ++i) {
        CISONode* child = children[i];
        const uint8_t compression = compressionOf(child->getNameCompression());
        const fs::udf::Timestamp modified = udfTimeOf(child->timeOf(0));
        // Most nodes carry one time for both; converting costs a zone lookup.
        const bool sameTimes = child->timeOf(1).utcNs == child->timeOf(0).utcNs;
        const fs::udf::Timestamp attributes = sameTimes ? modified : udfTimeOf(child->timeOf(1));
        if (inTable(child)) {
            const int64_t block = nextTableEntry++;
            const uint64_t uniqueId = builder.takeUniqueId();
            child->setUdfEntryBlock(static_cast<int32_t>(block));
            current.udf->addFile(names[i], builder.getDirPartIndex(), block, uniqueId, compression, false);
            table.add({static_cast<int32_t>(block), CISOFile::kNoLocation, child->getDataSize(), uniqueId, modified,
                       attributes});
            m_progress = std::min(100.0, m_progress + m_progressStep);
            continue;
        }
        const fs::udf::SReservedBlocks entry = builder.reserveBlocks(builder.getDirPartIndex(), entryBytes, -1, true);
        child->setUdfEntryBlock(static_cast<int32_t>(entry.block));
        if (CISODirectory* directory = CISODirectory::fromInterface(child)) {
            fs::udf::IDirectory* udf = builder.createDirectory();
            Holder made{udf, udfRoot};
            udf->open(entry.partitionIndex, entry.block, fs::udf::IFile::kCreate);
            udf->setParent(parentPartition, parentBlock, current.udf->getUniqueId());
            current.udf->addDirectory(names[i], entry.partitionIndex, entry.block, udf->getUniqueId(), compression,
                                      false);
            udf->setModificationTime(modified);
            udf->setAttributeTime(attributes);
            if (udf->getTagIdentifier() == fs::udf::ExtendedFileEntry::kTagIdentifier)
                dynamic_cast<fs::udf::IExtendedDirectory&>(*udf).setCreationTime(attributes);
            side.pending.push_back({udf, directory});
            made.directory = nullptr;
        } else {
            fs::udf::IFile* file = builder.createFile();
            struct FileHolder {
                fs::udf::IFile* file;
                ~FileHolder() { dropUncommitted(file); }
            } held{file};
            file->open(entry.partitionIndex, entry.block, fs::udf::IFile::kCreate);
            current.udf->addFile(names[i], entry.partitionIndex, entry.block, file->getUniqueId(), compression, false);
            file->setModificationTime(modified);
            file->setAttributeTime(attributes);
            if (file->getTagIdentifier() == fs::udf::ExtendedFileEntry::kTagIdentifier)
                dynamic_cast<fs::udf::IExtendedFile&>(*file).setCreationTime(attributes);
            m_progress = std::min(100.0, m_progress + m_progressStep);
        }
    }
    advanceProgress(0);
    if (current.udf != udfRoot) {
        current.udf->close();
        current.udf->release();
        holder.directory = nullptr;
    }
    return true;
}

bool CISOVolume::finishUdfSide() {
    if (!m_udf)
        return false;
    std::shared_ptr<UdfSide> side = m_udf;
    CVolumeBuilder& builder = *side->builder;
    try {
        if (m_discInfoBlock > 0) {
            char hex[24];
            std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(m_discInfoBlock));
            CTagTextBuilder tag;
            tag.setValue("DIF", hex);
            if (tag.getText().size() <= kMaxImplementationUse)
                builder.setPvdImplementationUse(tag.getText().data(), tag.getText().size());
        }
        const int32_t dataPart = builder.hasMetadataPartition() ? builder.getFilePartIndex() : builder.getDirPartIndex();
        int64_t lowest = builder.getPartitionStartFor(dataPart);
        int64_t highestEnd = lowest;
        appendUdfData(*side, lowest, highestEnd);
        // The second descriptor set and the disc-information record of an
        // appended session lie in the partition as well.
        const std::pair<int64_t, int64_t> sessionRecords[] = {{getSecondSetBlock(), getSecondSetBlockCount()},
                                                              {m_discInfoBlock, m_discInfoBlockCount}};
        for (const auto& [first, count] : sessionRecords) {
            if (first > 0 && count > 0) {
                lowest = std::min(lowest, first);
                highestEnd = std::max(highestEnd, first + count);
            }
        }
        // The data starts at or behind the first packet boundary behind the
        // anchor, so rounding down keeps the anchor out of the partition.
        if (isPacketAligned())
            lowest = lowest / m_packetSize * m_packetSize;
        builder.setPartitionStart(lowest);
        builder.setPartitionEnd(highestEnd);
        builder.finalise();
        side->fileEntries->mapInto(*builder.getPartitionBuffer(builder.getDirPartIndex()));
    } catch (const fs::CException&) {
        report(kPlacementFailed);
        return false;
    }
    return fillFromUdfArea(*side);
}

void CISOVolume::appendUdfData(UdfSide& side, int64_t& lowest, int64_t& highestEnd) {
    CVolumeBuilder& builder = *side.builder;
    const int32_t dataPart = builder.hasMetadataPartition() ? builder.getFilePartIndex() : builder.getDirPartIndex();
    const int64_t areaStart = builder.getArea(dataPart)->getStart();
    const int64_t blockSize = builder.getBlockSize();
    const int64_t maxExtent = builder.getMaxExtentLength();
    for (CISODirectory* directory : m_directories) {
        for (int32_t slot = 0; slot < directory->getSlotCount(); ++slot) {
            CISONode* child = directory->getChildAt(slot);
            CISOFile* file = child ? CISOFile::fromInterface(child) : nullptr;
            if (!file || file->isRemoved() || file->getSourceLocation() == CISOFile::kNoLocation ||
                file->getUdfEntryBlock() == CISONode::kNoBlock)
                continue;
            const int64_t location = file->getSourceLocation();
            const int64_t size = file->getDataSize();
            if (CUdfFileEntries::SRow* row = side.fileEntries->find(file->getUdfEntryBlock())) {
                side.fileEntries->setDataLocation(*row, location);
                if (size > 0) {
                    highestEnd = std::max(highestEnd, location + (size + blockSize - 1) / blockSize);
                    lowest = std::min(lowest, location);
                }
                continue;
            }
            fs::udf::IFile* entry = builder.createFile();
            struct Holder {
                fs::udf::IFile* file;
                ~Holder() { dropUncommitted(file); }
            } held{entry};
            entry->open(builder.getDirPartIndex(), file->getUdfEntryBlock(), kOpenExisting);
            // Data that lies before the data part (an earlier session's file)
            // is described from the physical part, which long descriptors name.
            int32_t part = dataPart;
            int64_t block = location - areaStart;
            if (block < 0 && builder.hasMetadataPartition()) {
                part = 0;
                block = location - builder.getArea(0)->getStart();
            }
            for (int64_t done = 0; done < size;) {
                const int64_t piece = std::min(size - done, maxExtent);
                entry->appendExtent(part, block, piece);
                block += piece / blockSize;
                done += piece;
            }
            // An empty file takes no blocks, whatever location it was given.
            if (entry->getBlockCount() > 0) {
                highestEnd = std::max(highestEnd, location + entry->getBlockCount());
                lowest = std::min(lowest, location);
            }
            entry->close();
            entry->release();
            held.file = nullptr;
        }
        advanceProgress(0);
    }
}

bool CISOVolume::fillFromUdfArea(UdfSide& side) {
    const std::shared_ptr<void> keep = m_udf;
    fs::IBlockBuffer* image = side.root->getLayoutBuffer();
    auto streamOver = [&](int64_t first, int64_t count) -> vlmx::IReadStream* {
        auto* blocks = new (std::nothrow) CKeptAreaStream(keep, image, first, count);
        if (!blocks)
            return nullptr;
        vlmx::IReadStream* stream = m_manager->createStreamFromBlocks(blocks, kStreamBufferBlocks, m_context);
        blocks->Release();
        return stream;
    };
    auto failed = [&]() {
        report(kPlacementFailed);
        return false;
    };
    for (int32_t i = 0; i < m_map.getItemCount(); ++i) {
        if (!m_map.itemHasNoStream(i))
            continue;
        const int32_t start = m_map.getItemStart(i);
        vlmx::IReadStream* stream = streamOver(start, m_map.getItemBlockCount(i));
        const bool set = stream && m_map.setItemStream(stream, start);
        if (stream)
            stream->Release();
        if (!set)
            return failed();
    }
    // The gaps of the ISO side read what the UDF side holds there (anchors,
    // the reserve sequence), and so does what follows the last ISO extent.
    while (m_map.getFreeExtentCount() > 0 && m_map.getFreeExtentLength(0) != CExtentSpaceMap::kUnbounded) {
        const int32_t start = m_map.getFreeExtentStart(0);
        vlmx::IReadStream* stream = streamOver(start, m_map.getFreeExtentLength(0));
        const bool placed = stream && m_map.placeStreamAt(stream, start, 0);
        if (stream)
            stream->Release();
        if (!placed)
            return failed();
    }
    const int32_t last = m_map.getFreeExtentCount() - 1;
    if (last < 0)
        return true;
    const int64_t freeStart = m_map.getFreeExtentStart(last);
    const int64_t usedEnd = image->findEndBlock(fs::IBlockBuffer::kUsed);
    if (usedEnd > freeStart) {
        vlmx::IReadStream* stream = streamOver(freeStart, usedEnd - freeStart);
        const bool placed = stream && m_map.placeStreamAt(stream, static_cast<int32_t>(freeStart), 0);
        if (stream)
            stream->Release();
        if (!placed)
            return failed();
    }
    return true;
}
