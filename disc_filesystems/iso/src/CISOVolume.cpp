/*
 * Volume object for an ISO 9660 image with optional Joliet, UDF, XA and El Torito boot parts. One
 * constructor starts a new writable volume with fresh descriptors and an empty root; the other
 * opens an existing session read-only and takes its label and root from the given descriptors.
 * prepare runs layOut, which builds the name hierarchies, collects the directories and places the
 * system area, descriptors, files, UDF structures and boot data in an extent map before composing
 * one image stream. unprepare and detachImage undo a layout so the volume can be edited again.
 */
#include "disc_filesystems/iso/CISOVolume.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <new>

#include "disc_filesystems/engine/bootCatalog.h"
#include "disc_filesystems/engine/builderManager.h"
#include "disc_filesystems/engine/lastResult.h"
#include "disc_filesystems/engine/localTime.h"
#include "disc_filesystems/iso/CISODirectory.h"
#include "disc_filesystems/iso/bootImagePlacement.h"
#include "disc_filesystems/iso/CISOFile.h"
#include "disc_filesystems/iso/CISOJolietNameConverterFactory.h"
#include "disc_filesystems/iso/CISOJolietRestrictedNameConverterFactory.h"
#include "disc_filesystems/iso/CISOLevel1NameConverterFactory.h"
#include "disc_filesystems/iso/CISOLevel2NameConverterFactory.h"
#include "disc_filesystems/iso/CISORomeoNameConverterFactory.h"
#include "disc_filesystems/iso/CXADirectory.h"
#include "disc_filesystems/iso/CXAFile.h"
#include "disc_filesystems/iso/CXAReadStream.h"
#include "disc_filesystems/iso/isoRecordUtilities.h"
#include "disc_filesystems/iso/xaFiller.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFile.h"
#include "vlmx/IManager.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/INameConverterFactory.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IString.h"

namespace {

constexpr int32_t kProgressPhase = 4;
constexpr int32_t kEventKind = 32;
constexpr int32_t kEventSeverity = 1;
constexpr int32_t kXaSystemArea = 0x108;
constexpr int32_t kXaBootRecord = 0x10C;
constexpr int32_t kXaTerminator = 0x104;
// Nanoseconds between 1601-01-01 and 1970-01-01; engine times pass the signed
// 64-bit range, so they are computed unsigned.
constexpr uint64_t kUnixEpochNs = 11644473600ULL * 1000000000ULL;

// Writes a both-endian 16-bit field, little-endian copy first. Example: 2048 (0x0800) becomes 00
// 08 08 00.
void writeBoth16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// Copies the text without its terminator, so the zero padding of fixed-width fields stays in
// place.
void writeText(uint8_t* at, const char* text) { std::memcpy(at, text, std::strlen(text)); }

uint32_t readLe32(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

vlmx::EngineTime localNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const uint64_t ns = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
    // The same wrapping sum as in a 1601-based time: the cast to signed keeps the bits unchanged.
    const auto utc = static_cast<int64_t>(ns + kUnixEpochNs);
    const auto local = static_cast<uint64_t>(utcToLocalNanoseconds(utc, 0));
    return vlmx::EngineTime{static_cast<int64_t>(local - static_cast<uint64_t>(utc)), utc};
}

// A volume descriptor with the fields every descriptor of a new volume shares.
std::vector<uint8_t> makeDescriptor(uint8_t type, bool xa) {
    std::vector<uint8_t> d(CISOVolume::kSectorBytes, 0);
    d[0] = type;
    writeText(&d[1], "CD001");
    // Offsets follow ISO 9660: version at 6, volume set size at 120, sequence number at 124, block
    // size at 128, the root record's identifier length at 188, and the file structure version at
    // 881.
    d[6] = 1;
    writeBoth16(&d[120], 1);
    writeBoth16(&d[124], 1);
    writeBoth16(&d[128], CISOVolume::kSectorBytes);
    d[188] = 1;
    // Three date fields are stamped with the current local time; the field at 847 stays zero.
    toVolumeDate(localNow(), &d[813]);
    toVolumeDate(localNow(), &d[830]);
    toVolumeDate(localNow(), &d[864]);
    d[881] = 1;
    // Only XA volumes get the extra text at offsets 8 and 1024.
    if (xa) {
        writeText(&d[8], "CD-RTOS CD-BRIDGE");
        writeText(&d[1024], "CD-XA001");
    }
    return d;
}

// Accepts a type 2 descriptor whose escape-sequence field at 88 holds one of three accepted
// values.
bool isJolietDescriptor(const uint8_t* d) {
    return d[0] == 2 && d[88] == 0x25 && d[89] == 0x2F && (d[90] == 0x40 || d[90] == 0x43 || d[90] == 0x45);
}

// A zero byte counts as padding too, so zero-filled label fields trim away.
bool isWhite(uint32_t c) { return c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isoNameFlags(int32_t options) { return (options & CISOVolume::kIsoNames) != 0; }

}  // namespace

CISOVolume::DetachedImage::~DetachedImage() {
    // The hierarchies are destroyed before the image stream is released.
    hierarchies.clear();
    if (image)
        image->Release();
}

// The engine enumerator over a snapshot of the loose file list.
class CISOVolume::CLooseFileEnum : public vlmx::CInterface_Impl<vlmx::IEnum, 40, vlmx::IInterface> {
public:
    // Each file gets a reference for the enumerator's lifetime; clone copies both the list and the
    // position, taking its own references.
    explicit CLooseFileEnum(const std::vector<CISOFile*>& files, size_t index = 0) : m_files(files), m_index(index) {
        for (CISOFile* file : m_files)
            file->AddRef();
    }
    ~CLooseFileEnum() override {
        for (CISOFile* file : m_files)
            file->Release();
    }
    int32_t getCount() override { return static_cast<int32_t>(m_files.size()); }
    bool hasMore() override { return m_index < m_files.size(); }
    bool reset() override {
        m_index = 0;
        return hasMore();
    }
    void* next(int32_t id, void** out) override {
        if (!out)
            return nullptr;
        *out = nullptr;
        if (!hasMore())
            return nullptr;
        CISOFile* file = m_files[m_index++];
        // The index has already moved on, so a file that lacks the interface is skipped and the
        // call returns null.
        if (!file->QueryInterface(id, out))
            return nullptr;
        return *out;
    }
    vlmx::IEnum* clone() override { return new (std::nothrow) CLooseFileEnum(m_files, m_index); }

private:
    std::vector<CISOFile*> m_files;
    size_t m_index;
};

CISOVolume::CISOVolume(vlmx::IManager* manager, vlmx::IMessageSink* context, vlmx::IInterface* fileSystem,
                       int32_t options, int32_t sessionStart)
    : m_options(options),
      m_manager(manager),
      m_context(context ? context : vlmx::getBuilderJobContext()),
      m_fileSystem(fileSystem),
      m_sessionStart(sessionStart),
      m_map(manager, m_context) {
    m_manager->AddRef();
    if (context)
        context->AddRef();
    if (m_fileSystem)
        m_fileSystem->AddRef();
    const bool xa = (options & kXA) != 0;
    m_primary = makeDescriptor(1, xa);
    m_supplementary = makeDescriptor(2, xa);
    // The El Torito boot record gets type 0 and the boot system identifier; placeBootImage later
    // writes the catalog block at offset 71.
    m_bootRecord.assign(kSectorBytes, 0);
    m_bootRecord[0] = 0;
    writeText(&m_bootRecord[1], "CD001");
    m_bootRecord[6] = 1;
    writeText(&m_bootRecord[7], "EL TORITO SPECIFICATION");
    initBuffers();
    // XA volumes use an XA directory node for the root.
    m_root = xa ? new CXADirectory(this, nullptr) : new CISODirectory(this, nullptr);
    m_label = m_manager->createString("", 0);
}

// Opens an existing session: it is marked read-only and opened, so unprepare and detachImage keep
// the session image.
CISOVolume::CISOVolume(vlmx::IManager* manager, vlmx::IMessageSink* context, vlmx::IInterface* fileSystem,
                       vlmx::IReadStream* session, const uint8_t* primaryDescriptor,
                       std::vector<std::vector<uint8_t>> descriptors, std::vector<uint8_t> pathTable,
                       int32_t options, int32_t sessionStart)
    : m_readOnly(1),
      m_opened(1),
      m_options(options),
      m_manager(manager),
      m_context(context ? context : vlmx::getBuilderJobContext()),
      m_descriptors(std::move(descriptors)),
      m_fileSystem(fileSystem),
      m_image(session),
      m_pathTable(std::move(pathTable)),
      m_sessionStart(sessionStart),
      m_map(manager, m_context) {
    m_manager->AddRef();
    if (context)
        context->AddRef();
    if (m_fileSystem)
        m_fileSystem->AddRef();
    if (m_image)
        m_image->AddRef();
    initBuffers();
    m_primary.assign(primaryDescriptor, primaryDescriptor + kSectorBytes);
    for (const std::vector<uint8_t>& d : m_descriptors) {
        // Descriptors shorter than a sector or without the standard identifier are skipped.
        if (d.size() < static_cast<size_t>(kSectorBytes) || std::memcmp(&d[1], "CD001", 5) != 0)
            continue;
        // The first Joliet descriptor that differs from the primary wins and ends the scan, so a
        // boot record listed after it is not picked up.
        if (isJolietDescriptor(d.data()) && std::memcmp(d.data(), primaryDescriptor, kSectorBytes) != 0) {
            m_supplementary = d;
            break;
        }
        if (std::memcmp(&d[7], "EL TORITO SPECIFICATION", 24) == 0)
            m_bootRecord = d;
    }
    // The Joliet label and root are used only when the Joliet option is on and a Joliet descriptor
    // was found.
    const bool joliet = (m_options & kJoliet) && !m_supplementary.empty();
    if (joliet) {
        std::u16string text;
        for (int i = 0; i < 16; ++i)
            text += static_cast<char16_t>(m_supplementary[40 + 2 * i] << 8 | m_supplementary[41 + 2 * i]);
        while (!text.empty() && isWhite(text.back()))
            text.pop_back();
        m_label = m_manager->createWideString(text.data(), static_cast<int32_t>(text.size()));
    } else {
        int32_t length = 32;
        // Example: "DISC" followed by 28 spaces trims to length 4.
        while (length > 0 && isWhite(m_primary[40 + length - 1]))
            --length;
        m_label = m_manager->createString(reinterpret_cast<const char*>(&m_primary[40]), length);
    }
    // The volume space size at 80 is read from its little-endian half, counted in sectors.
    m_imageBytes = int64_t{readLe32(&m_primary[80])} * kSectorBytes;
    // The root directory record sits at offset 156 in both descriptor kinds.
    const uint8_t* rootRecord = (joliet ? m_supplementary.data() : m_primary.data()) + 156;
    if (m_options & kXA)
        m_root = new CXADirectory(this, nullptr, m_image, rootRecord, 0);
    else
        m_root = new CISODirectory(this, nullptr, m_image, rootRecord, 0);
}

CISOVolume::~CISOVolume() {
    unprepare();
    // detach clears each node's estimate from its parent before the volume's reference is dropped.
    for (CISOFile* file : m_looseFiles) {
        file->detach();
        file->Release();
    }
    m_looseFiles.clear();
    if (m_extraRoot) {
        m_extraRoot->detach();
        m_extraRoot->Release();
    }
    if (m_root) {
        m_root->detach();
        m_root->Release();
    }
    // One loop releases the remaining references and skips null entries.
    for (vlmx::IInterface* object : {static_cast<vlmx::IInterface*>(m_label), static_cast<vlmx::IInterface*>(m_image),
                                     m_bootImage, static_cast<vlmx::IInterface*>(m_bootImageStream),
                                     static_cast<vlmx::IInterface*>(m_previousSession), m_fileSystem,
                                     static_cast<vlmx::IInterface*>(m_context)}) {
        if (object)
            object->Release();
    }
    m_map.clear();
    m_manager->Release();
}

void CISOVolume::initBuffers() {
    // The terminator descriptor has type 255, the standard identifier and version 1.
    m_terminator.assign(kSectorBytes, 0);
    m_terminator[0] = 255;
    writeText(&m_terminator[1], "CD001");
    m_terminator[6] = 1;
    fillRecognition();
}

void CISOVolume::fillRecognition() {
    m_recognition.assign(4 * kSectorBytes, 0);
    // The middle recognition descriptor depends on the UDF revision: 0x0200 or later gets NSR03,
    // anything lower NSR02. Of the four sectors, the fourth stays zero.
    const char* identifiers[3] = {"BEA01", getUdfRevision() >= 0x0200 ? "NSR03" : "NSR02", "TEA01"};
    for (int i = 0; i < 3; ++i) {
        writeText(&m_recognition[static_cast<size_t>(i) * kSectorBytes + 1], identifiers[i]);
        m_recognition[static_cast<size_t>(i) * kSectorBytes + 6] = 1;
    }
}

int32_t CISOVolume::AddRef() { return CInterface_Impl::AddRef(); }
int32_t CISOVolume::Release() { return CInterface_Impl::Release(); }

bool CISOVolume::QueryInterface(int32_t id, void** out) {
    if (!out)
        return false;
    *out = nullptr;
    // Id 0, the volume ids and the XA id (only with kXA) all return the XA volume view. The UDF id
    // answers only when a UDF option is set, and kVolumeId returns the class itself. Each success
    // adds one reference.
    if (id == 0 || id == vlmx::IVolume::kId || id == vlmx::IISOVolume::kId ||
        (id == vlmx::IXAVolume::kId && (m_options & kXA)))
        *out = asXaVolume();
    else if (id == vlmx::IUDFVolume::kId && (m_options & kAnyUdf))
        *out = asUdfVolume();
    else if (id == kVolumeId)
        *out = this;
    if (!*out)
        return false;
    AddRef();
    return true;
}

CISOVolume* CISOVolume::fromInterface(vlmx::IInterface* object) {
    void* out = nullptr;
    if (!object || !object->QueryInterface(kVolumeId, &out) || !out)
        return nullptr;
    auto* volume = static_cast<CISOVolume*>(out);
    // The caller's reference keeps the volume alive, so the extra one from QueryInterface is
    // dropped.
    volume->Release();
    return volume;
}

vlmx::IReadStream* CISOVolume::createReadStream() {
    if (m_image)
        m_image->AddRef();
    return m_image;
}

bool CISOVolume::isReadOnly() { return m_readOnly != 0; }

vlmx::IDirectory* CISOVolume::getRootDirectory() {
    m_root->AddRef();
    return m_root->asDirectory();
}

int32_t CISOVolume::reserved6() { return 0; }

vlmx::IString* CISOVolume::getLabel() {
    if (m_label)
        m_label->AddRef();
    return m_label;
}

bool CISOVolume::setLabel(vlmx::IString* label) {
    if (m_readOnly || !label)
        return false;
    label->AddRef();
    if (m_label)
        m_label->Release();
    m_label = label;
    return true;
}

// Estimates the image bytes for the current tree plus the extra files and directories given; an
// existing image simply reports its length.
int64_t CISOVolume::getCreatorValue(int32_t additionalFiles, int32_t additionalDirectories) {
    if (m_image)
        return m_image->GetLength();
    const int64_t a = additionalFiles;
    const int64_t b = additionalDirectories;
    const int64_t files = m_fileCount + a;
    const int64_t directories = m_directoryCount + b;
    // Each extra entry is costed as a worst-case record with a 255-character name.
    const int64_t entry = estimateEntryBytes(255, m_options);
    const int64_t records = m_root->getRoundedSize() + entry * a + estimateDirectoryBytes(255, m_options) * b;
    // Adds one entry's worth of slack per sector of records. Example: 5000 bytes of records spans
    // 3 sectors and adds 3 entries.
    const int64_t slack = (records + kSectorBytes - 1) / kSectorBytes * entry;
    const bool opened = m_opened != 0;
    int64_t blocks = a;
    // Each ISO or Joliet hierarchy adds one block per directory, plus 3 more when the volume was
    // not opened from a session.
    if (isoNameFlags(m_options))
        blocks += directories + (opened ? 0 : 3);
    if (m_options & kJoliet)
        blocks += directories + (opened ? 0 : 3);
    if (!(m_options & kAnyUdf)) {
        blocks += 1;
    } else {
        // UDF adds 5 blocks, two per directory and one per file, plus 257 and one packet for a new
        // volume.
        blocks += 5 + (opened ? 0 : 257 + m_packetSize) + 2 * directories + files;
    }
    if (!opened)
        blocks += 32;
    int64_t total = records + slack + m_fileBytes + blocks * kSectorBytes + (opened ? 0 : 32768);
    if (m_options & kAnyUdf) {
        if (getUdfRevision() >= 0x0250)
            total += 2 * std::max(m_packetSize, 32) + 4;
        total = std::max<int64_t>(total, 0x80000);
        if (!opened)
            total += 0x90000;
    }
    if (m_options & kDvdVideo)
        total += dvdVideoGapBlocks() * kSectorBytes;
    // Rounds up to whole sectors; with 2048-byte sectors, 2049 becomes 4096.
    return (total + kSectorBytes - 1) / kSectorBytes * kSectorBytes;
}

// The engine's medium objects offer no start block or session test through
// the contract yet, so no medium can be matched: both refuse.
bool CISOVolume::assignToCreator(vlmx::IInterface*) { return false; }

bool CISOVolume::checkWithCreator(vlmx::IInterface*) { return false; }

vlmx::INameConverterFactory* CISOVolume::makeFactory(int32_t options) {
    // Checked in order: restricted Joliet, Joliet, Level 2 only without Level 1, Romeo only
    // without either level; anything else gets Level 1. Example: kLevel1 | kLevel2 yields Level 1.
    if ((options & kJoliet) && (options & kRestrictedJoliet))
        return new (std::nothrow) CISOJolietRestrictedNameConverterFactory(m_manager);
    if (options & kJoliet)
        return new (std::nothrow) CISOJolietNameConverterFactory(m_manager);
    if (options & kLevel2 && !(options & kLevel1))
        return new (std::nothrow) CISOLevel2NameConverterFactory(m_manager);
    if (options & kRomeo && !(options & (kLevel1 | kLevel2)))
        return new (std::nothrow) CISORomeoNameConverterFactory(m_manager);
    return new (std::nothrow) CISOLevel1NameConverterFactory(m_manager);
}

vlmx::INameConverterFactory* CISOVolume::createNameConverterFactory() { return makeFactory(m_options); }

bool CISOVolume::setFlags(int32_t flags) {
    m_options = flags;
    return true;
}

int32_t CISOVolume::getFlags() { return m_options; }

bool CISOVolume::hasJoliet() { return !m_supplementary.empty() && (m_options & kJoliet); }

void CISOVolume::registerLooseFile(CISOFile* file) {
    // The data size is counted in whole sectors, so a 1-byte file reserves a full sector;
    // removeFile subtracts the same rounded amount.
    m_fileBytes += (file->getDataSize() + kSectorBytes - 1) / kSectorBytes * kSectorBytes;
    const int32_t location = file->getSourceLocation();
    // Keeps m_looseFiles sorted by source location; a new file goes after any files with an equal
    // location.
    auto at = std::find_if(m_looseFiles.begin(), m_looseFiles.end(),
                           [location](CISOFile* other) { return other->getSourceLocation() > location; });
    m_looseFiles.insert(at, file);
}

vlmx::IFile* CISOVolume::addLooseFile(CISOFile* file, vlmx::IString* name) {
    registerLooseFile(file);
    // The rename happens after registration, and rename updates the file's estimate.
    if (name)
        file->rename(name);
    // The list keeps the creation reference; this AddRef is for the caller.
    file->AddRef();
    return file->asFile();
}

vlmx::IFile* CISOVolume::addFile(vlmx::IString* name, vlmx::IDirectory* parent, vlmx::IReadStream* stream) {
    // On XA volumes every added file becomes an XA data file.
    if (m_options & kXA)
        return addXaFile(name, parent, stream, CXAFile::kDataMode, 0);
    if (m_readOnly || !stream)
        return nullptr;
    // A parent that is not an ISO directory leaves the file without a parent.
    CISODirectory* directory = parent ? CISODirectory::fromInterface(parent) : nullptr;
    auto* file = new (std::nothrow) CISOFile(this, directory, stream, nullptr, CISOFile::kNoLocation, false, false);
    return file ? addLooseFile(file, name) : nullptr;
}

vlmx::IFile* CISOVolume::addXaFile(vlmx::IString* name, vlmx::IDirectory* parent, vlmx::IReadStream* stream,
                                   int32_t mode, int32_t fileNumber) {
    if (m_readOnly || !stream)
        return nullptr;
    CISODirectory* directory = parent ? CISODirectory::fromInterface(parent) : nullptr;
    auto* file = new (std::nothrow)
        CXAFile(this, directory, stream, mode, fileNumber, CISOFile::kNoLocation, false, false);
    return file ? addLooseFile(file, name) : nullptr;
}

vlmx::IEnum* CISOVolume::enumerateFiles() { return new (std::nothrow) CLooseFileEnum(m_looseFiles); }

void CISOVolume::removeFile(vlmx::IFile* file) {
    CISOFile* node = file ? CISOFile::fromInterface(file) : nullptr;
    auto at = std::find(m_looseFiles.begin(), m_looseFiles.end(), node);
    // Only files that are in the loose list are removed; any other file is ignored.
    if (!node || at == m_looseFiles.end())
        return;
    m_fileBytes -= (node->getDataSize() + kSectorBytes - 1) / kSectorBytes * kSectorBytes;
    m_looseFiles.erase(at);
    // Drops the list's reference without calling detach.
    node->Release();
}

bool CISOVolume::setBootImage(vlmx::IInterface* bootImage) {
    // Boot settings are fixed once layout has started.
    if (m_layoutStarted)
        return false;
    if (bootImage)
        bootImage->AddRef();
    if (m_bootImage)
        m_bootImage->Release();
    m_bootImage = bootImage;
    return true;
}

bool CISOVolume::setBootImageStream(vlmx::IReadStream* stream) {
    if (m_layoutStarted)
        return false;
    if (stream)
        stream->AddRef();
    if (m_bootImageStream)
        m_bootImageStream->Release();
    m_bootImageStream = stream;
    return true;
}

vlmx::IInterface* CISOVolume::getBootImage() {
    if (m_bootImage)
        m_bootImage->AddRef();
    return m_bootImage;
}

vlmx::IReadStream* CISOVolume::getBootImageStream() {
    if (m_bootImageStream)
        m_bootImageStream->AddRef();
    return m_bootImageStream;
}

bool CISOVolume::hasBootImage() { return m_bootImage != nullptr; }

int32_t CISOVolume::getNameCompression() { return m_nameCompression; }
void CISOVolume::setNameCompression(int32_t compression) { m_nameCompression = compression; }

vlmx::IManager* CISOVolume::getManager() {
    m_manager->AddRef();
    return m_manager;
}

vlmx::IInterface* CISOVolume::getFileSystem() {
    if (m_fileSystem)
        m_fileSystem->AddRef();
    return m_fileSystem;
}

vlmx::IMessageSink* CISOVolume::getContext() { return m_context; }

int32_t CISOVolume::getDirectoryCount(int32_t hierarchyIndex) {
    // While the UDF-only boot root exists, hierarchies 0 and 1 see only that root.
    if (m_extraRoot && (hierarchyIndex == 0 || hierarchyIndex == 1))
        return 1;
    return static_cast<int32_t>(m_directories.size());
}

CISODirectory* CISOVolume::getDirectoryAt(int32_t hierarchyIndex, int32_t index) {
    if (m_extraRoot && (hierarchyIndex == 0 || hierarchyIndex == 1))
        return index == 0 ? m_extraRoot : nullptr;
    if (index < 0 || index >= static_cast<int32_t>(m_directories.size()))
        return nullptr;
    return m_directories[static_cast<size_t>(index)];
}

vlmx::IString* CISOVolume::createSessionNodeName(const uint8_t* record) {
    if (!record)
        return nullptr;
    // In a directory record, byte 32 is the identifier length and the identifier starts at byte
    // 33.
    const int32_t length = record[32];
    const uint8_t* identifier = record + 33;
    if (hasJoliet()) {
        std::u16string text;
        // Joliet names are read as big-endian 16-bit pairs, and an odd trailing byte is dropped.
        // In both branches everything from ';' on is cut, so "README.TXT;1" becomes "README.TXT".
        for (int32_t i = 0; i + 1 < length; i += 2)
            text += static_cast<char16_t>(identifier[i] << 8 | identifier[i + 1]);
        const size_t semicolon = text.find(u';');
        if (semicolon != std::u16string::npos)
            text.resize(semicolon);
        return m_manager->createWideString(text.data(), static_cast<int32_t>(text.size()));
    }
    std::string text(reinterpret_cast<const char*>(identifier), static_cast<size_t>(length));
    const size_t semicolon = text.find(';');
    if (semicolon != std::string::npos)
        text.resize(semicolon);
    return m_manager->createString(text.data(), static_cast<int32_t>(text.size()));
}

int32_t CISOVolume::getUdfRevision() {
    // The first matching option bit in table order wins; options holding both 0x80 and 0x800 give
    // 0x0102.
    static const int32_t revisions[][2] = {{0x80, 0x0102},  {0x100, 0x0150}, {0x200, 0x0200},
                                           {0x400, 0x0201}, {0x800, 0x0250}, {0x1000, 0x0260}};
    for (const auto& revision : revisions) {
        if (m_options & revision[0])
            return revision[1];
    }
    return 0;
}

int64_t CISOVolume::getImageBytes() {
    // The session start is scaled by 2336-byte blocks on XA and by kSectorBytes otherwise, while
    // m_imageBytes is added unscaled.
    const int64_t blockBytes = (m_options & kXA) ? 2336 : kSectorBytes;
    return int64_t{m_sessionStart} * blockBytes + m_imageBytes;
}

bool CISOVolume::detachImage(std::unique_ptr<DetachedImage>& out) {
    out.reset();
    // Only a built (not opened) volume gives up its composed stream and hierarchies to out and
    // drops its directory references; an opened volume keeps its image.
    if (!m_opened) {
        releaseDirectories();
        if (m_image) {
            out = std::make_unique<DetachedImage>();
            out->image = m_image;
            m_image = nullptr;
            out->hierarchies = std::move(m_hierarchies);
        }
        m_hierarchies.clear();
        if (m_image) {
            m_image->Release();
            m_image = nullptr;
        }
    }
    // The volume becomes writable again unless it was opened from a session.
    m_readOnly = m_opened;
    m_layoutStarted = 0;
    return true;
}

void CISOVolume::setSessionStart(int32_t block) {
    if (!m_readOnly && !m_layoutStarted)
        m_sessionStart = block;
}

bool CISOVolume::isLayoutStarted() { return m_layoutStarted != 0; }

bool CISOVolume::setPreviousSession(vlmx::IReadStream* stream, int32_t startBlock) {
    if (m_readOnly || m_layoutStarted || startBlock < 0)
        return false;
    if (stream)
        stream->AddRef();
    if (m_previousSession)
        m_previousSession->Release();
    m_previousSession = stream;
    // The start block is kept only together with a stream; passing no stream resets it to 0.
    m_previousSessionStart = stream ? startBlock : 0;
    return true;
}

vlmx::IReadStream* CISOVolume::getPreviousSessionStream() {
    if (m_previousSession)
        m_previousSession->AddRef();
    return m_previousSession;
}

void CISOVolume::markEmptyMedia() {
    // Clears byte 7 and writes the marker text from byte 8 into the terminator buffer that
    // placeDescriptors places.
    m_terminator[7] = 0;
    std::memcpy(&m_terminator[8], "EMPTY MEDIA", 11);
}

void CISOVolume::report(int32_t code) {
    if (m_context && !m_context->isMessageSuppressed(code))
        m_context->reportEvent(kEventKind, kEventSeverity, code, nullptr);
    // The code is stored as the last result even when the message is suppressed.
    setLastResult(code);
}

bool CISOVolume::cancelled() { return m_context && m_context->isCancelled(kProgressPhase); }

void CISOVolume::advanceProgress(double step) {
    // Progress is capped at 100 and reported as a whole number.
    m_progress = std::min(100.0, m_progress + step);
    if (m_context)
        m_context->reportProgress(kProgressPhase, static_cast<int32_t>(m_progress));
}

void CISOVolume::collectDirectories() {
    // Walks breadth-first from the root, so m_directories ends in root-first level order with one
    // reference each, dropped in releaseDirectories.
    std::deque<CISODirectory*> queue{m_root};
    while (!queue.empty()) {
        CISODirectory* directory = queue.front();
        queue.pop_front();
        directory->AddRef();
        m_directories.push_back(directory);
        // If a directory refuses the update, the walk stops, and layOut continues with the
        // directories collected so far.
        if (!directory->beginUpdate(3)) {
            queue.clear();
            break;
        }
        for (int32_t slot = 0; slot < directory->getSlotCount(); ++slot) {
            CISONode* child = directory->getChildAt(slot);
            // Only children that are directories are queued; empty slots and files are skipped.
            if (CISODirectory* sub = child ? CISODirectory::fromInterface(child) : nullptr)
                queue.push_back(sub);
        }
    }
}

void CISOVolume::releaseDirectories() {
    for (CISODirectory* directory : m_directories)
        directory->Release();
    m_directories.clear();
}

bool CISOVolume::prepare(int32_t relocateAll) {
    // The volume is marked started and read-only before anything else, so setters refuse changes
    // during layout; an existing image ends prepare here.
    m_layoutStarted = 1;
    m_readOnly = 1;
    if (m_image)
        return true;
    bool laidOut = false;
    try {
        laidOut = layOut(relocateAll);
    } catch (const std::bad_alloc&) {
        laidOut = false;
    }
    if (!laidOut) {
        unprepare();
        return false;
    }
    return true;
}

bool CISOVolume::layOut(int32_t relocateAll) {
    // UDF describes 2048-byte blocks, where CD-ROM XA sectors hold 2336
    // bytes: a UDF side in such an image reads back for no reader.
    const bool udfInXa = (m_options & kXA) && (m_options & kAnyUdf);
    // At least one of ISO names or UDF is required.
    if (udfInXa || !(m_options & (kIsoNames | kAnyUdf))) {
        report(kOptionsRefused);
        return false;
    }
    m_progress = 0;
    if (m_context)
        m_context->reportProgress(kProgressPhase, 0);
    m_discInfoBlock = -1;
    m_discInfoBlockCount = 0;
    m_firstUdfDataBlock = chooseFirstUdfDataBlock();
    const bool xa = (m_options & kXA) != 0;
    // XA maps use 2336-byte blocks; every map counts from the session start.
    m_map.init(xa ? 2336 : kSectorBytes, m_sessionStart, CExtentSpaceMap::kUnbounded);
    // A file's data, two tables a directory, and the few pieces of the volume.
    m_map.reserveItems(static_cast<size_t>(std::max(0, m_fileCount)) +
                       2 * static_cast<size_t>(std::max(0, m_directoryCount)) + 64);
    if (!reservePreviousSession())
        return false;

    if (isoNameFlags(m_options)) {
        // Hierarchy 0 gets only the ISO name options, and the Joliet hierarchy 1 only the Joliet
        // bits. Without ISO names, a boot image still gets a Level 1 hierarchy over the UDF-only
        // note root.
        vlmx::INameConverterFactory* factory = makeFactory(m_options & kIsoNames);
        m_hierarchies.push_back(std::make_unique<CISODirectoryHierachy>(this, 0, 0, factory, m_primary.data()));
        factory->Release();
    } else if (m_bootImage) {
        if (!makeUdfOnlyBootTree())
            return false;
        vlmx::INameConverterFactory* factory = makeFactory(kLevel1);
        m_hierarchies.push_back(std::make_unique<CISODirectoryHierachy>(this, 0, 0, factory, m_primary.data()));
        factory->Release();
    }
    if (m_options & kJoliet) {
        vlmx::INameConverterFactory* factory = makeFactory(m_options & (kJoliet | kRestrictedJoliet));
        m_hierarchies.push_back(
            std::make_unique<CISOJolietDirectoryHierachy>(this, 1, 0, factory, m_supplementary.data()));
        factory->Release();
    }

    // Directories are collected after the hierarchies exist and before their tables are allocated.
    collectDirectories();
    if (m_context)
        advanceProgress(1);
    if (cancelled())
        return false;
    for (auto& hierarchy : m_hierarchies)
        hierarchy->allocateTables();
    advanceProgress(1);
    if (cancelled() || !writeDescriptorSet())
        return false;
    advanceProgress(1);
    if (cancelled())
        return false;
    for (CISOFile* file : m_looseFiles) {
        if (!placeFile(file, relocateAll, true))
            return false;
    }

    int32_t files = 0;
    for (CISODirectory* directory : m_directories)
        files += directory->getCount(CISODirectory::kFiles);
    // Spreads 94 progress points over the files, halved, or quartered with UDF. Example: 47 files
    // without UDF give 1.0 per file.
    m_progressStep = 94.0 / std::max(1, files) * ((m_options & kAnyUdf) ? 0.25 : 0.5);

    if ((m_options & kAnyUdf) && !buildUdfSide())
        return false;
    if (m_bootImage && !placeBootImage())
        return false;
    if (!recordPreviousSession())
        return false;
    for (auto& hierarchy : m_hierarchies) {
        if (!hierarchy->layOutTables()) {
            report(kPlacementFailed);
            return false;
        }
    }
    advanceProgress(1);
    if (cancelled())
        return false;
    // The UDF-only note root has its files placed before the collected directories.
    if (m_extraRoot && !placeDirectoryFiles(m_extraRoot, relocateAll))
        return false;
    for (CISODirectory* directory : m_directories) {
        if (!placeDirectoryFiles(directory, relocateAll))
            return false;
    }
    if ((m_options & kAnyUdf) && !finishUdfSide())
        return false;
    if (cancelled())
        return false;
    // XA images fill the gaps with XA filler streams; other images use the map's default fill.
    if (!m_map.compose(xa ? &createXAFiller : nullptr, xa ? m_manager : nullptr))
        return false;
    advanceProgress(1);
    m_imageBytes = m_map.getTotalBytes();
    advanceProgress(1);
    for (auto& hierarchy : m_hierarchies)
        hierarchy->fillDescriptor();
    advanceProgress(1);
    // The map is cleared once its composed stream is taken, and layOut succeeds only if that
    // stream exists.
    m_image = m_map.getComposedStream();
    m_map.clear();
    m_progress = 100;
    if (m_context)
        m_context->reportProgress(kProgressPhase, 100);
    return m_image != nullptr;
}

// El Torito needs a primary descriptor even on a disc with only a UDF name
// space: its ISO side is a root holding a note for readers that lack UDF.
bool CISOVolume::makeUdfOnlyBootTree() {
    static const char kNote[] =
        "This disc only contains an UDF file-system. You need an operating system that supports the UDF "
        "file-system to access the files on this disc.";
    // The terminating zero is part of the note, because the memory stream uses sizeof kNote.
    static_assert(sizeof kNote == 141);
    if (m_extraRoot) {
        m_extraRoot->detach();
        m_extraRoot->Release();
    }
    m_extraRoot = (m_options & kXA) ? new CXADirectory(this, nullptr) : new CISODirectory(this, nullptr);
    vlmx::IReadStream* note = m_manager->createMemoryStream(kNote, sizeof kNote, nullptr, m_context);
    vlmx::IString* name = m_manager->createString("README.TXT", 10);
    // The file is created only when both the stream and the name exist; the temporary references
    // are then dropped, and success depends only on the file.
    vlmx::IFile* file = note && name ? m_extraRoot->createFile(name, note) : nullptr;
    for (vlmx::IInterface* object : {static_cast<vlmx::IInterface*>(note), static_cast<vlmx::IInterface*>(name),
                                     static_cast<vlmx::IInterface*>(file)}) {
        if (object)
            object->Release();
    }
    return file != nullptr;
}

bool CISOVolume::placeAt(const uint8_t* bytes, int32_t length, int32_t mode, int32_t block, int32_t flags,
                         bool wrap) {
    vlmx::IReadStream* stream = m_manager->createMemoryStream(bytes, length, nullptr, m_context);
    if (!stream)
        return false;
    // Only wrapped placements on XA volumes get sector framing with the given mode; everything
    // else is placed as raw bytes.
    if (wrap && (m_options & kXA)) {
        vlmx::IReadStream* sectors = new (std::nothrow) CXAReadStream(stream, mode, 0);
        stream->Release();
        if (!sectors)
            return false;
        stream = sectors;
    }
    const bool placed = m_map.placeStreamAt(stream, block, flags);
    stream->Release();
    return placed;
}

bool CISOVolume::writeDescriptorSet() {
    const bool xa = (m_options & kXA) != 0;
    vlmx::IReadStream* systemArea = m_manager->createZeroStream(32768, m_context);
    if (!systemArea)
        return false;
    if (xa) {
        vlmx::IReadStream* sectors = new (std::nothrow) CXAReadStream(systemArea, kXaSystemArea, 0);
        systemArea->Release();
        if (!sectors)
            return false;
        systemArea = sectors;
    }
    // The 32768-byte zero system area goes at the session start. A failed placement is tolerated
    // on XA, with a previous session, or with a session source.
    const bool systemPlaced = m_map.placeStreamAt(systemArea, m_sessionStart, 2);
    systemArea->Release();
    if (!systemPlaced && !xa && !m_previousSession && !m_hasSessionSource)
        return false;

    // The descriptors begin 16 blocks after the session start.
    int32_t block = m_sessionStart + 16;
    if (!placeDescriptors(block))
        return false;
    return writeSecondDescriptorSet(block);
}

// The hierarchies' descriptors from block on (the boot record second), the
// terminator and the UDF recognition sequence; block ends behind them.
bool CISOVolume::placeDescriptors(int32_t& block) {
    int32_t bootBlock = -1;
    for (size_t i = 0; i < m_hierarchies.size(); ++i) {
        // With a boot image and two or more hierarchies, the boot record goes second; with one it
        // follows the descriptors. Example: session start 0, two hierarchies and a boot image give
        // primary 16, boot 17, Joliet 18, terminator 19 and recognition 20 to 23.
        if (m_bootImage && i == 1)
            bootBlock = block++;
        if (!m_hierarchies[i]->writeDescriptor(block++))
            return false;
    }
    if (m_bootImage && bootBlock < 0)
        bootBlock = block++;
    if (m_bootImage && !placeAt(m_bootRecord.data(), kSectorBytes, kXaBootRecord, bootBlock, 1, true)) {
        report(kPlacementFailed);
        return false;
    }
    // A set of ISO 9660 descriptors always ends with its terminator, also the
    // one that a disc with only UDF names gets for El Torito.
    if (!m_hierarchies.empty()) {
        if (!placeAt(m_terminator.data(), kSectorBytes, kXaTerminator, block, 1, true)) {
            report(kPlacementFailed);
            return false;
        }
        ++block;
    }
    if (m_options & kAnyUdf) {
        fillRecognition();
        // Tries four recognition sectors, then three; the three-sector fallback still reports a
        // placement failure but lets layout continue.
        if (placeAt(m_recognition.data(), 4 * kSectorBytes, 0, block, 1, false)) {
            block += 4;
        } else if (placeAt(m_recognition.data(), 3 * kSectorBytes, 0, block, 1, false)) {
            report(kPlacementFailed);
            block += 3;
        } else {
            report(kPlacementFailed);
            return false;
        }
    }
    return true;
}

bool CISOVolume::placeBootImage() {
    if (!m_bootImageStream) {
        report(kPlacementFailed);
        return false;
    }
    // The search starts at the first UDF data block, and the block passed back from placement
    // becomes the image block named in the catalog.
    int32_t imageBlock = m_firstUdfDataBlock;
    if (!::placeBootImage(m_map, m_manager, m_context, m_bootImageStream, m_options, m_sessionStart, imageBlock))
        return false;
    vlmx::IReadStream* catalog = createBootCatalog(m_bootImage, static_cast<uint32_t>(imageBlock));
    if (!catalog) {
        report(kPlacementFailed);
        return false;
    }
    int32_t catalogBlock = -1;
    const bool placed = m_map.placeStream(catalog, catalogBlock, 0);
    catalog->Release();
    if (!placed) {
        report(kPlacementFailed);
        return false;
    }
    for (int i = 0; i < 4; ++i)
        m_bootRecord[71 + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(catalogBlock) >> (8 * i));
    return true;
}

void CISOVolume::resetLocations(CISOFile* file) {
    // Files flagged to keep their location keep it across unprepare.
    if (!file->getKeepLocation())
        file->setSourceLocation(CISOFile::kNoLocation, false);
}

bool CISOVolume::unprepare() {
    // Opened volumes keep their image, tree and structures; only the flags below are reset.
    if (!m_opened) {
        if (m_image) {
            m_image->Release();
            m_image = nullptr;
        }
        for (CISOFile* file : m_looseFiles)
            resetLocations(file);
        for (CISODirectory* directory : m_directories) {
            for (int32_t slot = 0; slot < directory->getSlotCount(); ++slot) {
                CISONode* child = directory->getChildAt(slot);
                if (CISOFile* file = child ? CISOFile::fromInterface(child) : nullptr)
                    resetLocations(file);
            }
        }
        releaseDirectories();
        m_hierarchies.clear();
        m_map.clear();
        releaseUdfSide();
    }
    m_readOnly = m_opened;
    m_layoutStarted = 0;
    return true;
}
