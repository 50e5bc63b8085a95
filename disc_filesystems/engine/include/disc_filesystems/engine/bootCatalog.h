#pragma once
// The El Torito boot catalogue sector: the validation entry and the initial
// (default) entry of one boot image.

#include <cstddef>
#include <cstdint>

namespace vlmx {
class IBootImage;
class IInterface;
class IReadStream;
}

constexpr size_t kBootCatalogSize = 2048;

// Fills sector (kBootCatalogSize bytes) with the catalogue of bootImage
// loaded from loadBlock.
void fillBootCatalog(vlmx::IBootImage& bootImage, uint32_t loadBlock, uint8_t* sector);
// The catalogue as a memory read stream of the builder's manager (one
// reference). Null when bootImage offers no vlmx::IBootImage, when no manager
// is set or when memory runs out.
vlmx::IReadStream* createBootCatalog(vlmx::IInterface* bootImage, uint32_t loadBlock);
