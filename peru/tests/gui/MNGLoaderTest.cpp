// The MNG loader: PNG, JNG and MNG files as images and as animations played
// on the virtual clock, and damaged or hostile files ending in the format's
// error or a null, never in a crash or a huge allocation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imageFormatTestSupport.h"
#include "mngTestSupport.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/gui/CAnimationManager.h"
#include "peru/gui/CImageManager.h"
#include "peru/gui/format/mng/CMNGAnimation.h"
#include "peru/gui/format/mng/CMNGError.h"
#include "peru/gui/format/mng/CMNGLoader.h"
#include "pixelTestSupport.h"
#include "tempFolderTestSupport.h"

namespace peru::gui::test {
namespace {

using format::mng::CMNGAnimation;
using format::mng::CMNGError;
using format::mng::CMNGLoader;

const Bytes RED = {255, 0, 0, 255};
const Bytes BLUE = {0, 0, 255, 255};
// Fully transparent black, which a pixel reads as until some layer covers it.
const Bytes CLEAR = {0, 0, 0, 0};

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Each call creates a new loader, so nothing carries over from one load to the next.
P<CMNGLoader> loader() { return createObject<CMNGLoader>(__FILE__, __LINE__); }

// An image that is not RGBA gives an empty vector, so a comparison with expected bytes fails
// instead of reading pixels.
Bytes pixelsOf(IImage* image) {
    auto* rgba = tryCast<IRGBAImage>(image);
    return rgba ? bytesOf(*rgba) : Bytes();
}

// DEFI placing object 0 at (x, 0).
Bytes defi(uint32_t x) { return chunk("DEFI", concat({{0, 0, 0, 0}, be32s({x, 0})})); }

// FRAM in the given framing mode setting the default frame delay in ticks.
Bytes fram(uint8_t mode, uint32_t delay) {
    return chunk("FRAM", concat({{mode, 0, 2, 0, 0, 0}, be32s({delay})}));
}

// The chunks of one 1 x 1 RGBA image in the given colour, used as one layer.
Bytes layer(const Bytes& colour) { return rgbaPngChunks(1, 1, colour); }

// Three frames of 1 x 1 pixel, red, blue, red, 100 ms each.
Bytes threeFrames() { return mngFile(1, 1, 10, {layer(RED), layer(BLUE), layer(RED)}); }

struct LibpngCase {
    const char* name;
    png_uint_32 format;
    int channels;
};

class MNGLoaderPngTest : public ::testing::TestWithParam<LibpngCase> {};

TEST_P(MNGLoaderPngTest, PngLoadsAsImageAndAsOneFrameAnimation) {
    const LibpngCase& param = GetParam();
    const uint32_t width = 5, height = 3;
    Bytes source;
    // Each byte is i * 37 + 11 cut to 8 bits, so neighbouring samples differ and a swapped channel
    // or row shows up. For example, i = 7 gives 270, stored as 14.
    for (uint32_t i = 0; i < width * height * uint32_t(param.channels); ++i) source.push_back(uint8_t(i * 37 + 11));
    const Bytes file = writeWithLibpng(width, height, param.format, source);
    ASSERT_FALSE(file.empty());
    uint32_t w = 0, h = 0;
    Bytes expected;
    // libpng's own reading of the file is the reference that the loader's pixels must equal.
    ASSERT_TRUE(readWithLibpng(file, w, h, expected));

    P<IImage> image = loader()->tryLoadImage(memoryStream(file).get(), nullptr, true);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getSize(), CSize(5, 3));
    EXPECT_EQ(pixelsOf(image.get()), expected);

    P<IAnimation> animation = loader()->tryLoadAnimation(memoryStream(file).get(), nullptr, true);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->getSize(), CSize(5, 3));
    // Even RGB and grey sources report not opaque.
    EXPECT_FALSE(animation->isOpaque());
    P<IAnimationState> state = animation->createState();
    EXPECT_EQ(pixelsOf(state->getImage().get()), expected);
    // A delay of -1 means no further frame is due. advance then fails and the delay stays -1.
    EXPECT_EQ(state->getDelay(), -1);
    EXPECT_FALSE(state->advance());
    EXPECT_EQ(state->getDelay(), -1);
    // The states of a one-frame file share one display.
    EXPECT_EQ(animation->createState()->getImage().get(), state->getImage().get());
}

INSTANTIATE_TEST_SUITE_P(Formats, MNGLoaderPngTest,
                         ::testing::Values(LibpngCase{"rgba", PNG_FORMAT_RGBA, 4},
                                           LibpngCase{"rgb", PNG_FORMAT_RGB, 3},
                                           LibpngCase{"grey", PNG_FORMAT_GRAY, 1},
                                           LibpngCase{"greyAlpha", PNG_FORMAT_GA, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

void framesOf100MillisecondsPlayInTurn() {
    P<IAnimation> animation = loader()->tryLoadAnimation(memoryStream(threeFrames()).get(), nullptr, true);
    ASSERT_TRUE(animation);
    P<IAnimationState> state = animation->createState();
    EXPECT_EQ(pixelsOf(state->getImage().get()), RED);
    // The first frame waits 100 ms before the next one is due.
    EXPECT_EQ(state->getDelay(), 100);
    EXPECT_TRUE(state->advance());
    EXPECT_EQ(pixelsOf(state->getImage().get()), BLUE);
    EXPECT_EQ(state->getDelay(), 100);
    // The last frame ends the display: no further frame is due.
    EXPECT_TRUE(state->advance());
    EXPECT_EQ(pixelsOf(state->getImage().get()), RED);
    EXPECT_EQ(state->getDelay(), -1);
    EXPECT_FALSE(state->advance());
    // reset goes back to the first frame and its 100 ms delay, so the animation can be played
    // again.
    state->reset();
    EXPECT_EQ(pixelsOf(state->getImage().get()), RED);
    EXPECT_EQ(state->getDelay(), 100);
}

void layersOneMillisecondApartShowAsOneFrame() {
    const Bytes file = mngFile(2, 1, 1000,
                               {fram(1, 100), defi(0), layer(RED), fram(1, 1), defi(1), layer(BLUE),
                                defi(0), layer(BLUE), fram(1, 100), defi(0), layer(RED), defi(1),
                                layer(RED)});
    P<IAnimationState> state =
        loader()->loadAnimation(memoryStream(file).get(), nullptr, true)->createState();
    // Pixel x = 1 has no layer yet, so it reads CLEAR.
    EXPECT_EQ(pixelsOf(state->getImage().get()), concat({RED, CLEAR}));
    EXPECT_EQ(state->getDelay(), 100);
    EXPECT_TRUE(state->advance());
    // The 1 ms step, in which blue also covers x = 0, never appears as its own state. The second
    // state shows (RED, BLUE) for 100 ms.
    EXPECT_EQ(pixelsOf(state->getImage().get()), concat({RED, BLUE}));
    EXPECT_EQ(state->getDelay(), 100);
    EXPECT_TRUE(state->advance());
    EXPECT_EQ(pixelsOf(state->getImage().get()), concat({RED, RED}));
    // Three states in all: the last one shows red at both pixels and nothing follows.
    EXPECT_FALSE(state->advance());
}

void twoStatesOfOneAnimationAdvanceIndependently() {
    P<IAnimation> animation = loader()->loadAnimation(memoryStream(threeFrames()).get(), nullptr, true);
    P<IAnimationState> first = animation->createState();
    P<IAnimationState> second = animation->createState();
    // Unlike a one-frame file, each state here has its own display image, so advancing one state
    // leaves the other on RED.
    EXPECT_NE(first->getImage().get(), second->getImage().get());
    EXPECT_TRUE(first->advance());
    EXPECT_EQ(pixelsOf(first->getImage().get()), BLUE);
    EXPECT_EQ(pixelsOf(second->getImage().get()), RED);
    EXPECT_TRUE(second->advance());
    EXPECT_TRUE(second->advance());
    // second runs out after two advances, while first still shows the frame it reached.
    EXPECT_FALSE(second->advance());
    EXPECT_EQ(pixelsOf(first->getImage().get()), BLUE);
    // getAnimation returns the animation the state was created from.
    EXPECT_EQ(first->getAnimation().get(), animation.get());
}

void aJpegStreamIsNotRecognised() {
    const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0xFF, 0xD9};
    P<CMNGAnimation> animation = createObject<CMNGAnimation>(__FILE__, __LINE__);
    // load reports data it does not recognise by returning false and leaves the size at 0 x 0.
    EXPECT_FALSE(animation->load(memoryStream(jpeg).get()));
    EXPECT_EQ(animation->getSize(), CSize(0, 0));
    // Image and animation forms act the same: the try forms give null and the throwing forms give
    // CFileFormatNotSupportedError.
    EXPECT_FALSE(loader()->tryLoadImage(memoryStream(jpeg).get(), nullptr, true));
    EXPECT_FALSE(loader()->tryLoadAnimation(memoryStream(jpeg).get(), nullptr, true));
    EXPECT_THROW(loader()->loadImage(memoryStream(jpeg).get(), nullptr, true), CFileFormatNotSupportedError);
    EXPECT_THROW(loader()->loadAnimation(memoryStream(jpeg).get(), nullptr, true),
                 CFileFormatNotSupportedError);
}

TEST(MNGLoaderTest, TheFileStartsWhereTheStreamStands) {
    const Bytes junk = {'J', 'U', 'N', 'K', 0, 1, 2};
    P<CMemoryIOStream> stream = memoryStream(concat({junk, rgbaPng(1, 1, BLUE)}));
    // The loader reads from the stream's current position. The seek past the junk bytes puts the
    // PNG at the read point.
    stream->seekFromBegin(int64_t(junk.size()));
    P<IImage> image = loader()->tryLoadImage(stream.get(), nullptr, true);
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelsOf(image.get()), BLUE);
}

TEST(MNGLoaderTest, TheTwoLoaderViewsClaimTheirOwnExtensions) {
    P<CMNGLoader> mng = loader();
    // Each interface view gives its own list: the image view lacks .mng, while the animation view
    // has all three.
    EXPECT_EQ(textsOf(static_cast<IImageLoader*>(mng.get())->getSupportedExtensions().get()),
              (std::vector<std::string>{".png", ".jng"}));
    EXPECT_EQ(textsOf(static_cast<IAnimationLoader*>(mng.get())->getSupportedExtensions().get()),
              (std::vector<std::string>{".mng", ".png", ".jng"}));
}

void uriFormsOpenTheFileAndGateImagesOnTheirExtension() {
    peru::test::TempFolder folder;
    const std::string mngPath = folder.file("anim.mng");
    const std::string pngPath = folder.file("still.png");
    const Bytes mngBytes = threeFrames();
    const Bytes pngBytes = rgbaPng(1, 1, BLUE);
    peru::test::writeFile(mngPath, std::string(mngBytes.begin(), mngBytes.end()));
    peru::test::writeFile(pngPath, std::string(pngBytes.begin(), pngBytes.end()));
    P<IURI> mngURI = peru::test::fileURI(mngPath);
    P<IURI> pngURI = peru::test::fileURI(pngPath);

    // tryLoadImage does not claim the .mng file, yet loadImage reads it and gives its first frame,
    // RED.
    EXPECT_FALSE(loader()->tryLoadImage(mngURI.get(), nullptr, true));
    EXPECT_EQ(pixelsOf(loader()->loadImage(mngURI.get(), nullptr, true).get()), RED);
    EXPECT_EQ(pixelsOf(loader()->tryLoadImage(pngURI.get(), nullptr, true).get()), BLUE);
    P<IAnimation> animation = loader()->tryLoadAnimation(mngURI.get(), nullptr, true);
    ASSERT_TRUE(animation);
    // Through the animation form the .mng file opens, with its first delay of 100 ms.
    EXPECT_EQ(animation->createState()->getDelay(), 100);
}

TEST(MNGLoaderTest, RegisteredOnTheManagersItServesImagesAndAnimations) {
    peru::test::TempFolder folder;
    const std::string path = folder.file("anim.mng");
    const Bytes mngBytes = threeFrames();
    peru::test::writeFile(path, std::string(mngBytes.begin(), mngBytes.end()));
    P<CMNGLoader> mng = loader();
    P<CImageManager> images = createObject<CImageManager>(__FILE__, __LINE__);
    P<CAnimationManager> animations = createObject<CAnimationManager>(__FILE__, __LINE__);
    // One loader object is registered with both managers, which reach it through their own
    // interfaces.
    images->registerLoader(mng.get());
    animations->registerLoader(mng.get());

    P<IImage> image = images->loadImage(memoryStream(rgbaPng(1, 1, BLUE), "file:///a.png").get(), nullptr, true);
    EXPECT_EQ(pixelsOf(image.get()), BLUE);
    // The animation manager finds the loader for a .mng URI by itself.
    P<IAnimation> animation = animations->tryLoadAnimation(peru::test::fileURI(path).get(), nullptr, true);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->createState()->getDelay(), 100);
}

// What a damaged or hostile file must end in.
enum class Outcome { Null, MNGError };

struct HostileCase {
    const char* name;
    Bytes file;
    Outcome outcome;
};

Bytes withCrcBroken(Bytes file, size_t chunkIndex) {
    size_t at = 8;
    // Chunks are walked from offset 8, past the signature. Each chunk takes 12 bytes of framing
    // plus the data length read big-endian at its start.
    for (size_t i = 0; i < chunkIndex; ++i) at += 12 + getBE32(&file[at]);
    // The CRC follows 4 length bytes, 4 type bytes and the data. For chunk 0, with 13 data bytes,
    // at is 8 and the CRC starts at 8 + 8 + 13 = 29, whose byte is inverted.
    file[at + 8 + getBE32(&file[at])] ^= 0xFF;
    return file;
}

Bytes loop(uint8_t level, uint32_t count) { return chunk("LOOP", concat({{level}, be32s({count})})); }

Bytes header(uint32_t width, uint32_t height) {
    return chunk("IHDR", concat({be32s({width, height}), {8, 6, 0, 0, 0}}));
}

std::vector<HostileCase> hostileCases() {
    const Bytes png = rgbaPng(4, 4, solid(16, {9, 8, 7, 255}));
    const Bytes sig = PNG_SIGNATURE;
    // A file that is too short, or whose first chunk is broken, is not recognised and gives null.
    // A readable header followed by damage ends in MNGError, apart from the endless empty loops,
    // which give null.
    return {
        {"empty", {}, Outcome::Null},
        {"signatureOnly", sig, Outcome::Null},
        {"cutInsideHeader", Bytes(png.begin(), png.begin() + 20), Outcome::Null},
        {"headerWithoutData", concat({sig, header(4, 4)}), Outcome::MNGError},
        {"cutInsidePixelData", Bytes(png.begin(), png.end() - 20), Outcome::MNGError},
        {"headerCrcBroken", withCrcBroken(png, 0), Outcome::Null},
        {"pixelDataCrcBroken", withCrcBroken(png, 1), Outcome::MNGError},
        {"hugeDeclaredSize", concat({sig, header(100000, 100000), chunk("IEND", {})}), Outcome::MNGError},
        {"zeroWidth", concat({sig, header(0, 4), chunk("IEND", {})}), Outcome::MNGError},
        {"chunkLengthPastTheEnd",
         concat({sig, header(4, 4), be32s({0xFFFFFFF0}), Bytes{'I', 'D', 'A', 'T', 1, 2, 3}}), Outcome::MNGError},
        {"hugeImageInSmallMng", mngFile(1, 1, 10, {header(60000, 60000), chunk("IEND", {})}), Outcome::MNGError},
        {"endlessNestedEmptyLoops",
         mngFile(1, 1, 10, {loop(0, 0x7FFFFFFF), loop(1, 0x7FFFFFFF), chunk("ENDL", {1}), chunk("ENDL", {0})}),
         Outcome::Null},
        {"endlessRestartWithoutFrames",
         mngFile(1, 1, 10, {chunk("TERM", concat({{3, 0}, be32s({0, 0x7FFFFFFF})}))}), Outcome::MNGError},
    };
}

class MNGLoaderHostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(MNGLoaderHostileTest, EndsInTheFormatsErrorOrNull) {
    const HostileCase& param = GetParam();
    // Any run without an exception counts as Null, including one that returns an image. Only a
    // CMNGError is told apart.
    Outcome imageOutcome = Outcome::Null;
    try {
        P<IImage> image = loader()->tryLoadImage(memoryStream(param.file).get(), nullptr, true);
        if (image) {
            // A frame that came out is whole.
            const CSize size = image->getSize();
            // 4 bytes per pixel, so a 4 x 4 frame must give 64 bytes.
            EXPECT_EQ(pixelsOf(image.get()).size(), size_t(size.width) * size_t(size.height) * 4);
        }
    } catch (const CMNGError& error) {
        imageOutcome = Outcome::MNGError;
        EXPECT_EQ(utf8Of(error.getTitle()), "MNG Error");
    }
    EXPECT_EQ(imageOutcome, param.outcome);

    // Played as an animation, every step ends as well.
    Outcome animationOutcome = Outcome::Null;
    try {
        P<IAnimation> animation = loader()->tryLoadAnimation(memoryStream(param.file).get(), nullptr, true);
        if (animation) {
            P<IAnimationState> state = animation->createState();
            // At most 100 advances, so an animation that keeps advancing still lets the test end.
            // A CMNGError thrown by any advance counts, not only one thrown while loading.
            for (int i = 0; i < 100 && state->advance(); ++i) {
            }
        }
    } catch (const CMNGError&) {
        animationOutcome = Outcome::MNGError;
    }
    EXPECT_EQ(animationOutcome, param.outcome);
}

INSTANTIATE_TEST_SUITE_P(Files, MNGLoaderHostileTest, ::testing::ValuesIn(hostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The edge cases of the loader and its animations, one row each.
struct EdgeCase {
    const char* name;
    void (*check)();
};

class MNGLoaderEdgeCaseTest : public ::testing::TestWithParam<EdgeCase> {};

// Each row runs its own function as the body of the test.
TEST_P(MNGLoaderEdgeCaseTest, Holds) { GetParam().check(); }

INSTANTIATE_TEST_SUITE_P(
    Cases, MNGLoaderEdgeCaseTest,
    ::testing::Values(
        EdgeCase{"FramesOf100MillisecondsPlayInTurn",
                 framesOf100MillisecondsPlayInTurn},
        EdgeCase{"LayersOneMillisecondApartShowAsOneFrame",
                 layersOneMillisecondApartShowAsOneFrame},
        EdgeCase{"TwoStatesOfOneAnimationAdvanceIndependently",
                 twoStatesOfOneAnimationAdvanceIndependently},
        EdgeCase{"AJpegStreamIsNotRecognised",
                 aJpegStreamIsNotRecognised},
        EdgeCase{"UriFormsOpenTheFileAndGateImagesOnTheirExtension",
                 uriFormsOpenTheFileAndGateImagesOnTheirExtension}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace peru::gui::test
