#pragma once
// Compares a rendered picture with a golden PNG in tests/golden: pixels must
// match within two levels per channel, and within forty inside the given text
// areas, where glyph rasterisation may differ a little (a missing, moved or
// wrongly faded text differs by far more). With HMENU_WRITE_GOLDEN set (or when
// the golden file is missing) the picture is written as the new golden file
// and the comparison fails, so that a person looks at it first.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "peru/gui/IRGBAImage.h"

namespace diravazozo5::hmenu::test {

struct TextArea {
    int x, y, width, height;
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

inline std::string goldenPath(const std::string& name) {
    return std::string(DIRAVAZOZO5_GOLDEN_DIR) + "/hmenu/tests/golden/" + name + ".png";
}

inline void writeGolden(const peru::gui::IRGBAImage& picture, const std::string& path) {
    const peru::gui::CSize size = picture.getSize();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
    cairo_surface_flush(surface);
    unsigned char* target = cairo_image_surface_get_data(surface);
    const int targetStride = cairo_image_surface_get_stride(surface);
    const auto* source = static_cast<const unsigned char*>(picture.getPixels());
    for (int y = 0; y < size.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(source + static_cast<size_t>(y) * picture.getStride());
        auto* out = reinterpret_cast<uint32_t*>(target + static_cast<size_t>(y) * targetStride);
        for (int x = 0; x < size.width; ++x) out[x] = row[x] | 0xFF000000u;
    }
    cairo_surface_mark_dirty(surface);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

inline void expectMatchesGolden(const peru::gui::IRGBAImage& picture, const std::string& name,
                                const std::vector<TextArea>& textAreas = {}) {
    const std::string path = goldenPath(name);
    if (std::getenv("HMENU_WRITE_GOLDEN") || !std::filesystem::exists(path)) {
        writeGolden(picture, path);
        ADD_FAILURE() << "wrote the golden picture " << path;
        return;
    }
    cairo_surface_t* golden = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(golden), CAIRO_STATUS_SUCCESS) << path;
    const peru::gui::CSize size = picture.getSize();
    ASSERT_EQ(cairo_image_surface_get_width(golden), size.width) << name;
    ASSERT_EQ(cairo_image_surface_get_height(golden), size.height) << name;
    const unsigned char* expected = cairo_image_surface_get_data(golden);
    const int expectedStride = cairo_image_surface_get_stride(golden);
    const auto* actual = static_cast<const unsigned char*>(picture.getPixels());
    int differing = 0;
    std::string first;
    for (int y = 0; y < size.height; ++y) {
        const auto* want = reinterpret_cast<const uint32_t*>(expected + static_cast<size_t>(y) * expectedStride);
        const auto* got = reinterpret_cast<const uint32_t*>(actual + static_cast<size_t>(y) * picture.getStride());
        for (int x = 0; x < size.width; ++x) {
            bool inText = false;
            for (const TextArea& area : textAreas) inText = inText || area.contains(x, y);
            const int tolerance = inText ? 40 : 2;
            for (int shift = 0; shift < 24; shift += 8) {
                const int a = int((want[x] >> shift) & 0xFF);
                const int b = int((got[x] >> shift) & 0xFF);
                if (std::abs(a - b) <= tolerance) continue;
                if (differing++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): want " +
                            std::to_string(want[x] & 0xFFFFFF) + " got " + std::to_string(got[x] & 0xFFFFFF);
                break;
            }
        }
    }
    cairo_surface_destroy(golden);
    EXPECT_EQ(differing, 0) << name << ": first difference at " << first;
}

} // namespace diravazozo5::hmenu::test
