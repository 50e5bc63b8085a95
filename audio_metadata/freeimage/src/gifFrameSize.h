#pragma once
// FreeImage cannot load a GIF's header without its pixels, so the size its
// first frame will take is read from the bytes themselves before loading.

#include <cstddef>
#include <cstdint>

namespace freeimage {

// The larger pixel count of the logical screen and the first image of the
// GIF bytes; -1 when the bytes end before the first image descriptor or
// are no GIF.
int64_t gifFramePixels(const uint8_t* bytes, size_t size);

} // namespace freeimage
