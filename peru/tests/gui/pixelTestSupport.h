#pragma once
// Small helpers of the pixel tests: the formats the system builds, images
// made from byte lists, and UTF-8 copies of framework texts.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/CRGBAPixelFormat.h"
#include "peru/stringConv.h"

namespace peru::gui::test {

inline CRGBAPixelFormat rgba32() { return CRGBAPixelFormat(32, 8, 0, 8, 8, 8, 16, 8, 24); }
inline CRGBAPixelFormat bgra32() { return CRGBAPixelFormat(32, 8, 16, 8, 8, 8, 0, 8, 24); }
inline CRGBAPixelFormat bgrx32() { return CRGBAPixelFormat(32, 8, 16, 8, 8, 8, 0, 0, 24); }
inline CRGBAPixelFormat bgr24() { return CRGBAPixelFormat(24, 8, 16, 8, 8, 8, 0, 0, 0); }
inline CRGBAPixelFormat rgb565() { return CRGBAPixelFormat(16, 5, 11, 6, 5, 5, 0, 0, 0); }
inline CRGBAPixelFormat argb1555() { return CRGBAPixelFormat(16, 5, 10, 5, 5, 5, 0, 1, 15); }
inline CRGBAPixelFormat gray8() { return CRGBAPixelFormat(8, 8, 0, 8, 0, 8, 0, 0, 0); }

inline std::string utf8Of(const String& text) {
    return static_cast<const char*>(toUTF8String(text).getData());
}

// A packed top-down image holding the given bytes, row after row.
inline P<CRGBAImage> imageOf(const IRGBAPixelFormat& format, int width, int height,
                             const std::vector<uint8_t>& bytes) {
    P<CRGBAImage> image =
        createObject<CRGBAImage>(__FILE__, __LINE__, CSize(width, height), format, 0);
    if (!bytes.empty()) std::memcpy(image->getBuffer(), bytes.data(), bytes.size());
    return image;
}

// The bytes of the image's pixels, rows top to bottom, padding left out.
inline std::vector<uint8_t> bytesOf(const IRGBAImage& image) {
    std::vector<uint8_t> bytes;
    const CSize size = image.getSize();
    const int rowBytes = size.width * ((image.getRGBAPixelFormat()->getBitsPerPixel() + 7) / 8);
    const auto* pixels = static_cast<const uint8_t*>(image.getPixels());
    for (int y = 0; y < size.height; ++y) {
        const uint8_t* row = pixels + int64_t(y) * image.getStride();
        bytes.insert(bytes.end(), row, row + rowBytes);
    }
    return bytes;
}

// Every row a scan hands out, concatenated.
inline std::vector<uint8_t> rowsOf(IImageScan& scan) {
    std::vector<uint8_t> bytes;
    while (scan.nextLine()) {
        const auto* line = static_cast<const uint8_t*>(scan.getLineData(0));
        bytes.insert(bytes.end(), line, line + scan.getLineLength(0));
    }
    return bytes;
}

}  // namespace peru::gui::test
