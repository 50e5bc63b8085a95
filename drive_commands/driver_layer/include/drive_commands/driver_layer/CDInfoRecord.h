#pragma once
// What the drive layer gathers about the inserted disc before it hands it to
// the engine in a CCDInfo_Impl. Every buffer is owned. The TOC and the full
// TOC keep the size they were allocated with (count x descriptor + 4 bytes):
// their headers hold what the drive wrote, which may be more.

#include <cstdint>
#include <memory>

namespace drive_commands {

inline constexpr size_t kDiscInfoSize = 34;
inline constexpr size_t kSessionInfoSize = 12;
inline constexpr size_t kEntryASize = 15;
inline constexpr size_t kTocEntrySize = 8;
inline constexpr size_t kTrackRecordSize = 34;
inline constexpr size_t kFullTocEntrySize = 11;
inline constexpr size_t kCdTextEntrySize = 18;

struct CDInfoRecord {
    std::unique_ptr<uint8_t[]> discInformation;
    std::unique_ptr<uint8_t[]> sessionInformation;
    int32_t entryCountA = 0;
    std::unique_ptr<uint8_t[]> entriesA;
    int32_t tocCount = 0;
    std::unique_ptr<uint8_t[]> toc;
    size_t tocBytes = 0;
    int32_t trackCount = 0;
    std::unique_ptr<uint8_t[]> trackRecords;
    int32_t freeBlocks = 0;
    int32_t fullTocCount = 0;
    std::unique_ptr<uint8_t[]> fullToc;
    size_t fullTocBytes = 0;
    int32_t cdTextCount = 0;
    std::unique_ptr<uint8_t[]> cdText;
    const char* mediumName = nullptr;
    const char* familyName = nullptr;
    int32_t discType = -1;
    int32_t family = -1;
    uint8_t rewritable = 0;
    int32_t layerCount = 0;
    std::unique_ptr<int64_t[]> layerSizes;
    // The compatibility size of a DVD+R (its 40-byte track information).
    int64_t valueA = 0;
    int64_t valueB = 0;
    int64_t capacity = 0;
    uint8_t flag = 0;
};

// A zero-filled buffer of size bytes; null without memory.
std::unique_ptr<uint8_t[]> AllocateBytes(size_t size);

}  // namespace drive_commands
