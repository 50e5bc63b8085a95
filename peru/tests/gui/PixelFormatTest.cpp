// CRGBAPixelFormat: equality over the whole layout, the description text and
// the try-cast; parseColor over good and bad texts.

#include <gtest/gtest.h>

#include "peru/CParseError.h"
#include "peru/gui/parseColor.h"
#include "pixelTestSupport.h"

namespace peru::gui::test {
namespace {

// The constructor takes bits per pixel, then bit count and offset for red, green, blue and alpha.
// rgba32 is red at 0, green at 8, blue at 16 and alpha at 24.
TEST(PixelFormatTest, EqualOnlyWhenEveryFieldMatches) {
    const CRGBAPixelFormat base = rgba32();
    struct Case {
        const char* name;
        CRGBAPixelFormat other;
        bool equal;
    };
    // Apart from "same", each row changes exactly one field of the base.
    const Case cases[] = {
        {"same", CRGBAPixelFormat(32, 8, 0, 8, 8, 8, 16, 8, 24), true},
        {"bits per pixel", CRGBAPixelFormat(24, 8, 0, 8, 8, 8, 16, 8, 24), false},
        {"red bits", CRGBAPixelFormat(32, 7, 0, 8, 8, 8, 16, 8, 24), false},
        {"red offset", CRGBAPixelFormat(32, 8, 1, 8, 8, 8, 16, 8, 24), false},
        {"green bits", CRGBAPixelFormat(32, 8, 0, 7, 8, 8, 16, 8, 24), false},
        {"green offset", CRGBAPixelFormat(32, 8, 0, 8, 9, 8, 16, 8, 24), false},
        {"blue bits", CRGBAPixelFormat(32, 8, 0, 8, 8, 7, 16, 8, 24), false},
        {"blue offset", CRGBAPixelFormat(32, 8, 0, 8, 8, 8, 17, 8, 24), false},
        {"alpha bits", CRGBAPixelFormat(32, 8, 0, 8, 8, 8, 16, 0, 24), false},
        {"alpha offset", CRGBAPixelFormat(32, 8, 0, 8, 8, 8, 16, 8, 0), false},
        {"swapped red and blue", bgra32(), false},
    };
    for (const Case& c : cases) {
        // Both operators are checked, so != has to be the exact inverse of ==.
        EXPECT_EQ(base == c.other, c.equal) << c.name;
        EXPECT_EQ(base != c.other, !c.equal) << c.name;
    }
}

// A pixel format that is no RGBA format.
class COtherFormat : public CObject, public virtual IPixelFormat {};

TEST(PixelFormatTest, NoRGBAFormatIsNeverEqual) {
    P<COtherFormat> other = createObject<COtherFormat>(__FILE__, __LINE__);
    // Comparing with a format that is not RGBA gives "not equal" rather than throwing.
    EXPECT_FALSE(rgba32() == *other);
    EXPECT_TRUE(rgba32() != *other);
    EXPECT_EQ(findRGBAPixelFormat(other.get()), nullptr);
    // A null pointer and a non-RGBA object both give null, so callers can use the result as an
    // RGBA test.
    EXPECT_EQ(findRGBAPixelFormat(static_cast<IBase*>(nullptr)), nullptr);
}

TEST(PixelFormatTest, CopiesKeepTheLayoutButNotTheReferenceCount) {
    P<CRGBAPixelFormat> held = createObject<CRGBAPixelFormat>(__FILE__, __LINE__, bgr24());
    P<CRGBAPixelFormat> second = held;
    // The copy gets the layout but a reference count of 1, while held is shared by two pointers.
    const CRGBAPixelFormat copy(*held);
    EXPECT_TRUE(copy == *held);
    EXPECT_EQ(copy.getRefCount(), 1);
    CRGBAPixelFormat assigned;
    // Assigning through the interface reference also copies the layout.
    assigned = static_cast<const IRGBAPixelFormat&>(*held);
    EXPECT_TRUE(assigned == bgr24());
}

TEST(PixelFormatTest, DescriptionNamesEveryField) {
    // The text must match exactly, including the space after "r:" and none after "g:", "b:" and
    // "a:".
    EXPECT_EQ(utf8Of(CRGBAPixelFormat(24, 8, 16, 8, 8, 8, 0, 0, 0).toString()),
              "RGBA pixel format (bpp: 24, r: 8 bits at 16, g:8 bits at 8, b:8 bits at 0, "
              "a:0 bits at 0)");
}

TEST(PixelFormatTest, WellFormedLayouts) {
    EXPECT_TRUE(rgba32().isWellFormed());
    EXPECT_TRUE(bgr24().isWellFormed());
    EXPECT_TRUE(rgb565().isWellFormed());
    // A default-built format is rejected.
    EXPECT_FALSE(CRGBAPixelFormat().isWellFormed());
    // Rejected layouts: 40 bits per pixel, 16-bit red, red at bit 28 running past 32 bits, and a
    // negative offset.
    EXPECT_FALSE(CRGBAPixelFormat(40, 8, 0, 8, 8, 8, 16, 8, 24).isWellFormed());
    EXPECT_FALSE(CRGBAPixelFormat(32, 16, 0, 8, 16, 8, 24, 0, 0).isWellFormed());
    EXPECT_FALSE(CRGBAPixelFormat(32, 8, 28, 8, 8, 8, 16, 0, 0).isWellFormed());
    EXPECT_FALSE(CRGBAPixelFormat(32, 8, -1, 8, 8, 8, 16, 0, 0).isWellFormed());
}

TEST(ParseColorTest, Texts) {
    struct Case {
        const char* text;
        bool ok;
        Color value;
        const char* message;
    };
    // Red is stored in the low byte, then green, then blue: "#123456" gives 0x00563412. Letter
    // case does not matter.
    const Case cases[] = {
        {"#ff8000", true, 0x000080FF, nullptr},
        {"#FF8000", true, 0x000080FF, nullptr},
        {"#000000", true, 0, nullptr},
        {"#FFFFFF", true, 0x00FFFFFF, nullptr},
        {"#123456", true, 0x00563412, nullptr},
        {"ff8000", false, 0, "Error parsing color value."},
        {"#ff800", false, 0, "Error parsing color value."},
        {"#ff8000a", false, 0, "Error parsing color value."},
        {"", false, 0, "Error parsing color value."},
        {"#ff80zz", false, 0, "Error parsing color value."},
        {"#zz8000", false, 0, "Error parsing integer."},
        {"#+f8000", false, 0, "Error parsing integer."},
    };
    for (const Case& c : cases) {
        if (c.ok) {
            EXPECT_EQ(parseColor(String(c.text)), c.value) << c.text;
            continue;
        }
        // An accepted text that should have failed is reported by name, and the error text is
        // compared for each rejected case.
        try {
            parseColor(String(c.text));
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const CParseError& error) {
            EXPECT_EQ(utf8Of(error.getMessage()), c.message) << c.text;
        }
    }
    // A null string throws the same parse error as a malformed one.
    EXPECT_THROW(parseColor(String(null)), CParseError);
}

}  // namespace
}  // namespace peru::gui::test
