/*
 * Builds a boot catalog sector for a boot image and wraps it in a memory stream. createBootCatalog
 * gets the boot-image interface and a manager reference, allocates kBootCatalogSize bytes, and has
 * fillBootCatalog write a validation entry and an initial entry into them. It then hands the bytes
 * to the manager's memory stream, and it releases every reference it took before returning.
 */
#include "disc_filesystems/engine/bootCatalog.h"

#include <cstdlib>
#include <cstring>

#include "disc_filesystems/engine/IBootImage.h"
#include "disc_filesystems/engine/builderManager.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"

namespace {

// Written into the validation entry when the boot image names no maker.
constexpr char kMakerName[] = "Corvane";
constexpr size_t kIdentifierOffset = 4;
constexpr size_t kIdentifierSize = 24;

void putLittleEndian16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

// The sector is zeroed first, so the identifier needs no terminator and the checksum word at
// offsets 28-29 counts as 0 while the sum is taken.
void fillBootCatalog(vlmx::IBootImage& bootImage, uint32_t loadBlock, uint8_t* sector) {
    std::memset(sector, 0, kBootCatalogSize);
    // Validation entry.
    sector[0] = 1;
    sector[1] = static_cast<uint8_t>(bootImage.getPlatformId() & 0x0F);
    const char* identifier = bootImage.getIdentifier();
    if (!identifier || !*identifier)
        identifier = kMakerName;
    // strnlen caps the copy at 24 bytes, so it fills at most offsets 4-27 and never reaches the
    // checksum.
    std::memcpy(sector + kIdentifierOffset, identifier, strnlen(identifier, kIdentifierSize));
    sector[30] = 0x55;
    sector[31] = 0xAA;
    uint32_t sum = 0;
    for (size_t i = 0; i < 32; i += 2)
        sum += sector[i] | (uint32_t{sector[i + 1]} << 8);
    // Makes the 16 little-endian words of the entry sum to 0 modulo 0x10000. A running sum whose
    // low half is 0x1234 stores 0xEDCC, and a low half of 0 stores 0 rather than 0x10000.
    putLittleEndian16(sector + 28, (0x10000 - (sum & 0xFFFF)) & 0xFFFF);
    // Initial entry.
    sector[32] = 0x88;
    sector[33] = static_cast<uint8_t>(bootImage.getMediaType());
    putLittleEndian16(sector + 34, static_cast<uint32_t>(bootImage.getLoadSegment()));
    sector[36] = 0;
    putLittleEndian16(sector + 38, static_cast<uint32_t>(bootImage.getSectorCount()));
    sector[40] = static_cast<uint8_t>(loadBlock);
    sector[41] = static_cast<uint8_t>(loadBlock >> 8);
    sector[42] = static_cast<uint8_t>(loadBlock >> 16);
    sector[43] = static_cast<uint8_t>(loadBlock >> 24);
}

vlmx::IReadStream* createBootCatalog(vlmx::IInterface* bootImage, uint32_t loadBlock) {
    if (!bootImage)
        return nullptr;
    void* queried = nullptr;
    if (!bootImage->QueryInterface(vlmx::IBootImage::kId, &queried) || !queried)
        return nullptr;
    auto* image = static_cast<vlmx::IBootImage*>(queried);
    vlmx::IReadStream* stream = nullptr;
    if (vlmx::IManager* manager = vlmx::getBuilderManager()) {
        if (auto* sector = static_cast<uint8_t*>(std::malloc(kBootCatalogSize))) {
            fillBootCatalog(*image, loadBlock, sector);
            // The sector is freed here only when no stream comes back; otherwise it goes to the
            // stream together with std::free.
            stream = manager->createMemoryStream(sector, kBootCatalogSize, &std::free, nullptr);
            if (!stream)
                std::free(sector);
        }
        manager->Release();
    }
    image->Release();
    return stream;
}
