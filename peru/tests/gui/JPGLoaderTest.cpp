/*
 * Tests the JPEG loader against files built in memory with libjpeg. makeJPEG encodes one solid
 * colour, and each test checks the loaded image's size, pixel layout and bytes against that
 * colour. markerAt finds a marker in those bytes, so tests can cut the file just after a header or
 * overwrite header bytes and watch how the loader reacts. Data that is not JPEG must give null
 * from tryLoadImage and CFileFormatNotSupportedError from loadImage, while damaged JPEG data gives
 * CFileCorruptedError naming the stream's path. The URI forms accept a file only by its lower-case
 * .jpg or .jpeg extension.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "../tempFolderTestSupport.h"
#include "imageFormatTestSupport.h"
#include "peru/CFileCorruptedError.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/gui/format/jpg/CJPGLoader.h"

namespace peru::gui::format::jpg {
namespace {

using peru::gui::test::CPlainInStream;
using peru::gui::test::memoryStream;
using peru::gui::test::utf8Of;

// A JPEG of one constant colour made with libjpeg: at quality 100 without
// subsampling the decoded samples come back exactly, apart from the
// rounding of the RGB to YCbCr transform.
std::vector<uint8_t> makeJPEG(int width, int height, J_COLOR_SPACE space,
                              const std::vector<uint8_t>& colour, bool progressive = false) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // This helper uses libjpeg's standard error manager, so an encoder error here goes through
    // libjpeg's default error exit and not through the loader.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates buffer itself and sets size when compression finishes. The buffer is
    // released with free below, after the bytes are copied.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    // The length of colour sets the number of components: 1 for grey, 3 for RGB, 4 for CMYK.
    info.input_components = int(colour.size());
    info.in_color_space = space;
    // jpeg_set_defaults reads in_color_space, so it must come after it. The quality and sampling
    // settings below must come after the defaults, or the defaults would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    // Sampling factor 1 on every component turns off subsampling, so the colour comes back the
    // same at every pixel.
    for (int i = 0; i < info.num_components; ++i)
        info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row;
    // One row repeats the colour width times, and the same row is written for every line.
    for (int x = 0; x < width; ++x) row.insert(row.end(), colour.begin(), colour.end());
    // next_scanline counts the lines libjpeg has accepted, so the loop ends after image_height
    // writes.
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// The offset of the first marker of this type (after its 0xFF).
size_t markerAt(const std::vector<uint8_t>& bytes, uint8_t type) {
    // The search starts at offset 2, past the file's first two bytes. It returns 0 when the marker
    // is absent, and a found marker can never give 0 because the result is at least 3.
    for (size_t i = 2; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == type) return i + 1;
    return 0;
}

// tryCast gives null for an image that is not RGBA, so the ASSERT_TRUE in the caller catches the
// wrong kind of image.
P<IRGBAImage> rgbaOf(const P<IImage>& image) { return P<IRGBAImage>(tryCast<IRGBAImage>(image.get())); }

struct ColourCase {
    const char* name;
    J_COLOR_SPACE space;
    std::vector<uint8_t> colour;
    bool progressive;
    // 24 for three bytes per pixel, 32 for the CMYK cases, which come back with a fourth byte.
    int bitsPerPixel;
    // The bytes of one pixel. Every pixel of the image must match them.
    std::vector<uint8_t> expected;
    // The largest difference allowed per byte, to absorb rounding in the colour transform.
    int tolerance;
};

class JPGColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(JPGColourTest, DeliversTheLayoutAndSamples) {
    const ColourCase& c = GetParam();
    P<CJPGLoader> loader = createObject<CJPGLoader>(__FILE__, __LINE__);
    P<CMemoryIOStream> stream =
        memoryStream(makeJPEG(9, 5, c.space, c.colour, c.progressive), "file:///p/a.jpg");
    P<IRGBAImage> image = rgbaOf(loader->loadImage(stream.get(), nullptr, true));
    ASSERT_TRUE(image);
    EXPECT_EQ(CSize(9, 5), image->getSize());
    P<IRGBAPixelFormat> format = image->getRGBAPixelFormat();
    // Red, green and blue always sit at bits 0, 8 and 16 with no alpha bits, even in the 32-bit
    // CMYK result, whose fourth byte is expected to be 255.
    EXPECT_EQ(c.bitsPerPixel, format->getBitsPerPixel());
    EXPECT_EQ(0, format->getRedOffset());
    EXPECT_EQ(8, format->getGreenOffset());
    EXPECT_EQ(16, format->getBlueOffset());
    EXPECT_EQ(8, format->getRedBits());
    EXPECT_EQ(0, format->getAlphaBits());
    const std::vector<uint8_t> bytes = peru::gui::test::bytesOf(*image);
    const size_t pixelBytes = c.expected.size();
    // 9 x 5 pixels of 3 bytes give 135 bytes, so padding at the end of a row would fail here.
    ASSERT_EQ(9u * 5u * pixelBytes, bytes.size());
    // Byte i is compared with expected[i % pixelBytes]. With 3 bytes per pixel, byte 7 is checked
    // against expected[1], the green of pixel 2.
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_NEAR(int(c.expected[i % pixelBytes]), int(bytes[i]), c.tolerance) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JPGColourTest,
    ::testing::Values(
        // Grey pictures come as RGB, so that green and blue lie in the pixel.
        ColourCase{"grey", JCS_GRAYSCALE, {77}, false, 24, {77, 77, 77}, 0},
        ColourCase{"rgb", JCS_RGB, {200, 100, 50}, false, 24, {200, 100, 50}, 2},
        ColourCase{"progressiveRgb", JCS_RGB, {10, 240, 130}, true, 24, {10, 240, 130}, 2},
        // R = C * K / 255: 255 * 128 / 255 = 128.
        ColourCase{"cmyk", JCS_CMYK, {255, 0, 0, 128}, false, 32, {128, 0, 0, 255}, 0},
        ColourCase{"cmykMixed", JCS_CMYK, {200, 100, 51, 254}, false, 32, {199, 99, 50, 255}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JPGLoaderTest, ClaimsJpgAndJpeg) {
    P<CJPGLoader> loader = createObject<CJPGLoader>(__FILE__, __LINE__);
    // The extensions come back in this order and in lower case.
    P<IEnum> extensions = loader->getSupportedExtensions();
    EXPECT_EQ((std::vector<std::string>{".jpg", ".jpeg"}),
              peru::gui::test::textsOf(extensions.get()));
}

TEST(JPGLoaderTest, StreamThatCannotSeekIsDecodedWithoutSniffing) {
    P<CJPGLoader> loader = createObject<CJPGLoader>(__FILE__, __LINE__);
    // CPlainInStream cannot seek, so the loader cannot look ahead and rewind. It decodes straight
    // away and still gets the 3 x 2 size.
    P<CPlainInStream> stream = createObject<CPlainInStream>(
        __FILE__, __LINE__, makeJPEG(3, 2, JCS_GRAYSCALE, {9}));
    P<IImage> image = loader->tryLoadImage(stream.get(), nullptr, true);
    ASSERT_TRUE(image);
    EXPECT_EQ(CSize(3, 2), image->getSize());
}

// Non-JPEG input, used on a seekable stream and on a plain one.
const std::vector<uint8_t> PNG_START = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};

struct RefusalCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool seekable;
    int64_t positionAfter;  // -1: not checked
};

class JPGRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Data that is not JPEG gives null, and the throwing form
// CFileFormatNotSupportedError without URI.
TEST_P(JPGRefusalTest, GivesNull) {
    const RefusalCase& c = GetParam();
    P<CJPGLoader> loader = createObject<CJPGLoader>(__FILE__, __LINE__);
    // A fresh stream is built on each call, because the first load moves the position and the
    // throwing form must read from the start.
    auto streamOf = [&]() -> P<IInStream> {
        if (c.seekable) return P<IInStream>(memoryStream(c.bytes, "file:///p/a.jpg").get());
        return P<IInStream>(createObject<CPlainInStream>(__FILE__, __LINE__, c.bytes, "file:///p/a.jpg").get());
    };
    P<IInStream> stream = streamOf();
    EXPECT_FALSE(loader->tryLoadImage(stream.get(), nullptr, true));
    // The position after a refusal shows how far the loader read. A right first byte with a wrong
    // second byte leaves it at 2. A wrong first byte, or a lone first byte, leaves it at 1. Empty
    // data leaves it at 0.
    if (c.positionAfter >= 0) {
        EXPECT_EQ(c.positionAfter, stream->getPosition());
    }
    P<IInStream> again = streamOf();
    try {
        loader->loadImage(again.get(), nullptr, true);
        ADD_FAILURE() << "no error";
    } catch (const CFileFormatNotSupportedError& error) {
        EXPECT_EQ("The file format is not supported.", utf8Of(error.getMessage()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JPGRefusalTest,
    ::testing::Values(RefusalCase{"pngSeekable", PNG_START, true, 1},
                      RefusalCase{"secondByteWrong", {0xFF, 0xD9, 0xFF}, true, 2},
                      RefusalCase{"oneByte", {0xFF}, true, 1},
                      RefusalCase{"emptySeekable", {}, true, 0},
                      RefusalCase{"pngPlain", PNG_START, false, -1},
                      RefusalCase{"emptyPlain", {}, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// libjpeg fills the rows the data no longer reaches; the picture keeps its
// size.
TEST(JPGLoaderTest, TruncatedAfterTheHeaderGivesTheFullSize) {
    std::vector<uint8_t> bytes = makeJPEG(40, 24, JCS_RGB, {1, 2, 3});
    // scan is the index of the marker's type byte.
    const size_t scan = markerAt(bytes, 0xDA);
    ASSERT_GT(scan, 0u);
    // The two bytes after the type byte are a big-endian length that counts themselves, so scan +
    // 1 + headerLength is the first byte after the header. For example, a type byte at 100 with
    // length 12 cuts at 113.
    const size_t headerLength = size_t(bytes[scan + 1]) << 8 | bytes[scan + 2];
    // 0 cuts exactly at the end of the header, and 5 keeps a few bytes of the data that follows.
    for (size_t extra : {size_t(0), size_t(5)}) {
        SCOPED_TRACE(extra);
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(scan + 1 + headerLength + extra));
        P<CJPGLoader> loader = createObject<CJPGLoader>(__FILE__, __LINE__);
        P<CMemoryIOStream> stream = memoryStream(cut, "file:///p/a.jpg");
        // loadImage must not throw on the cut file, and the image keeps its full 40 x 24 size.
        P<IImage> image = loader->loadImage(stream.get(), nullptr, true);
        EXPECT_EQ(CSize(40, 24), image->getSize());
    }
}

struct DamageCase {
    const char* name;
    uint8_t marker;
    size_t offset;  // from the marker's type byte
    std::vector<uint8_t> bytes;
};

class JPGDamageTest : public ::testing::TestWithParam<DamageCase> {};

// Fatal libjpeg errors stop decoding with CFileCorruptedError for the
// stream's URI instead of returning into libjpeg.
TEST_P(JPGDamageTest, RaisesCorrupted) {
    const DamageCase& c = GetParam();
    std::vector<uint8_t> bytes = makeJPEG(16, 16, JCS_RGB, {5, 6, 7});
    const size_t at = markerAt(bytes, c.marker);
    ASSERT_GT(at, 0u);
    // The bytes are overwritten in place and the file keeps its length, so only the chosen header
    // values change.
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + long(at + c.offset));
    P<CJPGLoader> loader = createObject<CJPGLoader>(__FILE__, __LINE__);
    P<CMemoryIOStream> stream = memoryStream(bytes, "file:///p/damaged.jpg");
    try {
        // tryLoadImage throws here too. Null is only for data that is not recognised; recognised
        // but damaged JPEG data is an error.
        loader->tryLoadImage(stream.get(), nullptr, true);
        ADD_FAILURE() << "no error";
    } catch (const CFileCorruptedError& error) {
        // The message names the path from the stream's URI, without the file scheme.
        EXPECT_EQ("The file '/p/damaged.jpg' is corrupted.", utf8Of(error.getMessage()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JPGDamageTest,
    ::testing::Values(
        // Height 0 (libjpeg does not take the height from a later marker).
        DamageCase{"zeroHeight", 0xC0, 4, {0, 0}},
        // 65000 x 65000 pixels: refused before libjpeg or the image allocate.
        DamageCase{"hugeSize", 0xC0, 4, {0xFD, 0xE8, 0xFD, 0xE8}},
        DamageCase{"badComponentCount", 0xC0, 8, {0}},
        DamageCase{"lossless", 0xC0, 0, {0xC3}},
        DamageCase{"shortQuantTable", 0xDB, 1, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JPGLoaderTest, UriFormsGateOnTheExtension) {
    peru::test::TempFolder folder;
    const std::vector<uint8_t> jpeg = makeJPEG(6, 4, JCS_GRAYSCALE, {200});
    P<CJPGLoader> loader = createObject<CJPGLoader>(__FILE__, __LINE__);
    for (const char* name : {"a.jpg", "b.jpeg", "c.png", "d.JPG"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.file(name);
        peru::test::writeFile(path, std::string(jpeg.begin(), jpeg.end()));
        P<IURI> uri = peru::test::fileURI(path);
        // The match on ".jp" is case-sensitive, so d.JPG counts as unclaimed even though it holds
        // the same JPEG.
        const bool claimed = std::string(name).find(".jp") != std::string::npos;
        // An unclaimed extension gives null although the content is valid JPEG.
        P<IImage> image = loader->tryLoadImage(uri.get(), nullptr, true);
        EXPECT_EQ(claimed, bool(image));
        if (claimed) {
            EXPECT_EQ(CSize(6, 4), loader->loadImage(uri.get(), nullptr, true)->getSize());
        } else {
            try {
                loader->loadImage(uri.get(), nullptr, true);
                ADD_FAILURE() << "no error";
            } catch (const CFileFormatNotSupportedError& error) {
                // For a URI, the refusal message contains the file name.
                EXPECT_NE(std::string::npos, utf8Of(error.getMessage()).find(name));
            }
        }
    }
    P<IURI> missing = peru::test::fileURI(folder.file("missing.jpg"));
    // A missing file with a claimed extension does not give null: tryLoadImage throws.
    EXPECT_ANY_THROW(loader->tryLoadImage(missing.get(), nullptr, true));
}

}  // namespace
}  // namespace peru::gui::format::jpg
