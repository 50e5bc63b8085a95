/*
 * Checks the boot catalogue sector that fillBootCatalog writes from an IBootImage and a load
 * block, and the read stream createBootCatalog builds around it. CFakeBootImage returns fixed
 * values for each field. The tests require the first 32 bytes to sum to zero as little-endian
 * 16-bit words, and every byte from 44 on to be zero. createBootCatalog needs a real IBootImage
 * and a builder manager, and it keeps no reference on the image.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "countedObject.h"
#include "disc_filesystems/engine/CInterface_Impl.h"
#include "disc_filesystems/engine/IBootImage.h"
#include "disc_filesystems/engine/bootCatalog.h"
#include "disc_filesystems/engine/builderManager.h"
#include "vlmx/IReadStream.h"
#include "vlmx/entryPoints.h"

namespace {

class CFakeBootImage : public vlmx::CInterface_Impl<vlmx::IBootImage, vlmx::IBootImage::kId> {
public:
    CFakeBootImage(int32_t platform, const char* identifier, int32_t mediaType, int32_t loadSegment,
                   int32_t sectorCount)
        : m_platform(platform),
          m_identifier(identifier),
          m_mediaType(mediaType),
          m_loadSegment(loadSegment),
          m_sectorCount(sectorCount) {}

    // The identifier pointer is returned as given and may be null.
    int32_t getPlatformId() override { return m_platform; }
    const char* getIdentifier() override { return m_identifier; }
    int32_t getMediaType() override { return m_mediaType; }
    int32_t getLoadSegment() override { return m_loadSegment; }
    int32_t getSectorCount() override { return m_sectorCount; }

private:
    int32_t m_platform;
    const char* m_identifier;
    int32_t m_mediaType;
    int32_t m_loadSegment;
    int32_t m_sectorCount;
};

using Sector = std::array<uint8_t, kBootCatalogSize>;

// Adds the sixteen little-endian words of bytes 0 to 31 modulo 65536; a valid sector gives 0.
uint16_t sumOfValidationWords(const Sector& sector) {
    uint32_t sum = 0;
    for (size_t i = 0; i < 32; i += 2)
        sum += sector[i] | (sector[i + 1] << 8);
    return static_cast<uint16_t>(sum);
}

TEST(BootCatalogTest, WithoutAnIdentifierTheMakerNameIsWrittenByteForByte) {
    auto* image = new CFakeBootImage(0, nullptr, 0, 0, 4);
    Sector sector;
    // Every byte starts as 0xCC, so any byte fillBootCatalog leaves unwritten makes the comparison
    // fail.
    sector.fill(0xCC);
    fillBootCatalog(*image, 0x00000113, sector.data());
    Sector expected{};
    const uint8_t head[44] = {
        0x01, 0x00, 0x00, 0x00, 'C',  'o',  'r',  'v',  'a',  'n',  'e',  0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2F, 0x01,
        0x55, 0xAA, 0x88, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x13, 0x01, 0x00, 0x00,
    };
    std::copy(std::begin(head), std::end(head), expected.begin());
    EXPECT_EQ(sector, expected);
    EXPECT_EQ(sumOfValidationWords(sector), 0);
    image->Release();
}

TEST(BootCatalogTest, EntriesCarryTheImagesValues) {
    const struct {
        const char* label;
        int32_t platform;
        const char* identifier;
        int32_t mediaType;
        int32_t loadSegment;
        int32_t sectorCount;
        uint32_t loadBlock;
        uint8_t platformByte;
        std::string identifierBytes;  // bytes 4-27
    } cases[] = {
        {"EfiPlatformKeepsLowNibble", 0xEF, "EFI", 0, 0, 1, 300, 0x0F, std::string("EFI") + std::string(21, '\0')},
        {"LongIdentifierIsCut", 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 2, 0x07C0, 0xFFFF, 0x01020304, 0x01,
         "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"EmptyIdentifierIsTheMaker", 0, "", 4, 0x1000, 8, 0, 0x00, std::string("Corvane") + std::string(17, '\0')},
    };
    for (const auto& c : cases) {
        auto* image = new CFakeBootImage(c.platform, c.identifier, c.mediaType, c.loadSegment, c.sectorCount);
        Sector sector;
        fillBootCatalog(*image, c.loadBlock, sector.data());
        image->Release();
        SCOPED_TRACE(c.label);
        EXPECT_EQ(sector[0], 1);
        EXPECT_EQ(sector[1], c.platformByte);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sector[4]), 24), c.identifierBytes);
        EXPECT_EQ(sector[30], 0x55);
        EXPECT_EQ(sector[31], 0xAA);
        EXPECT_EQ(sumOfValidationWords(sector), 0);
        EXPECT_EQ(sector[32], 0x88);
        EXPECT_EQ(sector[33], c.mediaType);
        // The load segment and the sector count are little-endian 16-bit fields, and the load
        // block at 40 is little-endian 32-bit.
        EXPECT_EQ(sector[34] | (sector[35] << 8), c.loadSegment);
        EXPECT_EQ(sector[36], 0);
        EXPECT_EQ(sector[37], 0);
        EXPECT_EQ(sector[38] | (sector[39] << 8), c.sectorCount);
        EXPECT_EQ(sector[40] | (sector[41] << 8) | (sector[42] << 16) | (uint32_t{sector[43]} << 24), c.loadBlock);
        for (size_t i = 44; i < kBootCatalogSize; ++i)
            ASSERT_EQ(sector[i], 0) << i;
    }
}

TEST(BootCatalogTest, TheStreamDeliversTheSectorOfTheEnginesManager) {
    VLMX_GetMan();
    auto* image = new CFakeBootImage(0, "Test", 0, 0x07C0, 4);
    // The stream must deliver exactly the 2048 bytes fillBootCatalog writes for the same image and
    // block.
    vlmx::IReadStream* stream = createBootCatalog(image, 258);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetLength(), 2048);
    Sector read;
    ASSERT_TRUE(stream->ReadEx(read.data(), 2048));
    Sector expected;
    fillBootCatalog(*image, 258, expected.data());
    EXPECT_EQ(read, expected);
    EXPECT_EQ(stream->Release(), 0);
    EXPECT_EQ(image->Release(), 0) << "the catalogue keeps no reference on the image";
}

TEST(BootCatalogTest, NoStreamWithoutABootImageOrAManager) {
    VLMX_GetMan();
    EXPECT_EQ(createBootCatalog(nullptr, 0), nullptr);
    auto* other = new dfs_test::CCountedObject();
    EXPECT_EQ(createBootCatalog(other, 0), nullptr);
    EXPECT_EQ(other->Release(), 0);
    auto* image = new CFakeBootImage(0, nullptr, 0, 0, 4);
    vlmx::setBuilderManager(nullptr);
    EXPECT_EQ(createBootCatalog(image, 0), nullptr);
    vlmx::setBuilderManager(VLMX_GetMan());
    EXPECT_EQ(image->Release(), 0);
}

}  // namespace
