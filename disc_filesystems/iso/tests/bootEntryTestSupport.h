#pragma once
// A boot-image object of the tests: the El Torito entry values it is made with.

#include <cstdint>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "disc_filesystems/engine/IBootImage.h"

namespace isoBootTest {

class CBootEntry : public vlmx::CInterface_Impl<vlmx::IBootImage, vlmx::IBootImage::kId> {
public:
    CBootEntry(int32_t mediaType, int32_t loadSegment, int32_t sectors)
        : m_mediaType(mediaType), m_loadSegment(loadSegment), m_sectors(sectors) {}
    int32_t getPlatformId() override { return 0; }
    const char* getIdentifier() override { return nullptr; }
    int32_t getMediaType() override { return m_mediaType; }
    int32_t getLoadSegment() override { return m_loadSegment; }
    int32_t getSectorCount() override { return m_sectors; }

private:
    int32_t m_mediaType, m_loadSegment, m_sectors;
};

}  // namespace isoBootTest
