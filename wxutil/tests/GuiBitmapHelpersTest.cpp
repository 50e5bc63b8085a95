/*
 * Exercises the bitmap helpers against real wx images. It covers text and shadow rendering, alpha
 * creation and clamping, fitting and scaling geometry, corner rounding, and conversion to and from
 * the RGBA image type. It also covers loading through the image manager, flattening, toolbar tools
 * and the window icon. Each test builds its input in memory or in a file, calls a helper, and
 * reads sizes, colours and alpha back through wxImage. Bitmaps that a helper returns by pointer
 * belong to the caller, so the tests wrap them in unique_ptr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

#include "peru/CArray.h"
#include "peru/CURI.h"
#include "peru/IValueList.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/gui/IImageManager.h"
#include "win32/wx/test/guiTestEnvironment.h"
#include "wxutil/bitmapHelpers.h"

namespace wxutil {
namespace {

class GuiBitmapHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        addMissingImageHandlers();
    }
    // A named face and a fixed size keep text extents the same from run to run, which matters
    // because the size checks compare against them.
    const wxFont font = wxFont(wxFontInfo(14).FaceName("Liberation Sans").Bold());
};

// Gives the highest alpha over all pixels. The image must have an alpha channel and at least one
// pixel, because the code reads width × height alpha bytes and dereferences the maximum element.
int maximumAlpha(const wxImage& image) {
    const unsigned char* alpha = image.GetAlpha();
    return *std::max_element(alpha, alpha + image.GetWidth() * image.GetHeight());
}

// Counts the pixels whose alpha equals value, over the raw alpha plane of width × height bytes.
int countAlpha(const wxImage& image, unsigned char value) {
    const unsigned char* alpha = image.GetAlpha();
    return static_cast<int>(std::count(alpha, alpha + image.GetWidth() * image.GetHeight(), value));
}

TEST_F(GuiBitmapHelpers, AnOutlinedTextNeverExceedsItsMaximumAlpha) {
    wxMemoryDC measure;
    measure.SetFont(font);
    // The outlined bitmap is expected to be exactly two pixels wider and two pixels taller than
    // the plain extent of the same text in the same font.
    const wxSize extent = measure.GetMultiLineTextExtent("A");
    std::unique_ptr<wxBitmap> bitmap(createOutlinedTextBitmap(font, 128, "A"));
    ASSERT_TRUE(bitmap);
    const wxImage image = bitmap->ConvertToImage();
    EXPECT_EQ(image.GetSize(), extent + wxSize(2, 2));
    ASSERT_TRUE(image.HasAlpha());
    // The alpha argument of 128 is a ceiling for every pixel, so the maximum must equal it
    // exactly.
    EXPECT_EQ(maximumAlpha(image), 128);
    // Two-valued: the letter with its halo at 128, the rest transparent.
    const int opaque = countAlpha(image, 128);
    // More than ten pixels at 128 rules out an empty drawing.
    EXPECT_GT(opaque, 10);
    EXPECT_EQ(opaque + countAlpha(image, 0), image.GetWidth() * image.GetHeight());
}

TEST_F(GuiBitmapHelpers, OutlinedTextsOfSeveralLinesGrowByALineEach) {
    std::unique_ptr<wxBitmap> one(createOutlinedTextBitmap(font, 255, "Ab"));
    std::unique_ptr<wxBitmap> two(createOutlinedTextBitmap(font, 255, "Ab\nAb"));
    ASSERT_TRUE(one && two);
    // The same string on both lines keeps the comparison independent of glyph shapes. The second
    // line must add both height and fully opaque pixels.
    EXPECT_GT(two->GetHeight(), one->GetHeight());
    EXPECT_GT(countAlpha(two->ConvertToImage(), 255), countAlpha(one->ConvertToImage(), 255));
}

TEST_F(GuiBitmapHelpers, TextBitmapsOfEveryColourAreVisible) {
    // Very dark, very light and saturated colours must each still reach the requested alpha of
    // 200.
    for (const wxColour& colour : {*wxBLACK, *wxBLUE, *wxWHITE, wxColour(0, 128, 0)}) {
        std::unique_ptr<wxBitmap> text(createTextBitmap(font, colour, 200, "Hg"));
        ASSERT_TRUE(text);
        EXPECT_EQ(maximumAlpha(text->ConvertToImage()), 200);
        wxBitmap* textBitmap = nullptr;
        wxBitmap* shadowBitmap = nullptr;
        // The out parameters receive new bitmaps that the caller must delete. They are handed to
        // unique_ptr before the assertion, so they are released even if the test stops there.
        createTextAndShadowBitmaps(font, "Hg", colour, *wxBLACK, 0.5, &textBitmap, &shadowBitmap);
        std::unique_ptr<wxBitmap> ownedText(textBitmap);
        std::unique_ptr<wxBitmap> ownedShadow(shadowBitmap);
        ASSERT_TRUE(textBitmap && shadowBitmap);
        const wxImage textImage = textBitmap->ConvertToImage();
        // With a shadow factor of 0.5, the text is expected to be more opaque than 200, and the
        // shadow to stay between 1 and 128. Both bitmaps must have the same size.
        EXPECT_GT(maximumAlpha(textImage), 200) << colour.GetAsString().utf8_str().data();
        const wxImage shadow = shadowBitmap->ConvertToImage();
        EXPECT_GT(maximumAlpha(shadow), 0);
        EXPECT_LE(maximumAlpha(shadow), 128);
        EXPECT_EQ(shadow.GetSize(), textImage.GetSize());
    }
    // An empty string yields no bitmap at all rather than an empty one.
    EXPECT_EQ(createTextBitmap(font, *wxBLACK, 255, ""), nullptr);
}

TEST_F(GuiBitmapHelpers, AlphaBitmapsAndLimits) {
    // A zero or negative dimension gives nullptr instead of a bitmap.
    EXPECT_EQ(createAlphaBitmap(0, 5, 10), nullptr);
    EXPECT_EQ(createAlphaBitmap(5, -1, 10), nullptr);
    std::unique_ptr<wxBitmap> bitmap(createAlphaBitmap(2, 2, 10));
    ASSERT_TRUE(bitmap);
    const wxImage image = bitmap->ConvertToImage();
    EXPECT_EQ(image.GetSize(), wxSize(2, 2));
    EXPECT_EQ(countAlpha(image, 10), 4);
    // All colour channels are zero, so the 2 × 2 result is black with alpha 10 on all four pixels.
    EXPECT_EQ(image.GetRed(1, 1) + image.GetGreen(1, 1) + image.GetBlue(1, 1), 0);

    wxImage limited(3, 1);
    limited.InitAlpha();
    limited.SetAlpha(0, 0, 20);
    limited.SetAlpha(1, 0, 200);
    // A limit of 255 cannot lower any alpha, so the copy keeps its 200.
    wxImage untouched = limited.Copy();
    limitAlpha(untouched, 255);
    EXPECT_EQ(untouched.GetAlpha(1, 0), 200);
    // Clamping to 100 lowers 200 to 100 and leaves 20, which is already below the limit,
    // unchanged.
    limitAlpha(limited, 100);
    EXPECT_EQ(limited.GetAlpha(0, 0), 20);
    EXPECT_EQ(limited.GetAlpha(1, 0), 100);
    // A limit of zero makes the whole image transparent.
    limitAlpha(limited, 0);
    EXPECT_EQ(maximumAlpha(limited), 0);
    wxImage withoutAlpha(2, 2);
    // An image without alpha gets an alpha channel with every pixel at 255, so all four pixels are
    // counted.
    limitAlpha(withoutAlpha, 255);
    EXPECT_EQ(countAlpha(withoutAlpha, 255), 4);
}

TEST_F(GuiBitmapHelpers, FitRectangles) {
    const struct {
        wxSize image;
        wxSize container;
        wxRect result;
    } cases[] = {
        {wxSize(200, 100), wxSize(100, 100), wxRect(0, 25, 100, 50)},
        {wxSize(50, 50), wxSize(100, 200), wxRect(0, 50, 100, 100)},
        {wxSize(10, 10), wxSize(10, 10), wxRect(0, 0, 10, 10)},
        {wxSize(3, 2), wxSize(100, 100), wxRect(0, 16, 100, 67)},
        {wxSize(0, 10), wxSize(10, 10), wxRect(0, 0, 0, 0)},
        {wxSize(10, 10), wxSize(10, -1), wxRect(0, 0, 0, 0)},
    };
    // The image is scaled to the largest size that fits the container and is centred. For example,
    // 200 × 100 in 100 × 100 scales by 0.5 to 100 × 50 at y = (100 − 50) / 2 = 25. Likewise, 3 × 2
    // gives a height of 100 × 2 / 3 ≈ 66.7, expected as 67, at y = 16. A zero or negative size on
    // either side gives an empty rectangle.
    for (const auto& c : cases) EXPECT_EQ(fitRect(c.image, c.container), c.result);
}

TEST_F(GuiBitmapHelpers, ScaleToFitChecksTheLongerSide) {
    const struct {
        wxSize bitmap;
        int maxWidth;
        int maxHeight;
        wxSize result;
    } cases[] = {
        {wxSize(400, 300), 200, 100, wxSize(200, 150)},
        {wxSize(300, 400), 200, 100, wxSize(75, 100)},
        {wxSize(400, 400), 200, 300, wxSize(200, 200)},
        {wxSize(400, 400), 500, 300, wxSize(300, 300)},
        {wxSize(100, 50), 200, 10, wxSize(100, 50)},
        {wxSize(1000, 1), 100, 100, wxSize(0, 0)},
        {wxSize(1, 1000), 100, 100, wxSize(0, 0)},
    };
    for (const auto& c : cases) {
        // Only the longer side is held to its limit. So 400 × 300 with width limit 200 becomes 200
        // × 150, even though 150 is over the height limit of 100, and 100 × 50 stays as it is
        // since 100 ≤ 200. A square follows the smaller limit, so 400 × 400 with limits 500 and
        // 300 becomes 300 × 300.
        const wxBitmap scaled = scaleBitmapToFit(wxBitmap(c.bitmap.GetWidth(), c.bitmap.GetHeight()), c.maxWidth, c.maxHeight);
        // Scaling 1000 × 1 to width 100 leaves a height below one pixel, so the expected result is
        // a bitmap that is not ok, not a size.
        if (c.result == wxSize(0, 0)) {
            EXPECT_FALSE(scaled.IsOk()) << c.bitmap.GetWidth() << "x" << c.bitmap.GetHeight();
            continue;
        }
        EXPECT_EQ(scaled.GetSize(), c.result);
    }
}

TEST_F(GuiBitmapHelpers, RoundCornersAreTransparent) {
    const wxBitmap source(wxImage(40, 30, true));
    // Radius 0 leaves every one of the 40 × 30 pixels fully opaque.
    std::unique_ptr<wxBitmap> square(roundBitmapCorners(source, 0));
    ASSERT_TRUE(square);
    EXPECT_EQ(countAlpha(square->ConvertToImage(), 255), 40 * 30);
    std::unique_ptr<wxBitmap> round(roundBitmapCorners(source, 10));
    const wxImage image = round->ConvertToImage();
    // With radius 10, the outermost corner pixels turn transparent while the centre and the middle
    // of the top edge stay opaque.
    EXPECT_EQ(image.GetAlpha(0, 0), 0);
    EXPECT_EQ(image.GetAlpha(39, 29), 0);
    EXPECT_EQ(image.GetAlpha(20, 15), 255);
    EXPECT_EQ(image.GetAlpha(20, 0), 255);
}

TEST_F(GuiBitmapHelpers, RGBAImagesAndBitmapsConvertBothWays) {
    wxImage image(3, 2);
    image.InitAlpha();
    image.SetRGB(0, 0, 10, 20, 30);
    image.SetAlpha(0, 0, 40);
    image.SetRGB(2, 1, 250, 0, 5);
    image.SetAlpha(2, 1, 255);
    const wxBitmap bitmap(image);
    const peru::P<peru::gui::IRGBAImage> rgba = toRGBAImage(&bitmap);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->getSize(), peru::gui::CSize(3, 2));
    // A stride of 12 is 3 pixels × 4 bytes, so rows carry no padding. The byte checks show the
    // order red, green, blue, alpha: byte 3 is the first pixel's alpha, and bytes 12 + 8 and 12 +
    // 10 are the red and blue of pixel (2, 1).
    EXPECT_EQ(rgba->getStride(), 12);
    const auto* pixels = static_cast<const unsigned char*>(rgba->getPixels());
    EXPECT_EQ(pixels[3], 40);
    EXPECT_EQ(pixels[12 + 8], 250);
    EXPECT_EQ(pixels[12 + 10], 5);
    // Converting back must restore the same channels, so the round trip loses neither colour nor
    // alpha.
    std::unique_ptr<wxBitmap> back(toWxBitmap(rgba.get()));
    ASSERT_TRUE(back);
    const wxImage again = back->ConvertToImage();
    EXPECT_EQ(again.GetAlpha(0, 0), 40);
    EXPECT_EQ(again.GetRed(2, 1), 250);
    EXPECT_EQ(again.GetBlue(2, 1), 5);
    // A null pointer, or a bitmap that is not ok, converts to nothing in either direction.
    EXPECT_FALSE(toRGBAImage(nullptr));
    const wxBitmap invalid;
    EXPECT_FALSE(toRGBAImage(&invalid));
    EXPECT_EQ(toWxBitmap(nullptr), nullptr);
}

// Answers "test:" URIs with a picture of the size the options ask for, so a
// test sees what loadScaledBitmap asks.
class CSizedLoader : public peru::CObject, public peru::gui::IImageLoader {
public:
    // Streams are never answered, so only the URI overload can produce an image.
    peru::P<peru::gui::IImage> tryLoadImage(peru::IInStream*, peru::IValueList*, bool) override { return nullptr; }
    peru::P<peru::gui::IImage> tryLoadImage(peru::IURI* uri, peru::IValueList* options, bool) override {
        if (!uri->isScheme("test")) return nullptr;
        const peru::gui::CRGBAPixelFormat format(32, 8, 0, 8, 8, 8, 16, 8, 24);
        // Absent width or height options fall back to 1.
        const peru::gui::CSize size(options->getInt("width", 1), options->getInt("height", 1));
        // Overwritten on every call. The test resets it to a default CSize to detect that no call
        // happened.
        requested = size;
        auto image = peru::createObject<peru::gui::CRGBAImage>(__FILE__, __LINE__, size, format, 0);
        image->fill(0x0000FF, 1.0);
        return image;
    }
    peru::P<peru::gui::IImage> loadImage(peru::IInStream* stream, peru::IValueList* options, bool flag) override {
        return tryLoadImage(stream, options, flag);
    }
    peru::P<peru::gui::IImage> loadImage(peru::IURI* uri, peru::IValueList* options, bool flag) override {
        return tryLoadImage(uri, options, flag);
    }
    // Returns an empty enumeration: the loader announces no file extensions.
    peru::P<peru::IEnum> getSupportedExtensions() override { return peru::CArray::create(__FILE__, __LINE__)->createEnum(); }
    peru::gui::CSize requested;
};

TEST_F(GuiBitmapHelpers, SmallThumbnailsAreLoadedLargerAndScaledDown) {
    auto loader = peru::createObject<CSizedLoader>(__FILE__, __LINE__);
    // The image manager is global, so the loader is unregistered again at the end of the test.
    peru::gui::getImageManager()->registerLoader(loader.get());
    const peru::CURI picture(peru::String("test:picture"));
    const struct {
        int width;
        int height;
        peru::gui::CSize requested;
    } cases[] = {
        {16, 16, peru::gui::CSize(64, 64)},
        {50, 200, peru::gui::CSize(100, 400)},
        {300, 100, peru::gui::CSize(300, 100)},
    };
    // Small targets are requested from the loader at a larger size: 16 × 16 is loaded at 64 × 64,
    // and 50 × 200 at 100 × 400. By contrast, 300 × 100 is loaded at its own size. Each result is
    // then scaled to exactly the asked size.
    for (const auto& c : cases) {
        std::unique_ptr<wxBitmap> bitmap(loadScaledBitmap(picture, c.width, c.height));
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(loader->requested, c.requested);
        EXPECT_EQ(bitmap->GetSize(), wxSize(c.width, c.height));
        // Red 255 at the first pixel shows that the filled picture from the loader was scaled, not
        // a blank bitmap.
        EXPECT_EQ(bitmap->ConvertToImage().GetRed(0, 0), 255);
    }
    // A zero or negative dimension returns nullptr before the loader is called, so requested keeps
    // its reset value.
    for (const auto& [width, height] : {std::pair{0, 16}, std::pair{16, -4}, std::pair{-1, -1}}) {
        loader->requested = peru::gui::CSize();
        EXPECT_EQ(loadScaledBitmap(picture, width, height), nullptr);
        EXPECT_EQ(loader->requested, peru::gui::CSize());
    }
    // A file URI that does not exist gives nullptr.
    EXPECT_EQ(loadScaledBitmap(peru::CURI(peru::String("file:///no/such/picture.png")), 16, 16), nullptr);
    peru::gui::getImageManager()->unregisterLoader(loader.get());
}

TEST_F(GuiBitmapHelpers, ScalingAnImageKeepsItsColoursAndAlpha) {
    wxImage image(4, 4);
    image.SetRGB(wxRect(0, 0, 4, 4), 0, 200, 0);
    // Scaling gives an image without alpha a fully opaque alpha channel and keeps its colour.
    scaleImage(image, wxSize(8, 2));
    EXPECT_EQ(image.GetSize(), wxSize(8, 2));
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetGreen(5, 1), 200);
    EXPECT_EQ(image.GetAlpha(5, 1), 255);
    // A target with a zero dimension leaves the image at its previous size.
    scaleImage(image, wxSize(0, 3));
    EXPECT_EQ(image.GetSize(), wxSize(8, 2));
}

TEST_F(GuiBitmapHelpers, FlatteningDrawsOverTheBackground) {
    wxImage image(2, 1);
    image.InitAlpha();
    image.SetRGB(0, 0, 0, 0, 0);
    image.SetAlpha(0, 0, 0);
    image.SetRGB(1, 0, 0, 0, 255);
    image.SetAlpha(1, 0, 255);
    // The pixel with alpha 0 takes the red background, and the opaque blue pixel keeps its colour.
    // The result carries no alpha.
    const wxBitmap flat = flattenBitmap(wxBitmap(image), wxColour(255, 0, 0));
    const wxImage result = flat.ConvertToImage();
    EXPECT_FALSE(flat.HasAlpha());
    EXPECT_EQ(result.GetRed(0, 0), 255);
    EXPECT_EQ(result.GetBlue(1, 0), 255);
    EXPECT_EQ(result.GetRed(1, 0), 0);
}

TEST_F(GuiBitmapHelpers, ToolsGetBitmapsOfTheToolbarsSize) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tools");
    auto* toolbar = new wxToolBar(frame, wxID_ANY);
    toolbar->SetToolBitmapSize(wxSize(16, 16));
    wxImage picture(32, 32);
    picture.SetRGB(wxRect(0, 0, 32, 32), 200, 40, 40);
    picture.InitAlpha();
    wxBitmap bitmap(picture);
    wxToolBarToolBase* tool = addToolWithBitmaps(toolbar, 7, "Open", &bitmap, nullptr, "Ctrl+O", wxITEM_NORMAL);
    ASSERT_TRUE(tool);
    // The passed bitmap is changed in place: the 32 × 32 picture is scaled to the toolbar's 16 ×
    // 16 and loses its alpha.
    EXPECT_EQ(bitmap.GetSize(), wxSize(16, 16));
    EXPECT_FALSE(bitmap.HasAlpha());
    // The accelerator is appended to the label after a tab, while the short help keeps the bare
    // label.
    EXPECT_EQ(std::string(tool->GetLabel().utf8_str().data()), "Open\tCtrl+O");
    EXPECT_EQ(std::string(tool->GetShortHelp().utf8_str().data()), "Open");
    const wxImage disabled = tool->GetDisabledBitmap().ConvertToImage();
    EXPECT_EQ(disabled.GetSize(), wxSize(16, 16));
    // The disabled bitmap made from the red picture is grey, which shows as equal red and green at
    // its centre.
    EXPECT_EQ(disabled.GetRed(8, 8), disabled.GetGreen(8, 8));
    // A null toolbar returns nullptr.
    EXPECT_EQ(addToolWithBitmaps(nullptr, 8, "x", nullptr, nullptr, "", wxITEM_NORMAL), nullptr);
    // Deleting the frame also destroys the toolbar, which is its child window.
    delete frame;
}

TEST_F(GuiBitmapHelpers, TheWindowIconComesFromTheProgramsIconFile) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "icon");
    const std::string path(getExecutableIconPath().utf8_str().data());
    // Any existing icon file is removed first, so the first call finds none and sets no icon.
    std::filesystem::remove(path);
    setExecutableIcon(frame);
    EXPECT_TRUE(frame->GetIcons().IsEmpty());
    wxImage picture(16, 16);
    picture.SetRGB(wxRect(0, 0, 16, 16), 0, 0, 255);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    setExecutableIcon(frame);
    // The file is removed before the assertions, so it does not remain if one of them fails.
    std::filesystem::remove(path);
    ASSERT_EQ(frame->GetIcons().GetIconCount(), 1u);
    const wxIcon icon = frame->GetIcons().GetIconByIndex(0);
    EXPECT_EQ(icon.GetWidth(), 16);
    // A single 16 × 16 blue icon shows that the icon came from the PNG just written.
    EXPECT_EQ(icon.ConvertToImage().GetBlue(8, 8), 255);
    delete frame;
}

} // namespace
} // namespace wxutil
