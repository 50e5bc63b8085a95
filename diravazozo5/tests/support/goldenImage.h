/*
 * Compares a rendered IRGBAImage with a golden PNG through cairo. pixelsOf flattens the image into
 * row-major values, and readPixelsPng does the same for the PNG file; both drop the top byte of
 * each pixel, so alpha never counts. expectMatchesGolden then measures each pixel pair with
 * channelDistance. When DIRAVAZOZO5_UPDATE_GOLDEN is set, it writes the golden file instead of
 * comparing. When too many pixels differ, it writes the actual picture to /tmp for inspection.
 */
#pragma once
// Pixel tests against golden PNG files: the rendered pixels (B, G, R, A,
// top-down) are compared with the golden picture, allowing small differences
// only where text is drawn (anti-aliased glyph edges). Run with
// DIRAVAZOZO5_UPDATE_GOLDEN=1 to write the golden files instead.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "peru/gui/IRGBAImage.h"

namespace menutest {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> values;  // 0x00RRGGBB
    // Row-major indexing: pixel (3, 2) of a 10-wide picture is values[2 * 10 + 3] = values[23]; no
    // bounds are checked.
    uint32_t at(int x, int y) const { return values[size_t(y) * size_t(width) + size_t(x)]; }
};

inline Pixels pixelsOf(peru::gui::IRGBAImage* image) {
    Pixels pixels;
    pixels.width = image->getSize().width;
    pixels.height = image->getSize().height;
    for (int y = 0; y < pixels.height; ++y) {
        // Rows are found through the image's stride, which may exceed width * 4 bytes; the 64-bit
        // product keeps y * stride from overflowing an int on tall images.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(image->getPixels()) +
                                                            int64_t(y) * image->getStride());
        for (int x = 0; x < pixels.width; ++x) pixels.values.push_back(row[x] & 0xFFFFFF);
    }
    return pixels;
}

inline bool writePixelsPng(const Pixels& pixels, const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, pixels.height);
    // cairo requires a flush before writing into the surface's data directly and mark_dirty
    // afterwards, so it sees the new pixels when encoding.
    cairo_surface_flush(surface);
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copies width * 4 bytes per row, because the cairo stride may be padded beyond the row and a
    // single copy would misplace every row after the first.
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(data + int64_t(y) * stride, &pixels.values[size_t(y) * size_t(pixels.width)],
                    size_t(pixels.width) * 4);
    cairo_surface_mark_dirty(surface);
    // Returns false when cairo cannot write the PNG, for example when the folder does not exist.
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

inline bool readPixelsPng(const std::string& path, Pixels& pixels) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // A failed load still yields a surface object carrying the error status, so it is destroyed
    // before returning false.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    pixels.width = cairo_image_surface_get_width(surface);
    pixels.height = cairo_image_surface_get_height(surface);
    const auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Cleared so that a reused Pixels is overwritten rather than appended to.
    pixels.values.clear();
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + int64_t(y) * stride);
        for (int x = 0; x < pixels.width; ++x) pixels.values.push_back(row[x] & 0xFFFFFF);
    }
    cairo_surface_destroy(surface);
    return true;
}

// Largest absolute difference over the three low bytes; for example, 0x102030 against 0x10203A
// gives 10.
inline int channelDistance(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        if (d > largest) largest = d;
    }
    return largest;
}

// Equal to the golden picture: same size; every pixel equal except that up
// to textPixels pixels (those of glyph edges) may differ by up to 64 per
// channel.
inline void expectMatchesGolden(peru::gui::IRGBAImage* image, const std::string& goldenPath, int textPixels) {
    const Pixels actual = pixelsOf(image);
    // In update mode the golden file is rewritten and nothing is compared, so such a run can never
    // fail on differences.
    if (std::getenv("DIRAVAZOZO5_UPDATE_GOLDEN")) {
        ASSERT_TRUE(writePixelsPng(actual, goldenPath)) << goldenPath;
        return;
    }
    Pixels golden;
    ASSERT_TRUE(readPixelsPng(goldenPath, golden)) << "missing golden picture " << goldenPath;
    // Sizes are asserted first because the loop indexes golden.values with positions taken from
    // actual.
    ASSERT_EQ(actual.width, golden.width);
    ASSERT_EQ(actual.height, golden.height);
    int different = 0;
    for (size_t i = 0; i < actual.values.size(); ++i) {
        const int distance = channelDistance(actual.values[i], golden.values[i]);
        // Identical pixels are skipped. Every other pixel adds to the count and must stay within
        // 64 per channel, so even glyph edges may not differ by more.
        if (distance == 0) continue;
        ++different;
        EXPECT_LE(distance, 64) << "pixel " << i % size_t(actual.width) << "," << i / size_t(actual.width);
    }
    EXPECT_LE(different, textPixels) << goldenPath;
    if (different > textPixels) {
        // Keeps only the part after the last slash; with no slash, npos + 1 wraps to 0 and the
        // whole path is used.
        const std::string name = goldenPath.substr(goldenPath.find_last_of('/') + 1);
        writePixelsPng(actual, "/tmp/" + name + ".actual.png");
    }
}

}  // namespace menutest
