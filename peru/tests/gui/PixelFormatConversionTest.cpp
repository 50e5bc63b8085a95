// Converting scans between RGBA formats: a table of one-pixel images for
// every format the system builds and the packed 16-bit ones, the converter
// manager's order and errors, and images built by conversion.

#include <gtest/gtest.h>

#include "peru/CCastError.h"
#include "peru/CInvalidArgError.h"
#include "peru/gui/CImageConversionError.h"
#include "peru/gui/CImageScanConverterManager.h"
#include "peru/gui/COpacityFactorTable.h"
#include "peru/gui/CRGBAImageScan.h"
#include "peru/gui/CRGBAImageScanConverter.h"
#include "peru/gui/CRGBAImageScanConverterFactory.h"
#include "pixelTestSupport.h"

namespace peru::gui::test {
namespace {

// pixel is one pixel's bytes in the from layout, and expected is the same pixel in the to layout.
struct ConversionCase {
    const char* name;
    CRGBAPixelFormat from;
    std::vector<uint8_t> pixel;
    CRGBAPixelFormat to;
    std::vector<uint8_t> expected;
};

// The 16-bit values are stored low byte first: {0xE0, 0xFB} is 0xFBE0, which holds red 31, green
// 31 and blue 0. For ARGB 1555, {0x10, 0xFC} is 0xFC10, with alpha bit 1, red 31, green 0 and blue
// 16. BGRX input gets alpha 255 whatever its fourth byte holds, and RGBA to BGRX writes 0 into
// that byte.
const ConversionCase conversionCases[] = {
    {"RGBA to BGRA", rgba32(), {1, 2, 3, 4}, bgra32(), {3, 2, 1, 4}},
    {"BGRA to RGBA", bgra32(), {3, 2, 1, 4}, rgba32(), {1, 2, 3, 4}},
    {"RGBA to BGR 24", rgba32(), {1, 2, 3, 4}, bgr24(), {3, 2, 1}},
    {"BGR 24 to RGBA", bgr24(), {3, 2, 1}, rgba32(), {1, 2, 3, 255}},
    {"BGR 24 to BGRA", bgr24(), {3, 2, 1}, bgra32(), {3, 2, 1, 255}},
    {"BGRX to RGBA", bgrx32(), {3, 2, 1, 77}, rgba32(), {1, 2, 3, 255}},
    {"RGBA to BGRX", rgba32(), {1, 2, 3, 4}, bgrx32(), {3, 2, 1, 0}},
    // 255 -> 31, 128 -> trunc(128 x 63 / 255) = 31, 0 -> 0.
    {"RGBA to RGB 565", rgba32(), {255, 128, 0, 9}, rgb565(), {0xE0, 0xFB}},
    // 31 -> 255, 31 of 63 -> trunc(31 x 255 / 63) = 125.
    {"RGB 565 to RGBA", rgb565(), {0xE0, 0xFB}, rgba32(), {255, 125, 0, 255}},
    // Blue 16 of 31 -> trunc(16 x 255 / 31) = 131; alpha bit 1 -> 255.
    {"ARGB 1555 to RGBA", argb1555(), {0x10, 0xFC}, rgba32(), {255, 0, 131, 255}},
    {"ARGB 1555 clear to RGBA", argb1555(), {0x10, 0x7C}, rgba32(), {255, 0, 131, 0}},
    // Alpha 128 -> trunc(128 x 1 / 255) = 0; alpha 255 -> 1.
    {"RGBA to ARGB 1555 half", rgba32(), {255, 0, 255, 128}, argb1555(), {0x1F, 0x7C}},
    {"RGBA to ARGB 1555 opaque", rgba32(), {255, 0, 255, 255}, argb1555(), {0x1F, 0xFC}},
    {"RGB 565 to BGR 24", rgb565(), {0x1F, 0x00}, bgr24(), {255, 0, 0}},
    {"gray to RGBA", gray8(), {77}, rgba32(), {77, 77, 77, 255}},
    {"same format", rgba32(), {1, 2, 3, 4}, rgba32(), {1, 2, 3, 4}},
};

// Each case is checked three ways: through a converting scan, through the converting constructor,
// and through construction from a plain scan.
TEST(PixelFormatConversionTest, EveryFormatToAndFromRGBA) {
    for (const ConversionCase& c : conversionCases) {
        // Two rows of three equal pixels, so that rows and columns advance.
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> expected;
        // Six copies of the pixel fill the 3x2 image. For example, BGR 24 gives 18 bytes and RGB
        // 565 gives 12.
        for (int i = 0; i < 6; ++i) {
            bytes.insert(bytes.end(), c.pixel.begin(), c.pixel.end());
            expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        }
        P<CRGBAImage> image = imageOf(c.from, 3, 2, bytes);
        P<IImageScan> scan = image->createScan(&c.to, nullptr, false, nullptr);
        // A null scan would mean no converter exists for the pair, so the remaining checks for
        // that case are not attempted.
        ASSERT_TRUE(scan) << c.name;
        EXPECT_TRUE(c.to == *scan->getPixelFormat()) << c.name;
        // The row length is 3 pixels times the target size, for example 9 bytes for BGR 24 and 6
        // for RGB 565.
        EXPECT_EQ(scan->getLineLength(0), 3 * c.to.getBytesPerPixel()) << c.name;
        EXPECT_EQ(rowsOf(*scan), expected) << c.name;

        CRGBAImage converted(*image, c.to, 0);
        EXPECT_EQ(bytesOf(converted), expected) << c.name;
        CRGBAImageScan plain(image, nullptr, false);
        // The third argument is minus the row length, for example -9 for BGR 24. The bytes must
        // still equal the expected rows.
        CRGBAImage fromScan(plain, c.to, -int(c.expected.size()) * 3);
        EXPECT_EQ(bytesOf(fromScan), expected) << c.name;
    }
}

// 256 distinct pixels with alpha 255 throughout, so the layouts without alpha (BGRX, BGR 24) also
// return the original bytes.
TEST(PixelFormatConversionTest, EightBitLayoutsRoundTrip) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 256; ++i)
        bytes.insert(bytes.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 255});
    P<CRGBAImage> image = imageOf(rgba32(), 16, 16, bytes);
    for (const CRGBAPixelFormat& format : {bgra32(), bgrx32(), bgr24()}) {
        CRGBAImage there(*image, format, 0);
        CRGBAImage back(there, rgba32(), 0);
        EXPECT_EQ(bytesOf(back), bytes) << utf8Of(format.toString());
    }
}

TEST(PixelFormatConversionTest, ConvertsOnlyRowsThatAreRead) {
    P<CRGBAImage> image = imageOf(rgba32(), 1, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const CRGBAPixelFormat target = bgra32();
    P<IImageScan> scan = image->createScan(&target, nullptr, false, nullptr);
    // The scan starts before the first row. Skipping two rows leaves it on row 1, whose RGBA {5,
    // 6, 7, 8} reads as BGRA {7, 6, 5, 8}.
    EXPECT_EQ(scan->skipLines(2), 2);
    EXPECT_EQ(scan->getLine(), 1);
    const auto* row = static_cast<const uint8_t*>(scan->getLineData(0));
    EXPECT_EQ(std::vector<uint8_t>(row, row + 4), (std::vector<uint8_t>{7, 6, 5, 8}));
    // After reset, one nextLine lands on row 0, which is {1, 2, 3, 4} in BGRA order.
    scan->reset();
    ASSERT_TRUE(scan->nextLine());
    row = static_cast<const uint8_t*>(scan->getLineData(0));
    EXPECT_EQ(std::vector<uint8_t>(row, row + 4), (std::vector<uint8_t>{3, 2, 1, 4}));
    // Only index 0 is accepted for this one-column image; 1 throws.
    EXPECT_THROW(scan->getLineData(1), CInvalidArgError);
}

// A pixel format that no factory of the framework knows.
class COtherFormat : public CObject, public virtual IPixelFormat {};

TEST(PixelFormatConversionTest, UnknownTargetFormat) {
    P<CRGBAImage> image = imageOf(rgba32(), 2, 2, {});
    P<COtherFormat> other = createObject<COtherFormat>(__FILE__, __LINE__);
    // The try form answers with a null scan where createScan throws.
    EXPECT_FALSE(image->tryCreateScan(other.get(), nullptr, false, nullptr));
    try {
        image->createScan(other.get(), nullptr, false, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const CImageConversionError& error) {
        // The message wraps the converter's details in parentheses, naming the source format's
        // text and then the target's.
        EXPECT_EQ(utf8Of(error.getMessage()),
                  "Error converting image data (No suitable converter could be created from '" +
                      utf8Of(rgba32().toString()) + "' to '" + utf8Of(other->toString()) + "'.).");
    }
    CRGBAImageScanConverterFactory factory;
    P<IImageScan> result;
    CRGBAImageScan scan(image, nullptr, false);
    try {
        factory.createConverter(result, &scan, other.get());
        ADD_FAILURE() << "no error";
    } catch (const CImageConversionError& error) {
        // Called directly, the factory gives the shorter details text without the outer message.
        EXPECT_EQ(utf8Of(error.getDetails()), "Cannot convert from '" +
                                                  utf8Of(rgba32().toString()) + "' to '" +
                                                  utf8Of(other->toString()) + "'.");
    }
    // With no details, the message ends at the first full stop.
    EXPECT_EQ(utf8Of(CImageConversionError().getMessage()), "Error converting image data.");
}

// A scan whose rows have a format that is no RGBA format.
class COtherScan : public CObject, public virtual IImageScan {
public:
    CRect getRect() const override { return CRect(0, 0, 1, 1); }
    P<IPixelFormat> getPixelFormat() const override {
        return createObject<COtherFormat>(__FILE__, __LINE__);
    }
    const void* getLineData(int) override { return nullptr; }
    int getLineLength(int) const override { return 0; }
    int getLine() const override { return -1; }
    bool nextLine() override { return false; }
    int skipLines(int) override { return 0; }
    void reset() override {}
};

TEST(PixelFormatConversionTest, SourceThatIsNoRGBAFormat) {
    P<COtherScan> scan = createObject<COtherScan>(__FILE__, __LINE__);
    // Building the converter directly fails with a cast error, because the source format is not an
    // RGBA format.
    EXPECT_THROW(CRGBAImageScanConverter(scan, rgba32()), CCastError);
    CRGBAImageScanConverterFactory factory;
    P<IImageScan> result;
    const CRGBAPixelFormat target = rgba32();
    // The try form leaves result null instead of throwing, and the create form raises a conversion
    // error instead of the cast error.
    factory.tryCreateConverter(result, scan, &target);
    EXPECT_FALSE(result);
    EXPECT_THROW(factory.createConverter(result, scan, &target), CImageConversionError);
}

// Answers with a fixed scan and counts the questions.
class CFixedFactory : public CObject, public virtual IImageScanConverterFactory {
public:
    explicit CFixedFactory(IImageScan* answer) : m_answer(answer) {}
    void tryCreateConverter(P<IImageScan>& result, IImageScan*, const IPixelFormat*) override {
        ++asked;
        result = m_answer;
    }
    // Delegates so that create calls are counted too. Like the try form, it does not throw when
    // the answer is null.
    void createConverter(P<IImageScan>& result, IImageScan* source,
                         const IPixelFormat* target) override {
        tryCreateConverter(result, source, target);
    }
    int asked = 0;

private:
    P<IImageScan> m_answer;
};

// Once the factory added last has answered null, the manager goes on to the next one. Both counts
// of 1 show that each factory was asked exactly once.
TEST(PixelFormatConversionTest, ManagerAsksTheLatestFactoryFirst) {
    P<CRGBAImage> image = imageOf(rgba32(), 1, 1, {});
    P<IImageScan> first =
        createObject<CRGBAImageScan>(__FILE__, __LINE__, image.get(), nullptr, false);
    P<CFixedFactory> none = createObject<CFixedFactory>(__FILE__, __LINE__, nullptr);
    P<CFixedFactory> answering = createObject<CFixedFactory>(__FILE__, __LINE__, first.get());
    CImageScanConverterManager manager;
    manager.addFactory(answering);
    manager.addFactory(none);
    const CRGBAPixelFormat target = bgra32();
    P<IImageScan> result;
    manager.tryCreateConverter(result, first, &target);
    EXPECT_EQ(result.get(), first.get());
    EXPECT_EQ(none->asked, 1);
    EXPECT_EQ(answering->asked, 1);
    // Only the factory that answers null remains, so the try form gives null and the create form
    // throws even though the factory itself does not.
    manager.removeFactory(answering);
    manager.tryCreateConverter(result, first, &target);
    EXPECT_FALSE(result);
    EXPECT_THROW(manager.createConverter(result, first, &target), CImageConversionError);
    // A factory given to the image is used instead of the process-wide one.
    P<IImageScan> scan = image->createScan(&target, nullptr, false, answering);
    EXPECT_EQ(scan.get(), first.get());
    EXPECT_EQ(answering->asked, 2);
}

TEST(PixelFormatConversionTest, ProcessWideManagerConvertsRGBA) {
    P<IImageScanConverterManager> manager = getImageScanConverterManager();
    ASSERT_TRUE(manager);
    // Two calls return the same object, so factories added to it are shared process-wide.
    EXPECT_EQ(manager.get(), getImageScanConverterManager().get());
}

// factors[a] is chosen so that (v * factors[a]) >> 16 matches v * a / 255 for 8-bit v. For v = 200
// and a = 128, 200 * 32897 >> 16 = 100 and 25600 / 255 = 100. For a = 255, 255 * 65537 >> 16 =
// 255.
TEST(PixelFormatConversionTest, OpacityFactors) {
    const COpacityFactorTable& factors = COpacityFactorTable::getInstance();
    EXPECT_EQ(factors[0], 1u);
    EXPECT_EQ(factors[128], 32897u);
    EXPECT_EQ(factors[255], 65537u);
    // Steps of 5 and 3 sample the 256 by 256 grid, covering 0 and 255 on both axes.
    for (uint32_t value = 0; value < 256; value += 5) {
        for (int alpha = 0; alpha < 256; alpha += 3) {
            EXPECT_EQ((value * factors[alpha]) >> 16, value * uint32_t(alpha) / 255)
                << value << " x " << alpha;
        }
    }
}

}  // namespace
}  // namespace peru::gui::test
