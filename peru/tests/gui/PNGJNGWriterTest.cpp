// The PNG and JNG writers: files read back by independent readers (libpng,
// pngcheck) and by the MNG loader, pixel for pixel; the writer's formats;
// files replaced only when the encoding succeeded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "imageFormatTestSupport.h"
#include "mngTestSupport.h"
#include "peru/CStreamClosedError.h"
#include "peru/gui/format/mng/CJNGSaver.h"
#include "peru/gui/format/mng/CMNGError.h"
#include "peru/gui/format/mng/CMNGLoader.h"
#include "peru/gui/format/mng/CMNGWriter.h"
#include "peru/gui/format/mng/CPNGSaver.h"
#include "pixelTestSupport.h"
#include "tempFolderTestSupport.h"

namespace peru::gui::test {
namespace {

using format::mng::CJNGSaver;
using format::mng::CMNGError;
using format::mng::CMNGLoader;
using format::mng::CMNGWriter;
using format::mng::CPNGSaver;

// The IHDR data of an 8-bit RGBA PNG with no interlacing, 13 bytes in all: width and height as
// four bytes each, then bit depth 8, colour type 6 (truecolour with alpha) and compression, filter
// and interlace methods all 0.
Bytes ihdrOf(uint32_t width, uint32_t height) {
    Bytes data = be32s({width, height});
    data.insert(data.end(), {8, 6, 0, 0, 0});
    return data;
}

// The JHDR data, 16 bytes: width and height as four bytes each, then colour type 14, sample depth
// 8, compression 8, interlace 0, and for the alpha channel depth 8, compression 8, filter 0 and
// interlace 0.
Bytes jhdrOf(uint32_t width, uint32_t height) {
    Bytes data = be32s({width, height});
    data.insert(data.end(), {14, 8, 8, 0, 8, 8, 0, 0});
    return data;
}

// Each call builds a new writer, so no state carries over from one save to the next within a test.
P<CMNGWriter> writer() { return createObject<CMNGWriter>(__FILE__, __LINE__); }

// A pattern with every channel varying, alpha included.
Bytes pattern(int width, int height, bool opaque) {
    // Four bytes per pixel, rows top to bottom, with each sum wrapping at 256. For x = 1, y = 2
    // and not opaque this gives 43, 127, 75 and alpha 255 - 65 = 190. Alpha reaches 0 where x * 31
    // + y * 17 is 255 modulo 256, for instance at x = 0, y = 15.
    Bytes pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {uint8_t(x * 40 + 3), uint8_t(y * 60 + 7), uint8_t((x + y) * 25),
                                         uint8_t(opaque ? 255 : 255 - (x * 31 + y * 17) % 256)});
    return pixels;
}

// The whole written stream is returned, signature included, so callers can check the exact chunk
// layout.
Bytes encode(int32_t format, IImage* image) {
    P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    writer()->saveImage(image, stream.get(), format, nullptr, true);
    return blockBytes(stream->getMemoryBlock().get());
}

// Chunk types are kept in file order, so a comparison also checks their sequence and that no extra
// chunks are present.
std::vector<std::string> typesOf(const Bytes& file) {
    std::vector<std::string> types;
    for (const ChunkInfo& info : chunksOf(file)) types.push_back(info.type);
    return types;
}

// Decodes through the MNG loader, the same path an application uses, and flattens the result to
// RGBA bytes for comparison.
Bytes readBack(const Bytes& file) {
    P<IImage> image = createObject<CMNGLoader>(__FILE__, __LINE__)->loadImage(memoryStream(file).get(), nullptr, true);
    return bytesOf(*tryCast<IRGBAImage>(image.get()));
}

// pngcheck's report on the file; empty when it finds no error.
std::string pngcheckErrors(const std::string& path) {
    // Single quotes keep a path with spaces as one argument. 2>&1 sends stderr into the pipe, and
    // -q makes pngcheck print only problems.
    const std::string command = "pngcheck -q '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "pngcheck could not be started";
    std::string report;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) report += buffer;
    // pclose returns a wait status. Only a normal exit with status 0 counts as passing. A failure
    // with no output still gets a non-empty text, so the result is empty exactly when the check
    // passed.
    const int status = pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    return report.empty() ? "pngcheck failed" : report;
}

// Only this fixed path is checked. A pngcheck installed elsewhere still makes the test skip.
bool hasPngcheck() { return access("/usr/bin/pngcheck", X_OK) == 0; }

// A 2x1 RGBA row is 8 bytes. With the leading filter-type byte the decompressed IDAT must be
// exactly 9 bytes, and 0 in that first byte means the row is stored unfiltered.
void twoByOneImageHoldsNineRawBytesStartingWithFilterNone() {
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    P<CRGBAImage> image = imageOf(rgba32(), 2, 1, pixels);
    P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    createObject<CPNGSaver>(__FILE__, __LINE__)->save(image.get(), stream.get());
    const Bytes file = blockBytes(stream->getMemoryBlock().get());
    // The first 8 bytes must be the fixed PNG signature before any chunk parsing.
    ASSERT_EQ(Bytes(file.begin(), file.begin() + 8), PNG_SIGNATURE);
    const std::vector<ChunkInfo> chunks = chunksOf(file);
    // Exactly one IDAT and no ancillary chunks; indexing chunks[0] and chunks[1] below relies on
    // this assertion.
    ASSERT_EQ(typesOf(file), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(chunks[0].data, ihdrOf(2, 1));
    // The 9 passed here is the number of bytes expected from inflating the chunk data.
    const Bytes raw = inflated(chunks[1].data, 9);
    EXPECT_EQ(raw, (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// name becomes the suffix of the generated test name. opaque picks the pattern with alpha 255
// everywhere.
struct RoundTripCase {
    const char* name;
    int width;
    int height;
    bool opaque;
};

class PNGRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PNGRoundTripTest, IndependentReadersAndTheLoaderSeeEveryPixel) {
    const RoundTripCase& param = GetParam();
    const Bytes pixels = pattern(param.width, param.height, param.opaque);
    P<CRGBAImage> image = imageOf(rgba32(), param.width, param.height, pixels);

    peru::test::TempFolder folder;
    const std::string path = folder.file("picture.png");
    // The image is saved through a file URI, so the writer's own file creation and replacement
    // path is used.
    writer()->saveImage(image.get(), peru::test::fileURI(path).get(), CMNGWriter::FORMAT_PNG, nullptr, true);
    // Only the target file may remain; any leftover helper file from the save would make the list
    // longer.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"picture.png"});
    const std::string text = peru::test::readFile(path);
    const Bytes file(text.begin(), text.end());

    uint32_t width = 0, height = 0;
    Bytes decoded;
    // libpng decodes independently of the project's loader, so a matching result is not a case of
    // the writer and loader agreeing on the same mistake.
    ASSERT_TRUE(readWithLibpng(file, width, height, decoded));
    EXPECT_EQ(width, uint32_t(param.width));
    EXPECT_EQ(height, uint32_t(param.height));
    EXPECT_EQ(decoded, pixels);
    // The loader composes the picture over a clear canvas, where a pixel of
    // alpha 0 stays clear whatever its colour.
    Bytes composed = pixels;
    // Steps one whole pixel (4 bytes) at a time. In the "tall" case the pixel at x = 0, y = 15 has
    // alpha 0 and is expected back as four zeros.
    for (size_t i = 0; i < composed.size(); i += 4)
        if (composed[i + 3] == 0) std::fill_n(composed.begin() + ptrdiff_t(i), 4, 0);
    EXPECT_EQ(readBack(file), composed);
    // The skip comes after the other checks, so their results still count when pngcheck is absent.
    if (!hasPngcheck()) GTEST_SKIP() << "pngcheck is not installed";
    EXPECT_EQ(pngcheckErrors(path), "");
}

// Each name passes unchanged into the test name. The "tall" case is the one that includes a pixel
// with alpha 0.
INSTANTIATE_TEST_SUITE_P(Images, PNGRoundTripTest,
                         ::testing::Values(RoundTripCase{"onePixel", 1, 1, true},
                                           RoundTripCase{"wide", 17, 3, false},
                                           RoundTripCase{"tall", 2, 40, false},
                                           RoundTripCase{"square", 6, 6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A solid 8x8 image fills exactly one JPEG block, so every decoded channel should stay within 3 of
// the original.
void opaqueImageStillCarriesAnAlphaJpegBeforeTheColour() {
    const Bytes pixels = solid(8 * 8, {200, 100, 50, 255});
    P<CRGBAImage> image = imageOf(rgba32(), 8, 8, pixels);
    const Bytes file = encode(CMNGWriter::FORMAT_JNG, image.get());
    // A JNG file starts with 0x8B followed by "JNG". Only these four bytes are compared here.
    ASSERT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x8B, 'J', 'N', 'G'}));
    const std::vector<ChunkInfo> chunks = chunksOf(file);
    // JDAA (the alpha JPEG) must come before JDAT (the colour JPEG), and it is present even though
    // every alpha value is 255.
    ASSERT_EQ(typesOf(file), (std::vector<std::string>{"JHDR", "JDAA", "JDAT", "IEND"}));
    // Width, height, colour with alpha, 8-bit JPEG, sequential, JPEG alpha.
    EXPECT_EQ(chunks[0].data, jhdrOf(8, 8));
    // Both streams are JPEG files.
    for (size_t i : {size_t(1), size_t(2)})
        EXPECT_EQ(Bytes(chunks[i].data.begin(), chunks[i].data.begin() + 2), (Bytes{0xFF, 0xD8}));
    // Decoding goes through the loader, so both JPEG streams have to be readable for this to pass.
    const Bytes decoded = readBack(file);
    ASSERT_EQ(decoded.size(), pixels.size());
    for (size_t i = 0; i < decoded.size(); ++i) EXPECT_NEAR(decoded[i], pixels[i], 3) << i;
}

// The left half is opaque red and the right half is blue with alpha 64, so both the colour stream
// and the alpha stream carry two distinct values.
TEST(JNGWriterTest, AlphaAndColourComeBackWithinJpegLoss) {
    Bytes pixels;
    // Each half fills whole JPEG blocks, so chroma subsampling mixes nothing.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const Bytes colour = x < 16 ? Bytes{250, 20, 20, 255} : Bytes{20, 20, 250, 64};
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
    P<CRGBAImage> image = imageOf(rgba32(), 32, 16, pixels);
    peru::test::TempFolder folder;
    const std::string path = folder.file("picture.jng");
    writer()->saveImage(image.get(), peru::test::fileURI(path).get(), CMNGWriter::FORMAT_JNG, nullptr, true);
    const std::string text = peru::test::readFile(path);
    // The file is read from disk and decoded with the loader, which makes this a full round trip
    // through a file URI.
    const Bytes decoded = readBack(Bytes(text.begin(), text.end()));
    ASSERT_EQ(decoded.size(), pixels.size());
    // Chroma upsampling blends colour across the edge between the halves.
    for (size_t i = 0; i < decoded.size(); ++i) {
        // i / 4 is the pixel index and % 32 the column. For example, i = 132 is pixel 33, which is
        // column 1 of row 1.
        const size_t x = (i / 4) % 32;
        // Alpha bytes are checked everywhere. Colour bytes are skipped in columns 13 to 18, three
        // on each side of the boundary at column 16, and elsewhere may differ by up to 12.
        if (i % 4 == 3 || x < 13 || x > 18) {
            EXPECT_NEAR(decoded[i], pixels[i], 12) << i;
        }
    }
}

// A 0x0 image makes each saver throw: the JNG saver throws CMNGError and the PNG saver throws
// CError.
TEST(JNGWriterTest, AnEmptyImageEndsInTheFormatsError) {
    P<CRGBAImage> image = imageOf(rgba32(), 0, 0, {});
    P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    EXPECT_THROW(createObject<CJNGSaver>(__FILE__, __LINE__)->save(image.get(), stream.get()), CMNGError);
    EXPECT_THROW(createObject<CPNGSaver>(__FILE__, __LINE__)->save(image.get(), stream.get()), CError);
}

// format is the raw number given to canSave. saved is the expected answer.
struct FormatCase {
    int32_t format;
    bool saved;
};

class MNGWriterFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MNGWriterFormatTest, CanSaveOnlyPngAndJng) {
    // The trailing nullptr and true arguments are the same as in every other writer call in this
    // file.
    EXPECT_EQ(writer()->canSave(GetParam().format, nullptr, true), GetParam().saved);
}

// Of the numbers 0 to 4, only 2 and 3 may be reported as savable.
INSTANTIATE_TEST_SUITE_P(Formats, MNGWriterFormatTest,
                         ::testing::Values(FormatCase{0, false}, FormatCase{1, false}, FormatCase{2, true},
                                           FormatCase{3, true}, FormatCase{4, false}));

// For format 1, the try form answers true and the stream must still be empty, so "true" here does
// not mean bytes were written.
void unknownFormatWritesNothingAndAnswersTrue() {
    P<CRGBAImage> image = imageOf(rgba32(), 1, 1, {1, 2, 3, 4});
    P<CMemoryIOStream> stream = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    EXPECT_TRUE(writer()->trySaveImage(image.get(), stream.get(), 1, nullptr, true));
    EXPECT_EQ(stream->getSize(), 0);
}

void aUriWithoutStreamGivesFalse() {
    P<CRGBAImage> image = imageOf(rgba32(), 1, 1, {1, 2, 3, 4});
    // The scheme has no stream behind it, so opening the target fails before any encoding.
    P<IURI> nowhere = uriOf("nosuchscheme://host/picture.png");
    // The try form turns the failure into false; saveImage throws a CException for the same input.
    EXPECT_FALSE(writer()->trySaveImage(image.get(), nowhere.get(), CMNGWriter::FORMAT_PNG, nullptr, true));
    EXPECT_THROW(writer()->saveImage(image.get(), nowhere.get(), CMNGWriter::FORMAT_PNG, nullptr, true),
                 CException);
}

// The target already holds text, so the test can tell whether a failed save touched it.
TEST(MNGWriterTest, AFailedEncodingLeavesTheExistingFileAlone) {
    peru::test::TempFolder folder;
    const std::string path = folder.file("picture.png");
    peru::test::writeFile(path, "old content");
    // Zero width with a height of 3 is an image that neither format can encode.
    P<CRGBAImage> empty = imageOf(rgba32(), 0, 3, {});
    EXPECT_THROW(writer()->saveImage(empty.get(), peru::test::fileURI(path).get(), CMNGWriter::FORMAT_PNG,
                                     nullptr, true),
                 CError);
    // The JNG attempt on the same file must fail without replacing it either.
    EXPECT_FALSE(writer()->trySaveImage(empty.get(), peru::test::fileURI(path).get(), CMNGWriter::FORMAT_JNG,
                                        nullptr, true));
    // A format the writer does not know writes nothing and replaces nothing.
    P<CRGBAImage> image = imageOf(rgba32(), 1, 1, {1, 2, 3, 4});
    // Format 1 answers true through both forms, yet the content and the folder listing stay
    // unchanged.
    EXPECT_TRUE(writer()->trySaveImage(image.get(), peru::test::fileURI(path).get(), 1, nullptr, true));
    writer()->saveImage(image.get(), peru::test::fileURI(path).get(), 1, nullptr, true);
    EXPECT_EQ(peru::test::readFile(path), "old content");
    // A single name means no partial or temporary file was left beside the target.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"picture.png"});
}

// An output stream whose every write fails as a closed stream does.
class CClosedOutStream : public CObject, public virtual IOutStream {
public:
    int64_t getPosition() override { return 0; }
    int64_t getSize() override { return 0; }
    bool isClosed() override { return true; }
    void close() override {}
    P<IURI> getURI() override { return nullptr; }
    void write(const void*, int32_t) override { throw CStreamClosedError(); }
    int32_t writeSome(const void*, int32_t) override { throw CStreamClosedError(); }
    void flush() override {}
};

// The 2x2 image is valid, so the only failure comes from the stream itself.
TEST(MNGWriterTest, TheStreamsOwnErrorPassesOnAndTheTryFormAnswersFalse) {
    P<CRGBAImage> image = imageOf(rgba32(), 2, 2, pattern(2, 2, false));
    P<CClosedOutStream> closed = createObject<CClosedOutStream>(__FILE__, __LINE__);
    // Each saver must pass the stream's exception type through unchanged instead of wrapping it.
    EXPECT_THROW(createObject<CPNGSaver>(__FILE__, __LINE__)->save(image.get(), closed.get()), CStreamClosedError);
    EXPECT_THROW(createObject<CJNGSaver>(__FILE__, __LINE__)->save(image.get(), closed.get()), CStreamClosedError);
    // Whatever the exception, the try form reports it only as false.
    for (int32_t format : {CMNGWriter::FORMAT_PNG, CMNGWriter::FORMAT_JNG})
        EXPECT_FALSE(writer()->trySaveImage(image.get(), closed.get(), format, nullptr, true));
}

// The edge cases of the writers, one row each.
struct EdgeCase {
    const char* name;
    void (*check)();
};

class MNGWriterEdgeCaseTest : public ::testing::TestWithParam<EdgeCase> {};

// Runs the function from the table row; its assertions report under that row's name.
TEST_P(MNGWriterEdgeCaseTest, Holds) { GetParam().check(); }

INSTANTIATE_TEST_SUITE_P(
    Cases, MNGWriterEdgeCaseTest,
    ::testing::Values(
        EdgeCase{"TwoByOneImageHoldsNineRawBytesStartingWithFilterNone",
                 twoByOneImageHoldsNineRawBytesStartingWithFilterNone},
        EdgeCase{"OpaqueImageStillCarriesAnAlphaJpegBeforeTheColour",
                 opaqueImageStillCarriesAnAlphaJpegBeforeTheColour},
        EdgeCase{"UnknownFormatWritesNothingAndAnswersTrue",
                 unknownFormatWritesNothingAndAnswersTrue},
        EdgeCase{"AUriWithoutStreamGivesFalse",
                 aUriWithoutStreamGivesFalse}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace peru::gui::test
