/*
 * Checks that CSvgLoader turns SVG text, read from memory streams or file URIs, into RGBA images.
 * The load and tryLoad helpers build a fresh loader and memory stream for each call. The first
 * throws on failure and the second gives null. pixelAt then reads the R, G, B and A bytes at four
 * bytes per pixel. The image size comes from the document's own size or from width, height and box
 * options, keeping proportions, and the drawing is shrunk so the last column and row stay nearly
 * free. Other tests pin straight colours, the errors for bad or oversized documents, how the
 * stream and URI forms gate on the .svg extension, and that nothing outside the document is read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../tempFolderTestSupport.h"
#include "imageFormatTestSupport.h"
#include "peru/CError.h"
#include "peru/CValueList.h"
#include "peru/gui/format/svg/CSvgLoader.h"

namespace peru::gui::format::svg {
namespace {

using peru::gui::test::memoryStream;
using peru::gui::test::utf8Of;

// 100 x 50 document units, all red; used as the fixture by most tests.
const char* const RED_100_BY_50 =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50">)"
    R"(<rect width="100" height="50" fill="#ff0000"/></svg>)";

// The bytes of the text, without a terminating zero.
std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The default URI ends in .svg, which the try form needs, while the throwing form loads whatever
// the URI is.
P<IImage> load(const std::string& text, IValueList* options = nullptr,
               const char* uri = "file:///p/a.svg") {
    P<CSvgLoader> loader = createObject<CSvgLoader>(__FILE__, __LINE__);
    P<CMemoryIOStream> stream = memoryStream(bytesOf(text), uri);
    return loader->loadImage(stream.get(), options, true);
}

P<IImage> tryLoad(const std::string& text, const char* uri = "file:///p/a.svg") {
    P<CSvgLoader> loader = createObject<CSvgLoader>(__FILE__, __LINE__);
    P<CMemoryIOStream> stream = memoryStream(bytesOf(text), uri);
    return loader->tryLoadImage(stream.get(), nullptr, true);
}

// Bytes R, G, B, A of one pixel.
std::vector<int> pixelAt(const P<IImage>& image, int x, int y) {
    // The image is taken to be an IRGBAImage. The row offset is computed in int64_t so y times
    // stride cannot overflow int.
    auto* rgba = tryCast<IRGBAImage>(image.get());
    const auto* row = static_cast<const uint8_t*>(rgba->getPixels()) + int64_t(y) * rgba->getStride();
    return {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
}

// Returns the message of the CError thrown, or "no error", so a document that loads shows as a
// mismatch instead of passing.
std::string parseMessage(const std::string& text) {
    try {
        load(text);
    } catch (const CError& error) {
        return utf8Of(error.getMessage());
    }
    return "no error";
}

TEST(SvgLoaderTest, ClaimsSvg) {
    P<CSvgLoader> loader = createObject<CSvgLoader>(__FILE__, __LINE__);
    P<IEnum> extensions = loader->getSupportedExtensions();
    EXPECT_EQ(std::vector<std::string>{".svg"}, peru::gui::test::textsOf(extensions.get()));
}

// Marks an option left out of the list, unlike 0 and negative values, which are set.
constexpr int NONE = -1000;

// With withOptions false no list is passed at all; otherwise width and height are set only when
// they are not NONE.
struct SizeCase {
    const char* name;
    const char* document;
    bool withOptions;
    int width;
    int height;
    CSize expected;
};

class SvgSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SvgSizeTest, FitsTheWantedSizeKeepingProportions) {
    const SizeCase& c = GetParam();
    P<CValueList> options;
    if (c.withOptions) {
        options = createObject<CValueList>(__FILE__, __LINE__, true);
        if (c.width != NONE) options->setInt(String("width"), c.width);
        if (c.height != NONE) options->setInt(String("height"), c.height);
    }
    P<IImage> image = load(c.document, options.get());
    EXPECT_EQ(c.expected, image->getSize());
}

// There is no width or height, so the size is the viewBox's 20 x 10.
const char* const VIEW_BOX_ONLY =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="10 10 20 10">)"
    R"(<rect x="10" y="10" width="20" height="10"/></svg>)";
// At 96 pixels per inch, 1in x 0.5in gives 96 x 48.
const char* const INCHES =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="0.5in" viewBox="0 0 2 1">)"
    R"(<rect width="2" height="1"/></svg>)";
const char* const FRACTIONAL =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10.7" height="5.2">)"
    R"(<rect width="10" height="5"/></svg>)";

// A missing, zero or negative value counts as a factor of 1 in the min. negativeWidth gives min(1,
// 25 / 50) = 0.5, so 50 x 25, and onlyWidth gives min(0.3, 1), so 30 x 15. The picture grows only
// when both values are given, as in grow: min(3, 6) = 3, so 300 x 150.
INSTANTIATE_TEST_SUITE_P(
    Cases, SvgSizeTest,
    ::testing::Values(
        SizeCase{"ownSize", RED_100_BY_50, false, 0, 0, CSize(100, 50)},
        // scale = min(0.4, 0.8) = 0.4.
        SizeCase{"fitSquare", RED_100_BY_50, true, 40, 40, CSize(40, 20)},
        SizeCase{"zerosMeanOwnSize", RED_100_BY_50, true, 0, 0, CSize(100, 50)},
        // scale = min(2, 1) = 1.
        SizeCase{"onlyHeight", RED_100_BY_50, true, NONE, 100, CSize(100, 50)},
        SizeCase{"onlyWidth", RED_100_BY_50, true, 30, NONE, CSize(30, 15)},
        SizeCase{"grow", RED_100_BY_50, true, 300, 300, CSize(300, 150)},
        SizeCase{"negativeWidth", RED_100_BY_50, true, -5, 25, CSize(50, 25)},
        SizeCase{"emptyOptions", RED_100_BY_50, true, NONE, NONE, CSize(100, 50)},
        SizeCase{"viewBoxOnly", VIEW_BOX_ONLY, false, 0, 0, CSize(20, 10)},
        SizeCase{"inchesAt96Dpi", INCHES, false, 0, 0, CSize(96, 48)},
        // w = 10.7, h = 5.2, want 10 x 5: scale = min(0.9346, 0.9615);
        // W = floor(10 + 0.5), H = floor(4.86 + 0.5).
        SizeCase{"fractionalSize", FRACTIONAL, false, 0, 0, CSize(10, 5)}),
    [](const auto& info) { return std::string(info.param.name); });

// The picture is drawn at shrink x scale, shrink = min(H / (H + 1),
// W / (W + 1)): 40 x 20 gives 0.4 x 20/21, so the 100 units wide rectangle
// ends at 38.1 pixels and the last column stays empty.
TEST(SvgLoaderTest, DrawsShrunkSoTheEdgePixelsStayFree) {
    P<CValueList> options = createObject<CValueList>(__FILE__, __LINE__, true);
    options->setInt(String("width"), 40);
    options->setInt(String("height"), 40);
    P<IImage> image = load(RED_100_BY_50, options.get());
    ASSERT_EQ(CSize(40, 20), image->getSize());
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), pixelAt(image, 0, 0));
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), pixelAt(image, 37, 18));
    // The rectangle ends at 38.1 pixels, so column 38 is about a tenth covered and gets a small
    // alpha.
    const std::vector<int> edge = pixelAt(image, 38, 5);
    EXPECT_GT(edge[3], 0);
    EXPECT_LT(edge[3], 60);
    // Column 39 lies past the drawing and stays fully transparent.
    EXPECT_EQ(0, pixelAt(image, 39, 5)[3]);
    // 50 units high end at 19.05 pixels.
    EXPECT_EQ(255, pixelAt(image, 5, 18)[3]);
    // Row 19 is covered by only 0.05 of a pixel, so its alpha is small but above zero.
    const int bottom = pixelAt(image, 5, 19)[3];
    EXPECT_GT(bottom, 0);
    EXPECT_LT(bottom, 30);
}

// With "box" the picture has the wanted size; the document is fitted at its
// top left and shrunk by min(W / (W + 1), H / (H + 1)) of the box: 40 x 40
// gives 0.4 x 40/41, so the rectangle covers 39.02 x 19.5 pixels.
TEST(SvgLoaderTest, ABoxKeepsTheWantedSizeWithTheDocumentAtTheTopLeft) {
    P<CValueList> options = createObject<CValueList>(__FILE__, __LINE__, true);
    options->setInt(String("width"), 40);
    options->setInt(String("height"), 40);
    // box keeps the 40 x 40 size instead of cutting the picture down to the document's
    // proportions.
    options->setInt(String("box"), 1);
    P<IImage> image = load(RED_100_BY_50, options.get());
    ASSERT_EQ(CSize(40, 40), image->getSize());
    EXPECT_EQ((std::vector<int>{255, 0, 0, 255}), pixelAt(image, 38, 18));
    // The rectangle ends at 39.02 pixels, so column 39 gets only a sliver of coverage.
    EXPECT_GT(pixelAt(image, 39, 5)[3], 0);
    EXPECT_LT(pixelAt(image, 39, 5)[3], 20);
    // A height of 19.5 pixels covers half of row 19, so its alpha is well above 100.
    EXPECT_GT(pixelAt(image, 5, 19)[3], 100);
    // The part of the 40-row box below the document stays empty.
    EXPECT_EQ(0, pixelAt(image, 5, 20)[3]);
    EXPECT_EQ(0, pixelAt(image, 5, 39)[3]);
}

// measureDocument gives the document's size in units, and renderDocument with null options draws
// it at that size. A document with no size, no viewBox and no shapes cannot be measured.
TEST(SvgLoaderTest, TextAlreadyReadIsMeasuredAndRenderedTheSameWay) {
    P<CSvgLoader> loader = createObject<CSvgLoader>(__FILE__, __LINE__);
    double width = 0, height = 0;
    loader->measureDocument(String(RED_100_BY_50), width, height);
    EXPECT_EQ(100.0, width);
    EXPECT_EQ(50.0, height);
    EXPECT_EQ(CSize(100, 50), loader->renderDocument(String(RED_100_BY_50), nullptr)->getSize());
    EXPECT_THROW(loader->measureDocument(String("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), width, height),
                 CError);
}

// With fill-opacity 0.5 the colour bytes keep their full values instead of being scaled by the
// alpha, and the alpha is about 128.
TEST(SvgLoaderTest, DeliversStraightNotPremultipliedColours) {
    P<IImage> image = load(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
        R"(<rect width="8" height="8" fill="#4080ff" fill-opacity="0.5"/></svg>)");
    const std::vector<int> pixel = pixelAt(image, 3, 3);
    EXPECT_NEAR(0x40, pixel[0], 2);
    EXPECT_NEAR(0x80, pixel[1], 2);
    EXPECT_NEAR(0xFF, pixel[2], 2);
    EXPECT_NEAR(128, pixel[3], 1);
    auto* rgba = tryCast<IRGBAImage>(image.get());
    // The format puts alpha at bit 24 and blue at bit 16, and the stride of 32 is exactly 8 pixels
    // of 4 bytes, with no padding.
    P<IRGBAPixelFormat> format = rgba->getRGBAPixelFormat();
    EXPECT_EQ(32, format->getBitsPerPixel());
    EXPECT_EQ(24, format->getAlphaOffset());
    EXPECT_EQ(8, format->getAlphaBits());
    EXPECT_EQ(16, format->getBlueOffset());
    EXPECT_EQ(32, rgba->getStride());
}

struct BadDocumentCase {
    const char* name;
    const char* text;
    const char* message;
};

class SvgBadDocumentTest : public ::testing::TestWithParam<BadDocumentCase> {};

// The throwing form names the problem; the try form gives null.
TEST_P(SvgBadDocumentTest, RaisesAndTryGivesNull) {
    const BadDocumentCase& c = GetParam();
    EXPECT_EQ(c.message, parseMessage(c.text));
    EXPECT_FALSE(tryLoad(c.text));
}

// noShapes shows that a document with nothing drawn counts as unparsable, and zeroWidth shows the
// same for a zero size. Only the oversized document has its own message.
INSTANTIATE_TEST_SUITE_P(
    Cases, SvgBadDocumentTest,
    ::testing::Values(
        BadDocumentCase{"plainText", "just some words", "could not parse svg image"},
        BadDocumentCase{"empty", "", "could not parse svg image"},
        BadDocumentCase{"unclosed", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" )",
                        "could not parse svg image"},
        BadDocumentCase{"noShapes",
                        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><g/></svg>)",
                        "could not parse svg image"},
        BadDocumentCase{"zeroWidth",
                        R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="4">)"
                        R"(<rect width="4" height="4"/></svg>)",
                        "could not parse svg image"},
        // Rounds to no rows at all.
        BadDocumentCase{"thinnerThanAPixel",
                        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="0.2">)"
                        R"(<rect width="40" height="0.2"/></svg>)",
                        "could not parse svg image"},
        // 100000 x 100000 pixels: refused before any memory is taken.
        BadDocumentCase{"hugeDocument",
                        R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="100000">)"
                        R"(<rect width="10" height="10"/></svg>)",
                        "svg image too large"}),
    [](const auto& info) { return std::string(info.param.name); });

// A wanted size of 2000000000 x 2000000000 must be refused with CError, just as an oversized
// document is.
TEST(SvgLoaderTest, HugeWantedSizeIsRefused) {
    P<CValueList> options = createObject<CValueList>(__FILE__, __LINE__, true);
    options->setInt(String("width"), 2000000000);
    options->setInt(String("height"), 2000000000);
    EXPECT_THROW(load(RED_100_BY_50, options.get()), CError);
}

// tryLoad refuses by URI alone: .xml, the upper-case .SVG and a missing URI all give null.
// loadImage reads the same bytes whatever the URI.
TEST(SvgLoaderTest, StreamFormsGateOnlyTheTryForm) {
    EXPECT_FALSE(tryLoad(RED_100_BY_50, "file:///p/a.xml"));
    EXPECT_FALSE(tryLoad(RED_100_BY_50, "file:///p/a.SVG"));
    EXPECT_FALSE(tryLoad(RED_100_BY_50, nullptr));
    EXPECT_TRUE(tryLoad(RED_100_BY_50));
    EXPECT_EQ(CSize(100, 50), load(RED_100_BY_50, nullptr, "file:///p/a.xml")->getSize());
    EXPECT_EQ(CSize(100, 50), load(RED_100_BY_50, nullptr, nullptr)->getSize());
}

// Files on disk follow the stream rules. The try form wants a .svg name holding a valid document,
// and the throwing form also accepts the .xml name. A missing file gives null from the try form
// and an exception of any type from the other.
TEST(SvgLoaderTest, UriForms) {
    peru::test::TempFolder folder;
    const std::string picture = folder.file("picture.svg");
    const std::string text = folder.file("notes.svg");
    const std::string xml = folder.file("picture.xml");
    peru::test::writeFile(picture, RED_100_BY_50);
    peru::test::writeFile(text, "plain text");
    peru::test::writeFile(xml, RED_100_BY_50);
    P<CSvgLoader> loader = createObject<CSvgLoader>(__FILE__, __LINE__);
    P<IURI> pictureURI = peru::test::fileURI(picture);
    P<IURI> textURI = peru::test::fileURI(text);
    P<IURI> xmlURI = peru::test::fileURI(xml);
    P<IURI> missingURI = peru::test::fileURI(folder.file("missing.svg"));

    EXPECT_EQ(CSize(100, 50), loader->tryLoadImage(pictureURI.get(), nullptr, true)->getSize());
    EXPECT_FALSE(loader->tryLoadImage(textURI.get(), nullptr, true));
    EXPECT_THROW(loader->loadImage(textURI.get(), nullptr, true), CError);
    EXPECT_FALSE(loader->tryLoadImage(xmlURI.get(), nullptr, true));
    EXPECT_EQ(CSize(100, 50), loader->loadImage(xmlURI.get(), nullptr, true)->getSize());
    EXPECT_FALSE(loader->tryLoadImage(missingURI.get(), nullptr, true));
    EXPECT_ANY_THROW(loader->loadImage(missingURI.get(), nullptr, true));
}

// Nothing outside the document is read: a red picture and a red fragment lie
// next to it on disk, referred to by image, entity and inclusion; none of
// them may show.
TEST(SvgLoaderTest, ExternalReferencesAreNotFollowed) {
    peru::test::TempFolder folder;
    const std::string red = folder.file("red.svg");
    const std::string fragment = folder.file("fragment.xml");
    peru::test::writeFile(red, RED_100_BY_50);
    peru::test::writeFile(fragment, R"(<rect width="20" height="20" fill="#ff0000"/>)");
    const std::string redURL = "file://" + red;
    const std::string fragmentURL = "file://" + fragment;
    // A blue background lies under each reference, so if nothing from outside is drawn every
    // sampled pixel has red 0.
    const std::string background = R"(<rect width="20" height="20" fill="#0000ff"/>)";
    // The references, in order, are an image by absolute file URL, an image by relative name, an
    // external entity, an XInclude and a CSS @import.
    const std::vector<std::string> documents = {
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
        R"(width="20" height="20">)" + background + R"(<image width="20" height="20" xlink:href=")" +
            redURL + R"("/></svg>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">)" + background +
            R"(<image width="20" height="20" href="red.svg"/></svg>)",
        R"(<!DOCTYPE svg [<!ENTITY frag SYSTEM ")" + fragmentURL + R"(">]>)"
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">)" + background +
            R"(&frag;</svg>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xi="http://www.w3.org/2001/XInclude" )"
        R"(width="20" height="20">)" + background + R"(<xi:include href=")" + fragmentURL +
            R"(" parse="xml"/></svg>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><style>@import url(")" +
            fragmentURL + R"(");</style>)" + background + R"(</svg>)",
    };
    for (size_t i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(i);
        P<IImage> image = tryLoad(documents[i]);
        if (!image) continue;  // refusing the whole document is also safe
        // Every third pixel in each direction is sampled, and ASSERT stops at the first one with
        // any red.
        for (int y = 0; y < 20; y += 3)
            for (int x = 0; x < 20; x += 3) ASSERT_EQ(0, pixelAt(image, x, y)[0]) << x << "," << y;
    }
}

}  // namespace
}  // namespace peru::gui::format::svg
