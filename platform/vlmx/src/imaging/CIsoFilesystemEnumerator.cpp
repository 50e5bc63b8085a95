/*
 * Resolves parsed embedded names to entries of an ISO 9660 or Joliet tree inside an image file.
 * Each public call parses its text, then openRoot opens the image file and takes its image stream.
 * It checks the offset and the primary descriptor, wraps the stream in a session medium starting
 * at that offset and mounts an ISO file system on it. openNamed then walks the path steps from the
 * root, requiring directories for every step but the last. Failures set the last result and return
 * null, and nothing is kept between calls.
 */
#include "imaging/CIsoFilesystemEnumerator.h"

#include <cstring>
#include <limits>

#include "core/CLastError.h"
#include "core/THold.h"
#include "core/engineLog.h"
#include "core/resultCodes.h"
#include "disc_filesystems/iso/CISOFilesystem.h"
#include "disc_filesystems/iso/CISOVolume.h"
#include "disc_filesystems/iso/IISOVolumeServices.h"
#include "exports/exportSupport.h"
#include "formats/imageFileReader.h"
#include "imaging/CEmbeddedEntry.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"
#include "vlmx/ISessionMedium.h"
#include "vlmx/ISessionedDiscImage.h"
#include "vlmx/IString.h"
#include "vlmx/IVolume.h"

namespace vlmx::engine {
namespace {

// Names give offsets in bytes, but the file system seeks in blocks of this size.
constexpr int64_t kBlockBytes = CISOFilesystem::kSectorBytes;

// An image file seen as a medium whose last session starts at a block.
class CImageSessionMedium final : public TEngineObject<ISessionMedium, ISessionMedium::kId> {
public:
    CImageSessionMedium(IManager* manager, IReadStream* image, int64_t offset)
        : m_manager(manager), m_image(image), m_offset(offset) {
        // The medium keeps the image stream alive beyond openRoot's own hold.
        m_image->AddRef();
    }

    bool hasSession() override { return true; }
    // The offset is a whole number of blocks, e.g. 1048576 / 2048 gives sector 512; openRoot has
    // checked that it divides evenly and fits an int32.
    int32_t getSessionStartSector() override { return static_cast<int32_t>(m_offset / kBlockBytes); }
    IReadStream* createLastSessionStream() override {
        // The last session runs from the offset to the end of the image.
        return m_manager->createSubStream(m_image, m_offset, m_image->GetLength() - m_offset, nullptr);
    }

private:
    ~CImageSessionMedium() override { m_image->Release(); }

    IManager* m_manager;
    IReadStream* m_image;
    int64_t m_offset;
};

template <class Result>
Result* failWith(int32_t code) {
    // Result only fixes the pointer type, so any lookup can return this directly.
    CLastError::set(code, nullptr);
    return nullptr;
}

// Whether a primary volume descriptor starts 16 blocks after the offset:
// the session's own, not one that a search further on would find.
bool startsWithPrimaryDescriptor(IReadStream* image, int64_t offset) {
    // ISO 9660 places its volume descriptors from block 16 of the session; type byte 1 followed by
    // "CD001" marks the primary one.
    constexpr int64_t kDescriptorBlock = 16;
    uint8_t sector[kBlockBytes];
    return CISOFilesystem::seekToSector(image, offset / kBlockBytes + kDescriptorBlock, kBlockBytes) &&
           image->ReadEx(sector, kBlockBytes) && sector[0] == 1 && std::memcmp(&sector[1], "CD001", 5) == 0;
}

}  // namespace

CIsoFilesystemEnumerator::CIsoFilesystemEnumerator(IManager* manager) : m_manager(manager) {
    m_manager->AddRef();
}

CIsoFilesystemEnumerator::~CIsoFilesystemEnumerator() {
    m_manager->Release();
}

IEnum* CIsoFilesystemEnumerator::openListing(IString* pattern) {
    EmbeddedName name;
    // A pattern that does not parse is refused before any image is opened.
    if (!parseEmbeddedPattern(wholeText(pattern), name))
        return refuseArgument();
    return guarded<IEnum*>([&]() -> IEnum* {
        // The directory is needed only to produce the listing; the hold drops it afterwards.
        THold<CEmbeddedEntry> directory(openNamed(name));
        return directory ? directory->openListing() : nullptr;
    });
}

IEmbeddedEntry* CIsoFilesystemEnumerator::openEntry(IString* text) {
    EmbeddedName name;
    if (!parseEmbeddedName(wholeText(text), name))
        return refuseArgument();
    return guarded<IEmbeddedEntry*>([&]() -> IEmbeddedEntry* { return openNamed(name); });
}

IReadStream* CIsoFilesystemEnumerator::openReadStream(IString* text) {
    EmbeddedName name;
    // A name marked as a directory cannot give a read stream, so it is refused as an argument.
    if (!parseEmbeddedName(wholeText(text), name) || name.directory)
        return refuseArgument();
    return guarded<IReadStream*>([&]() -> IReadStream* {
        THold<CEmbeddedEntry> file(openNamed(name));
        return file ? file->openReadStream() : nullptr;
    });
}

CEmbeddedEntry* CIsoFilesystemEnumerator::openNamed(const EmbeddedName& name) {
    CEmbeddedEntry* entry = openRoot(name);
    if (!entry)
        return nullptr;
    // The loop stops as soon as a step fails, leaving entry null.
    for (size_t i = 0; entry && i < name.steps.size(); ++i) {
        // Holding the parent drops its reference after the step, whether or not the child is
        // found.
        THold<CEmbeddedEntry> parent(entry);
        entry = parent->findChild(name.steps[i]);
        // Every step but the last must be a directory, and the last must match the name's
        // directory flag, e.g. for steps a and b with the flag false, a must be a directory and b
        // must not.
        const bool wantsDirectory = i + 1 < name.steps.size() || name.directory;
        if (entry && (entry->getMode() == IEmbeddedEntry::kDirectory) != wantsDirectory) {
            entry->Release();
            entry = nullptr;
        }
    }
    // A missing step and a kind mismatch both report an unknown name.
    return entry ? entry : failWith<CEmbeddedEntry>(kResultUnknownName);
}

CEmbeddedEntry* CIsoFilesystemEnumerator::openRoot(const EmbeddedName& name) {
    // Only ISO 9660 and Joliet trees are read here.
    if (name.filesystem == kUdfFilesystem)
        return failWith<CEmbeddedEntry>(kResultNotSupported);
    const bool joliet = name.filesystem == kJolietFilesystem;
    ISessionedDiscImage* opened = nullptr;
    if (const int32_t code = openImageFile(name.object, &opened); code != 0)
        return failWith<CEmbeddedEntry>(code);
    THold<ISessionedDiscImage> image(opened);
    THold<IReadStream> stream(image->CreateImageStream());
    if (!stream)
        return failWith<CEmbeddedEntry>(kResultImageFileDamaged);
    // The offset must fall on a block, lie inside the image stream, and give a block number that
    // fits the medium's int32 start sector.
    if (name.offset % kBlockBytes != 0 || name.offset >= stream->GetLength() ||
        name.offset / kBlockBytes > std::numeric_limits<int32_t>::max())
        return refuseArgument();
    // A missing descriptor at the offset counts as a damaged image, not as an unknown name.
    if (!startsWithPrimaryDescriptor(stream.get(), name.offset))
        return failWith<CEmbeddedEntry>(kResultImageFileDamaged);
    THold<CImageSessionMedium> medium(new CImageSessionMedium(m_manager, stream.get(), name.offset));
    THold<CISOFilesystem> filesystem(new CISOFilesystem(m_manager, joliet ? IISOVolumeServices::kJoliet : 0));
    THold<IVolume> volume(filesystem->openVolumeFromMedium(medium.get(), nullptr));
    if (!volume)
        return failWith<CEmbeddedEntry>(kResultImageFileDamaged);
    // When fromInterface gives null, a Joliet request fails just as if the volume had no Joliet
    // tree.
    CISOVolume* isoVolume = CISOVolume::fromInterface(volume.get());
    if (joliet && (!isoVolume || !isoVolume->hasJoliet()))
        return failWith<CEmbeddedEntry>(kResultUnknownName);
    THold<IDirectory> root(volume->getRootDirectory());
    if (!root)
        return failWith<CEmbeddedEntry>(kResultImageFileDamaged);
    // The root entry carries the requested name with its steps cleared and marked as a directory.
    EmbeddedName rootName = name;
    rootName.steps.clear();
    rootName.directory = true;
    // The entry takes its own references of the volume and the root, so the holds here can drop
    // theirs.
    return new CEmbeddedEntry(volume.get(), root.get(), std::move(rootName));
}

}  // namespace vlmx::engine
