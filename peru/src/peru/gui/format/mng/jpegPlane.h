#pragma once
// Compresses one plane of 8-bit samples (grey or R, G, B) into a baseline
// JPEG stream with libjpeg.

#include <cstdint>
#include <string>

#include "peru/CMemoryIOStream.h"

namespace peru::gui::format::mng::detail {

// Rows of width x components bytes, top to bottom; the compressed bytes are
// written to the stream. Answers false with libjpeg's text when libjpeg
// stops (an empty plane, a width past JPEG's limit, a failed write).
bool compressPlane(const uint8_t* samples, int32_t width, int32_t height, int components,
                   int quality, CMemoryIOStream* output, std::string& errorText);

}  // namespace peru::gui::format::mng::detail
