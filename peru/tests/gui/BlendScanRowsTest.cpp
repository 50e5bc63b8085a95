// Blending 32-bit scan rows into pixel buffers: the arithmetic of opaque
// blending and compositing on single pixels, the choice of method, source
// columns, strides and scans that end early.

#include <gtest/gtest.h>

#include <vector>

#include "peru/CInvalidArgError.h"
#include "peru/gui/COpacityFactorTable.h"
#include "peru/gui/CRGBAImageScan.h"
#include "peru/gui/blendScanRows.h"
#include "pixelTestSupport.h"

namespace peru::gui::test {
namespace {

// Tests the 32-bit scan-row blending functions, first on single pixels and then on small images.
// blendOne writes one source pixel into a 1 x 1 image, reads it through a CRGBAImageScan and
// blends it into one destination word with the function Method selects. opaqueReference recomputes
// the opaque result from COpacityFactorTable, so expected values follow the same fixed-point
// steps. Later tests cover source columns, destination strides, scans with fewer rows than asked
// for and column ranges that leave the row.
enum class Method { Opaque, Composite, Choose };

struct PixelCase {
    const char* name;
    Method method;
    uint32_t source;
    uint32_t destination;
    double opacity;
    uint32_t expected;
};

uint32_t blendOne(const PixelCase& c, bool copy = false) {
    P<CRGBAImage> image = imageOf(rgba32(), 1, 1, {});
    *static_cast<uint32_t*>(image->getPixels()) = c.source;
    CRGBAImageScan scan(image, nullptr, false);
    uint32_t destination = c.destination;
    bool done = false;
    switch (c.method) {
        case Method::Opaque:
            // Destination stride 4 bytes, source column 0, width 1, one row.
            done = blendScanRowsOpaque(&destination, 4, &scan, 0, 1, 1, c.opacity);
            break;
        case Method::Composite:
            done = compositeScanRows(&destination, 4, &scan, 0, 1, 1, c.opacity);
            break;
        case Method::Choose:
            // The chooser gets false as its eighth argument and the copy flag last.
            done = blendScanRows(&destination, 4, &scan, 0, 1, 1, c.opacity, false, copy);
            break;
    }
    EXPECT_TRUE(done) << c.name;
    return destination;
}

// The opaque formula written out: (s x F[a] + d x F[255 - a]) >> 16.
uint32_t opaqueReference(uint32_t s, uint32_t d, uint32_t a) {
    const COpacityFactorTable& f = COpacityFactorTable::getInstance();
    // The opaque result is always fully opaque; only the three colour channels are blended.
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= ((((s >> shift) & 255) * f[a] + ((d >> shift) & 255) * f[255 - a]) >> 16) << shift;
    }
    return out;
}

TEST(BlendScanRowsTest, Pixels) {
    // The opaque cases expect alpha 0xFF even over a destination of alpha 0x80, while the
    // composite cases carry a computed alpha: 0x81 for a transparent source over alpha 0x80 and
    // 0x01 over a fully transparent destination.
    const PixelCase cases[] = {
        {"opaque source over opaque", Method::Opaque, 0xFF112233, 0xFFAABBCC, 1.0, 0xFF112233},
        {"opaque source over white", Method::Opaque, 0xFF010203, 0xFFFFFFFF, 1.0, 0xFF010203},
        {"transparent source keeps colour", Method::Opaque, 0x00112233, 0x80AABBCC, 1.0,
         0xFFAABBCC},
        {"half source", Method::Opaque, 0x80FF0000, 0xFF0000FF, 1.0,
         opaqueReference(0x80FF0000, 0xFF0000FF, 0x80)},
        // Opacity 0.5 with alpha 255: effective alpha trunc(127.5) = 127.
        {"opacity 0.5", Method::Opaque, 0xFFFFFFFF, 0xFF000000, 0.5,
         opaqueReference(0xFFFFFFFF, 0xFF000000, 127)},
        {"opacity 0.5 equals alpha 127", Method::Opaque, 0x7FFFFFFF, 0xFF000000, 1.0,
         opaqueReference(0xFFFFFFFF, 0xFF000000, 127)},
        {"opacity 0", Method::Opaque, 0xFF123456, 0xFF654321, 0.0, 0xFF654321},
        {"composite opaque over transparent", Method::Composite, 0xFF112233, 0x00AABBCC, 1.0,
         0xFF112233},
        {"composite opaque over opaque", Method::Composite, 0xFF112233, 0xFFAABBCC, 1.0,
         0xFF112233},
        // Alpha 255 - ((255 x 127) >> 8) = 129; colour weight of the
        // destination ((65537 >> 2) x 32897) >> 14 = 32897.
        {"composite transparent over half", Method::Composite, 0x00FFFFFF, 0x80C86432, 1.0,
         0x81000000u | (((255 + 200u * 32897) >> 16) << 16) | (((255 + 100u * 32897) >> 16) << 8) |
             ((255 + 50u * 32897) >> 16)},
        {"composite transparent over transparent", Method::Composite, 0x00FFFFFF, 0x00FFFFFF, 1.0,
         0x01000000u},
        // The alpha uses the pixel's own alpha even when the opacity scales
        // the colour: F[127] = 32640, F[128] = 32897, k = (8224 x 1) >> 14 = 0.
        {"composite with opacity over transparent", Method::Composite, 0xFFC80000, 0x00000000, 0.5,
         0xFF000000u | ((200u * 32640 >> 16) << 16)},
        {"chooser composites", Method::Choose, 0x00FFFFFF, 0x80000000, 1.0, 0x81000000},
    };
    for (const PixelCase& c : cases) {
        // On failure blendOne runs a second time only to print, in hex, the value it gave.
        EXPECT_EQ(blendOne(c), c.expected) << c.name << std::hex << " got " << blendOne(c);
    }
}

TEST(BlendScanRowsTest, OpaqueBlendingMatchesTheFormulaForEveryAlpha) {
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        // The colour channels 0xFF, 0x7F and 0x01 cover the top, middle and bottom of the byte
        // range for every alpha.
        const uint32_t source = alpha << 24 | 0x00FF7F01;
        const PixelCase c{"", Method::Opaque, source, 0xFF10E0FF, 1.0, 0};
        // ASSERT stops at the first alpha that differs, so one fault gives one message rather than
        // up to 256.
        ASSERT_EQ(blendOne(c), opaqueReference(source, 0xFF10E0FF, alpha)) << alpha;
    }
}

TEST(BlendScanRowsTest, CopyKeepsAlphaOnlyAtFullOpacity) {
    const PixelCase copy{"copy", Method::Choose, 0x40112233, 0xFFAABBCC, 1.0, 0};
    // At opacity 1 the copy flag writes the source word unchanged, alpha 0x40 included, instead of
    // blending over the opaque destination.
    EXPECT_EQ(blendOne(copy, true), 0x40112233u);
    // With another opacity the copy flag gives way to compositing.
    const PixelCase faded{"faded", Method::Choose, 0x00112233, 0x80AABBCC, 0.5, 0};
    // The alpha 0x81 matches the composited transparent-over-half case, which shows the fade went
    // through compositing.
    EXPECT_EQ(blendOne(faded, true) >> 24, 0x81u);
}

TEST(BlendScanRowsTest, RowsColumnsAndStride) {
    // 3 x 3 source; columns 1..2 of each row go into a 2-pixel-wide
    // destination whose rows are 3 pixels apart.
    std::vector<uint8_t> bytes;
    // Pixel i gets red i, green i + 10 and blue i + 20, so every source word is distinct.
    for (uint8_t i = 0; i < 9; ++i)
        bytes.insert(bytes.end(), {i, uint8_t(i + 10), uint8_t(i + 20), 255});
    P<CRGBAImage> image = imageOf(rgba32(), 3, 3, bytes);
    std::vector<uint32_t> destination(9, 0xDEADBEEF);
    CRGBAImageScan scan(image, nullptr, false);
    // A stride of 12 bytes is 3 words, so each destination row is 3 words wide and only its first
    // 2 are written; srcX 1 with width 2 takes source columns 1 and 2.
    EXPECT_TRUE(blendScanRows(destination.data(), 12, &scan, 1, 2, 3, 1.0, true, true));
    const uint32_t* source = static_cast<const uint32_t*>(image->getPixels());
    // Source indices 1, 2, 4, 5, 7 and 8 are columns 1 and 2 of rows 0 to 2; the third word of
    // each destination row keeps its fill.
    EXPECT_EQ(destination,
              (std::vector<uint32_t>{source[1], source[2], 0xDEADBEEF, source[4], source[5],
                                     0xDEADBEEF, source[7], source[8], 0xDEADBEEF}));
}

TEST(BlendScanRowsTest, ScanEndingEarly) {
    P<CRGBAImage> image = imageOf(rgba32(), 1, 3, {});
    image->fill(0x00FFFFFF, 1.0);
    // The same short scan is checked for the chooser, the opaque blend and compositing.
    for (int method = 0; method < 3; ++method) {
        std::vector<uint32_t> destination(5, 0xFF000000);
        CRGBAImageScan scan(image, nullptr, false);
        bool done = true;
        if (method == 0)
            done = blendScanRows(destination.data(), 4, &scan, 0, 1, 5, 1.0, true, true);
        if (method == 1) done = blendScanRowsOpaque(destination.data(), 4, &scan, 0, 1, 5);
        if (method == 2) done = compositeScanRows(destination.data(), 4, &scan, 0, 1, 5, 1.0);
        // A false result reports the short scan; the three existing rows are written and the last
        // two destination words keep their fill.
        EXPECT_FALSE(done) << method;
        EXPECT_EQ(destination, (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                                      0xFF000000, 0xFF000000}))
            << method;
    }
}

TEST(BlendScanRowsTest, ColumnsOutsideTheRowAreRefused) {
    P<CRGBAImage> image = imageOf(rgba32(), 2, 1, {});
    std::vector<uint32_t> destination(4, 0);
    // For a row 2 pixels wide: (1, 2) runs past the last column, (0, 3) is wider than the row and
    // (-1, 1) starts before it.
    for (const auto& [srcX, width] : {std::pair{1, 2}, std::pair{0, 3}, std::pair{-1, 1}}) {
        CRGBAImageScan scan(image, nullptr, false);
        EXPECT_THROW(blendScanRowsOpaque(destination.data(), 16, &scan, srcX, width, 1),
                     CInvalidArgError)
            << srcX << " " << width;
    }
}

}  // namespace
}  // namespace peru::gui::test
