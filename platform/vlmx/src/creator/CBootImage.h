#pragma once
#include <string>

#include "core/TEngineObject.h"
#include "disc_filesystems/engine/IBootImage.h"

namespace vlmx::engine {

// The El Torito entry of a data project's boot image, read from the boot
// entry's descriptor "bootimage.raw:<platform>;<emulation>;<sectors>;<load
// segment>": platform "x86", "ppc", "mac" or "efi"; emulation
// "noemulation", "120disk", "144disk", "288disk" or "harddisk"; the
// 512-byte sectors the BIOS loads and the load segment as decimals below
// 65536.
class CBootImage final : public TEngineObject<IBootImage, IBootImage::kId> {
public:
    // Null for a descriptor of another form (or without memory).
    static CBootImage* fromDescriptor(const std::string& descriptor);

    int32_t getPlatformId() override { return m_platform; }
    const char* getIdentifier() override { return nullptr; }
    int32_t getMediaType() override { return m_mediaType; }
    int32_t getLoadSegment() override { return m_loadSegment; }
    int32_t getSectorCount() override { return m_sectors; }

private:
    CBootImage(int32_t platform, int32_t mediaType, int32_t sectors, int32_t loadSegment)
        : m_platform(platform), m_mediaType(mediaType), m_sectors(sectors), m_loadSegment(loadSegment) {}
    ~CBootImage() override = default;

    const int32_t m_platform;
    const int32_t m_mediaType;
    const int32_t m_sectors;
    const int32_t m_loadSegment;
};

}  // namespace vlmx::engine
