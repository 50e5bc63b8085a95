/*
 * Tests the GIF image loader against files built byte by byte with GifBytes and against one file
 * from an ordinary encoder. load runs CGIFImageLoader over a memory stream named by a .gif URI.
 * pixelsOf turns the resulting RGBA image into one word per pixel with red in the low byte, so
 * expected values are written like colour-table entries, with opaque adding full alpha. The tests
 * cover LZW decoding, sub-block boundaries, interlaced row order, the choice of transparent index,
 * skipped extensions, short data, corrupted and truncated files, and the extension gate on
 * streams, URIs and the image manager.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../tempFolderTestSupport.h"
#include "imageFormatTestSupport.h"
#include "peru/CEndOfStreamError.h"
#include "peru/CFileCorruptedError.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/CValueList.h"
#include "peru/gui/CImageManager.h"
#include "peru/gui/format/gif/CGIFImageLoader.h"

namespace peru::gui::format::gif {
namespace {

using peru::gui::test::memoryStream;
using peru::gui::test::utf8Of;

// GIF files written byte by byte. Pixel data is coded without compression:
// a clear code before every run of literals short enough that the code width
// never grows, so any index list can be written.
class GifBytes {
public:
    // The file built so far; every builder call appends to it and returns *this, so chained calls
    // write the blocks in file order.
    std::vector<uint8_t> bytes;

    GifBytes& raw(std::vector<uint8_t> more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // Two-byte fields are little-endian: low byte first.
    GifBytes& word(int value) { return raw({uint8_t(value), uint8_t(value >> 8)}); }
    GifBytes& table(const std::vector<uint32_t>& colours) {
        // Each colour is stored as three bytes, lowest first, so 0x0000FF becomes 0xFF, 0x00,
        // 0x00.
        for (uint32_t c : colours) raw({uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
        return *this;
    }
    // Header and logical screen; the global table when colours are given
    // (2, 4, 8 ... of them).
    GifBytes& screen(const std::vector<uint32_t>& global, int background = 0) {
        raw({'G', 'I', 'F', '8', '9', 'a'});
        word(1).word(1);
        // The packed byte sets the table flag 0x80 and the size field; with no colours it is 0 and
        // no table follows. The last byte is the pixel aspect ratio, left at 0.
        raw({uint8_t(global.empty() ? 0 : 0x80 | tableBits(global.size())), uint8_t(background), 0});
        return table(global);
    }
    GifBytes& control(uint8_t packed, uint8_t transparent) {
        // Block size 4, the packed flags, a delay of 10 as a little-endian word, the transparent
        // index and the block terminator.
        return raw({0x21, 0xF9, 4, packed, 10, 0, transparent, 0});
    }
    GifBytes& image(int width, int height, bool interlaced, const std::vector<uint32_t>& local = {}) {
        raw({0x2C});
        // Left and top are 0, followed by width and height.
        word(0).word(0).word(width).word(height);
        // 0x40 marks interlaced rows; 0x80 and the size field add a local table, which is written
        // right after this byte.
        uint8_t packed = interlaced ? 0x40 : 0;
        if (!local.empty()) packed |= uint8_t(0x80 | tableBits(local.size()));
        raw({packed});
        return table(local);
    }
    // The code size byte, the coded indices in sub-blocks of blockSize bytes
    // and the terminator.
    GifBytes& data(int codeSize, const std::vector<int>& indices, int blockSize = 255) {
        raw({uint8_t(codeSize)});
        subBlocks(uncompressed(codeSize, indices), blockSize);
        return *this;
    }
    GifBytes& subBlocks(const std::vector<uint8_t>& payload, int blockSize) {
        // Example: a 5-byte payload with blockSize 2 gives length-prefixed blocks of 2, 2 and 1
        // bytes; an empty payload gives only the terminator.
        for (size_t at = 0; at < payload.size(); at += size_t(blockSize)) {
            const size_t n = std::min(payload.size() - at, size_t(blockSize));
            bytes.push_back(uint8_t(n));
            bytes.insert(bytes.end(), payload.begin() + long(at), payload.begin() + long(at + n));
        }
        bytes.push_back(0);
        return *this;
    }
    GifBytes& trailer() { return raw({0x3B}); }

    static std::vector<uint8_t> uncompressed(int codeSize, const std::vector<int>& indices) {
        // Codes start one bit wider than the code size; clear is 1 << codeSize and clear + 1 ends
        // the data.
        const int width = codeSize + 1;
        const int clear = 1 << codeSize;
        // After a clear the decoder's next free entry is clear + 2, and each literal after the
        // first adds one. A run of clear - 2 literals therefore ends with the next entry at 2 x
        // clear - 1, one short of where the width would grow.
        const size_t run = size_t(clear - 2);
        std::vector<uint8_t> out;
        uint32_t buffer = 0;
        int filled = 0;
        // Codes are packed least significant bit first: each goes in above the bits already
        // waiting, and whole bytes leave from the bottom.
        auto put = [&](uint32_t code) {
            buffer |= code << filled;
            filled += width;
            while (filled >= 8) {
                out.push_back(uint8_t(buffer));
                buffer >>= 8;
                filled -= 8;
            }
        };
        for (size_t i = 0; i < indices.size(); ++i) {
            // Example for codeSize 2 and indices {1, 2}: the codes 4, 1, 2, 5 at 3 bits each give
            // the bytes 0x8C and 0x0A.
            if (i % run == 0) put(uint32_t(clear));
            put(uint32_t(indices[i]));
        }
        put(uint32_t(clear + 1));
        // Leftover bits are flushed as a final byte whose upper bits are zero.
        if (filled > 0) out.push_back(uint8_t(buffer));
        return out;
    }

private:
    // Smallest field value whose table of 2 << bits entries holds count colours: 2 gives 0, 4
    // gives 1, 8 gives 2 and 16 gives 3.
    static int tableBits(size_t count) {
        int bits = 0;
        while ((size_t(2) << bits) < count) ++bits;
        return bits;
    }
};

// Stored lowest byte first, so in pixelsOf's words these read as red, green, blue and white.
const std::vector<uint32_t> FOUR = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};

std::vector<uint32_t> pixelsOf(const P<IImage>& image) {
    auto* rgba = tryCast<IRGBAImage>(image.get());
    std::vector<uint32_t> pixels;
    // A non-RGBA result yields an empty list, which then fails the comparison with the expected
    // pixels.
    if (!rgba) return pixels;
    const std::vector<uint8_t> bytes = peru::gui::test::bytesOf(*rgba);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        pixels.push_back(uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 |
                         uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 3]) << 24);
    return pixels;
}

P<IImage> load(const std::vector<uint8_t>& bytes, const char* uri = "file:///pictures/picture.gif") {
    P<CGIFImageLoader> loader = createObject<CGIFImageLoader>(__FILE__, __LINE__);
    P<CMemoryIOStream> stream = memoryStream(bytes, uri);
    return loader->loadImage(stream.get(), nullptr, true);
}

// Table colours have no alpha; opaque loaded pixels carry 0xFF in the top byte.
uint32_t opaque(uint32_t colour) { return colour | 0xFF000000u; }

TEST(GIFImageLoaderTest, ClaimsGifOnly) {
    P<CGIFImageLoader> loader = createObject<CGIFImageLoader>(__FILE__, __LINE__);
    P<IEnum> extensions = loader->getSupportedExtensions();
    // Only the lower-case .gif is listed.
    EXPECT_EQ(std::vector<std::string>{".gif"}, peru::gui::test::textsOf(extensions.get()));
}

// A file compressed by an ordinary encoder (codes grow to 4 bits and refer
// back to earlier strings): 10 x 10 pixels of four colours.
TEST(GIFImageLoaderTest, DecodesCompressedDataPixelExactly) {
    const std::vector<uint8_t> file = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x0A, 0x00, 0x0A, 0x00, 0x91, 0x00, 0x00, 0xFF,
        0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x0A, 0x00,
        0x00, 0x02, 0x16, 0x8C, 0x2D, 0x99, 0x87, 0x2A, 0x1C, 0xDC, 0x33, 0xA0, 0x02, 0x75,
        0xEC, 0x95, 0xFA, 0xA8, 0xDE, 0x60, 0x8C, 0x04, 0x91, 0x4C, 0x01, 0x00, 0x3B};
    const char* rows[10] = {"1111122222", "1111122222", "1111122222", "1110000222",
                            "1110000222", "2220000111", "2220000111", "2222211111",
                            "2222211111", "2222211111"};
    // Digit d in a row picks colours[d]; the words are in pixelsOf's byte order.
    const uint32_t colours[4] = {0xFFFFFFFF, 0xFF0000FF, 0xFFFF0000, 0xFF000000};
    std::vector<uint32_t> expected;
    for (const char* row : rows)
        for (int x = 0; x < 10; ++x) expected.push_back(colours[row[x] - '0']);
    P<IImage> image = load(file);
    EXPECT_EQ(CSize(10, 10), image->getSize());
    EXPECT_EQ(expected, pixelsOf(image));
    EXPECT_FALSE(image->isOpaque());
}

TEST(GIFImageLoaderTest, CodesSpanningSubBlocksDecodeAlike) {
    const std::vector<int> indices = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};
    // Block sizes 1 to 3 split the 3-bit codes across sub-block boundaries at different bit
    // offsets; 255 keeps the whole payload in one block.
    for (int blockSize : {1, 2, 3, 255}) {
        SCOPED_TRACE(blockSize);
        GifBytes gif;
        gif.screen(FOUR).image(4, 3, false).data(2, indices, blockSize).trailer();
        std::vector<uint32_t> expected;
        for (int i : indices) expected.push_back(opaque(FOUR[size_t(i)]));
        EXPECT_EQ(expected, pixelsOf(load(gif.bytes)));
    }
}

// Row r of the picture gets colour r; the rows are written in the order of
// the four interlace passes.
TEST(GIFImageLoaderTest, InterlacedRowsAreEachFilledOnce) {
    std::vector<uint32_t> colours;
    // Sixteen distinct colours, so a code size of 4 covers every row index that the heights below
    // use.
    for (uint32_t i = 0; i < 16; ++i) colours.push_back(0x010203 * (i + 1));
    for (int height : {1, 2, 5, 9}) {
        SCOPED_TRACE(height);
        std::vector<int> indices;
        // Each pass is a first row and a step; for height 5 the rows are written in the order 0,
        // 4, 2, 1, 3.
        const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
        for (const auto& pass : passes)
            for (int row = pass[0]; row < height; row += pass[1])
                for (int x = 0; x < 3; ++x) indices.push_back(row);
        GifBytes gif;
        gif.screen(colours).image(3, height, true).data(4, indices).trailer();
        std::vector<uint32_t> expected;
        // The expectation is in picture order, so a row that is filled twice or skipped shows up
        // as a wrong colour.
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < 3; ++x) expected.push_back(opaque(colours[size_t(row)]));
        EXPECT_EQ(expected, pixelsOf(load(gif.bytes)));
    }
}

// One transparency scenario: whether a graphic control block comes before the picture, its packed
// byte and index, whether a local table is used, the screen's background index, and which pixel
// index should come out transparent.
struct TransparencyCase {
    const char* name;
    bool control;
    uint8_t controlPacked;
    uint8_t transparentIndex;
    bool localTable;
    int background;
    int transparentExpected;  // -1: none
};

class GIFTransparencyTest : public ::testing::TestWithParam<TransparencyCase> {};

TEST_P(GIFTransparencyTest, PicksTheTransparentIndex) {
    const TransparencyCase& c = GetParam();
    const std::vector<uint32_t> local = {0x111111, 0x222222, 0x333333, 0x444444};
    // The expected colours come from whichever table the picture uses.
    const std::vector<uint32_t>& used = c.localTable ? local : FOUR;
    GifBytes gif;
    gif.screen(FOUR, c.background);
    // Disposal method 2 (bits 2 to 4) and the user-input bit change nothing
    // for the first picture.
    if (c.control) gif.control(c.controlPacked, c.transparentIndex);
    gif.image(4, 1, false, c.localTable ? local : std::vector<uint32_t>{})
        .data(2, {0, 1, 2, 3})
        .trailer();
    std::vector<uint32_t> expected;
    for (int i = 0; i < 4; ++i)
        expected.push_back(i == c.transparentExpected ? 0u : opaque(used[size_t(i)]));
    EXPECT_EQ(expected, pixelsOf(load(gif.bytes)));
}

// Bit 0x01 of the packed byte turns the control block's index on; 0x08 alone gives no
// transparency, even with a local table. With no control block, the background index is expected
// to be transparent only when a local table is used and the index lies inside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GIFTransparencyTest,
    ::testing::Values(
        TransparencyCase{"controlIndex3", true, 0x01, 3, false, 1, 3},
        TransparencyCase{"controlWithDisposal", true, 0x09, 1, false, 0, 1},
        TransparencyCase{"controlFlagClear", true, 0x08, 2, true, 1, -1},
        TransparencyCase{"controlWinsOverLocalTable", true, 0x01, 0, true, 2, 0},
        TransparencyCase{"noControlLocalTableBackground", false, 0, 0, true, 2, 2},
        TransparencyCase{"noControlGlobalTableOnly", false, 0, 0, false, 2, -1},
        TransparencyCase{"backgroundOutsideTable", false, 0, 0, true, 200, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GIFImageLoaderTest, LocalTableReplacesGlobalAndPrecedesTheCodeSize) {
    const std::vector<uint32_t> local = {0xAABBCC, 0x010203, 0x0A0B0C, 0x102030,
                                         0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0};
    GifBytes gif;
    // Eight local colours need code size 3; the control block with packed 0 leaves index 0 opaque,
    // and the colours come from the local table although a global one exists.
    gif.screen(FOUR).control(0, 0).image(3, 2, false, local).data(3, {7, 6, 5, 0, 1, 2}).trailer();
    EXPECT_EQ((std::vector<uint32_t>{opaque(0xD0E0F0), opaque(0xA0B0C0), opaque(0x708090),
                                     opaque(0xAABBCC), opaque(0x010203), opaque(0x0A0B0C)}),
              pixelsOf(load(gif.bytes)));
}

// Extensions before the picture are stepped over by their sub-block sizes,
// whatever they hold.
TEST(GIFImageLoaderTest, SkipsExtensionsBeforeThePicture) {
    GifBytes gif;
    gif.screen(FOUR);
    // An endless-loop application extension ("NETSCAPE2.0", loop count 0).
    gif.raw({0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    // A comment extension of two sub-blocks, of 5 and 2 bytes.
    gif.raw({0x21, 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 2, '!', '!', 0});
    // A graphic control block longer than its four fields.
    gif.raw({0x21, 0xF9, 6, 0x01, 0, 0, 1, 0x2C, 0x2C, 0});
    gif.image(2, 1, false).data(2, {1, 2}).trailer();
    // A second frame after the first is never read.
    gif.control(0x01, 2).image(2, 1, false).data(2, {2, 2}).trailer();
    // The first pixel is transparent because the six-byte control block still sets index 1; its
    // two trailing 0x2C bytes are stepped over by size rather than read as a picture.
    EXPECT_EQ((std::vector<uint32_t>{0u, opaque(FOUR[2])}), pixelsOf(load(gif.bytes)));
}

// Data that ends before the picture is full leaves the rest transparent.
TEST(GIFImageLoaderTest, ShortDataLeavesTheRestTransparent) {
    GifBytes gif;
    // Two indices for a 3 x 2 picture; the data terminator and the trailer follow them.
    gif.screen(FOUR).image(3, 2, false).data(2, {1, 2}).trailer();
    EXPECT_EQ((std::vector<uint32_t>{opaque(FOUR[1]), opaque(FOUR[2]), 0u, 0u, 0u, 0u}),
              pixelsOf(load(gif.bytes)));
}

// Corrupted expects the message with the path from the stream's URI, CorruptedWithoutURI expects
// the message with no path, and EndOfStream expects a CEndOfStreamError.
enum class Outcome { Corrupted, CorruptedWithoutURI, EndOfStream };

struct BadFileCase {
    const char* name;
    std::vector<uint8_t> bytes;
    Outcome outcome;
};

// A 2 x 2 picture in the four global colours; its data is a single 3-byte sub-block (seven 3-bit
// codes, 21 bits), then the terminator and the trailer.
std::vector<uint8_t> goodFile() {
    GifBytes gif;
    gif.screen(FOUR).image(2, 2, false).data(2, {0, 1, 2, 3}).trailer();
    return gif.bytes;
}

std::vector<uint8_t> withoutLast(std::vector<uint8_t> bytes, size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

std::vector<BadFileCase> badFiles() {
    std::vector<BadFileCase> cases;
    {
        std::vector<uint8_t> bytes = goodFile();
        bytes[0] = 'J';
        cases.push_back({"noSignature", bytes, Outcome::Corrupted});
    }
    // A trailer where a picture should be.
    cases.push_back({"trailerBeforePicture", GifBytes().screen(FOUR).trailer().bytes, Outcome::Corrupted});
    // 0x99 starts neither an extension, a picture nor the trailer.
    cases.push_back({"unknownBlock", GifBytes().screen(FOUR).raw({0x99}).bytes, Outcome::Corrupted});
    // No global table and no local one, so the indices have no colours.
    cases.push_back({"noColourTable",
                     GifBytes().screen({}).image(2, 1, false).data(2, {0, 1}).trailer().bytes,
                     Outcome::Corrupted});
    cases.push_back({"codeSizeZero", GifBytes().screen(FOUR).image(1, 1, false).raw({0, 1, 0, 0}).bytes,
                     Outcome::Corrupted});
    cases.push_back({"codeSizeTwelve",
                     GifBytes().screen(FOUR).image(1, 1, false).raw({12, 1, 0, 0}).bytes,
                     Outcome::Corrupted});
    // 65535 x 65535 pixels would take 16 GiB: refused before anything is made.
    cases.push_back({"hugeDeclaredSize",
                     GifBytes().screen(FOUR).raw({0x2C}).word(0).word(0).word(65535).word(65535)
                         .raw({0}).data(2, {0}).trailer().bytes,
                     Outcome::Corrupted});
    // Code 7 at width 3 right after a clear: no such entry yet.
    cases.push_back({"codeBeyondTable",
                     GifBytes().screen(FOUR).image(2, 1, false).raw({2, 1, 0x3C, 0}).bytes,
                     Outcome::CorruptedWithoutURI});
    cases.push_back({"endsInHeader", {'G', 'I', 'F', '8', '9'}, Outcome::EndOfStream});
    // Removing four bytes cuts into the last entry of the 12-byte colour table.
    cases.push_back({"endsInColourTable", withoutLast(GifBytes().screen(FOUR).bytes, 4),
                     Outcome::EndOfStream});
    // Removing three bytes from goodFile drops the trailer, the data terminator and the last byte
    // of its only sub-block.
    cases.push_back({"endsInsideSubBlock", withoutLast(goodFile(), 3), Outcome::EndOfStream});
    // The comment sub-block declares 200 bytes but only one follows.
    cases.push_back({"endsInExtension",
                     GifBytes().screen(FOUR).raw({0x21, 0xFE, 200, 'x'}).bytes, Outcome::EndOfStream});
    return cases;
}

class GIFBadFileTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(GIFBadFileTest, RaisesTheFormatsError) {
    const BadFileCase& c = GetParam();
    switch (c.outcome) {
    case Outcome::Corrupted:
        // If load returns, ADD_FAILURE records it; an exception of another type escapes the catch
        // and gtest reports the test as failed.
        try {
            load(c.bytes, "file:///pictures/bad.gif");
            ADD_FAILURE() << "no error";
        } catch (const CFileCorruptedError& error) {
            // The message carries the path part of the URI, not the whole file: URI.
            EXPECT_EQ("The file '/pictures/bad.gif' is corrupted.", utf8Of(error.getMessage()));
        }
        break;
    case Outcome::CorruptedWithoutURI:
        try {
            load(c.bytes, "file:///pictures/bad.gif");
            ADD_FAILURE() << "no error";
        } catch (const CFileCorruptedError& error) {
            // Here the expected message has no path, although the stream has a URI.
            EXPECT_EQ("The file is corrupted.", utf8Of(error.getMessage()));
        }
        break;
    case Outcome::EndOfStream:
        EXPECT_THROW(load(c.bytes, "file:///pictures/bad.gif"), CEndOfStreamError);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GIFBadFileTest, ::testing::ValuesIn(badFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GIFImageLoaderTest, StreamOfAnotherExtensionIsRefusedUnread) {
    P<CGIFImageLoader> loader = createObject<CGIFImageLoader>(__FILE__, __LINE__);
    // An upper-case .GIF, no extension and a null URI are all refused like .png, so the stream
    // check matches .gif exactly and needs a URI.
    for (const char* uri : {"file:///pictures/picture.png", "file:///pictures/picture.GIF",
                            "file:///pictures/picture", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(uri ? uri : "no URI");
        P<CMemoryIOStream> stream = memoryStream(goodFile(), uri);
        EXPECT_FALSE(loader->tryLoadImage(stream.get(), nullptr, true));
        // Position 0 shows the refusal happened without reading the stream.
        EXPECT_EQ(0, stream->getPosition());
        EXPECT_THROW(loader->loadImage(stream.get(), nullptr, true), CFileFormatNotSupportedError);
    }
}

TEST(GIFImageLoaderTest, UriFormsGateOnTheExtensionOrTheOption) {
    peru::test::TempFolder folder;
    const std::string named = folder.file("picture.gif");
    const std::string unnamed = folder.file("picture.bin");
    const std::vector<uint8_t> bytes = goodFile();
    peru::test::writeFile(named, std::string(bytes.begin(), bytes.end()));
    peru::test::writeFile(unnamed, std::string(bytes.begin(), bytes.end()));
    P<CGIFImageLoader> loader = createObject<CGIFImageLoader>(__FILE__, __LINE__);
    P<IURI> gifURI = peru::test::fileURI(named);
    P<IURI> binURI = peru::test::fileURI(unnamed);

    P<IImage> image = loader->tryLoadImage(gifURI.get(), nullptr, true);
    ASSERT_TRUE(image);
    // The size comes from the picture descriptor, not from the 1 x 1 logical screen that goodFile
    // writes.
    EXPECT_EQ(CSize(2, 2), image->getSize());
    EXPECT_TRUE(loader->loadImage(gifURI.get(), nullptr, true));

    // The same content under .bin is refused by both forms.
    EXPECT_FALSE(loader->tryLoadImage(binURI.get(), nullptr, true));
    EXPECT_THROW(loader->loadImage(binURI.get(), nullptr, true), CFileFormatNotSupportedError);

    // The option opens the file, but the stream it gives still carries ".bin".
    P<CValueList> options = createObject<CValueList>(__FILE__, __LINE__, true);
    options->setBool(String(CGIFImageLoader::IGNORE_EXTENSION_OPTION), true);
    EXPECT_THROW(loader->tryLoadImage(binURI.get(), options.get(), true), CFileFormatNotSupportedError);
    EXPECT_THROW(loader->loadImage(binURI.get(), options.get(), true), CFileFormatNotSupportedError);

    P<IURI> missing = peru::test::fileURI(folder.file("missing.gif"));
    // A missing .gif file passes the extension check and then fails to open; the test checks only
    // that something is thrown.
    EXPECT_ANY_THROW(loader->tryLoadImage(missing.get(), nullptr, true));
}

TEST(GIFImageLoaderTest, ImageManagerPicksItByExtension) {
    P<CImageManager> manager = createObject<CImageManager>(__FILE__, __LINE__);
    P<CGIFImageLoader> loader = createObject<CGIFImageLoader>(__FILE__, __LINE__);
    manager->registerLoader(loader.get());
    P<CMemoryIOStream> stream = memoryStream(goodFile(), "file:///pictures/PICTURE.GIF");
    // The manager lower-cases for its index; the loader's own gate does not.
    EXPECT_FALSE(manager->tryLoadImage(stream.get(), nullptr, true));
    P<CMemoryIOStream> named = memoryStream(goodFile(), "file:///pictures/picture.gif");
    // The lower-case name loads through the manager with the four colours in index order.
    P<IImage> image = manager->loadImage(named.get(), nullptr, true);
    EXPECT_EQ((std::vector<uint32_t>{opaque(FOUR[0]), opaque(FOUR[1]), opaque(FOUR[2]),
                                     opaque(FOUR[3])}),
              pixelsOf(image));
}

}  // namespace
}  // namespace peru::gui::format::gif
