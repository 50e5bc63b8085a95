// Icon URIs, the standard icons and the icons the factory can make without a
// toolkit; themed icons and icon files through stand-in loaders.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "peru/CError.h"
#include "peru/CParseError.h"
#include "peru/CURI.h"
#include "peru/IIconFactory.h"
#include "peru/IURI.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/win32/CIcon.h"
#include "peru/win32/CSystemImageList.h"
#include "peru/win32/CWin32IconHandleURI.h"
#include "peru/win32/iconHandles.h"
#include "peru/win32/iconURIs.h"
#include "shellTestSupport.h"

namespace peru::win32 {
namespace {

using test::textOf;

IIconFactory& factory() { return *getGlobalObject<IIconFactory>(); }

P<IURI> uriOf(const char* text) { return createObject<CURI>(__FILE__, __LINE__, String(text)); }

// Builds a blank image of the given size, which the fake theme returns and the handle tests turn
// into icon handles.
P<gui::IRGBAImage> imageOf(int32_t width, int32_t height) {
    const gui::CRGBAPixelFormat format(32, 8, 16, 8, 8, 8, 0, 8, 24);
    return createObject<gui::CRGBAImage>(__FILE__, __LINE__, gui::CSize(width, height), format, 0);
}

// What the stand-in theme was asked last; it has every icon, at the size asked.
std::vector<std::string> askedNames;
int32_t askedSize = 0;
// Records the names and the width it was asked for and returns an image of exactly that size, so
// an icon's size shows which size the factory chose.
P<gui::IRGBAImage> fakeTheme(const std::vector<std::string>& names, int32_t width, int32_t height) {
    askedNames = names;
    askedSize = width;
    return imageOf(width, height);
}

// Installs the fake loader and clears what was recorded, so each test reads only its own request.
// The destructor removes the loader again, which the tests expecting missing themed icons rely on.
struct ScopedThemeLoader {
    ScopedThemeLoader() {
        askedNames.clear();
        askedSize = 0;
        setThemeIconLoader(&fakeTheme);
    }
    ~ScopedThemeLoader() { setThemeIconLoader(nullptr); }
};

TEST(IconFactory, StandardIconURIsOfTheNewerIconLibrary) {
    const char* expected[] = {
        "winresicon:shell32.dll,-1",     "winresicon:imageres.dll,-2",   "winresicon:imageres.dll,-15",
        "winresicon:imageres.dll,-5",    "winresicon:imageres.dll,-4",   "winresicon:imageres.dll,-25",
        "winresicon:imageres.dll,-113",  "winresicon:imageres.dll,-1024", "winresicon:shell32.dll,-242",
        "winresicon:shell32.dll,-299",   "winresicon:imageres.dll,-61",  "winresicon:shell32.dll,-319",
        "winresicon:explorer.exe,-101",  "winresicon:shell32,-1",
    };
    // Kinds 0 to 13 map to these URIs in order; an out-of-range kind such as -1 falls back to the
    // same URI as kind 13.
    for (int32_t kind = 0; kind < 14; ++kind)
        EXPECT_EQ(textOf(factory().getStandardIconURI(kind)), expected[kind]) << kind;
    EXPECT_EQ(textOf(factory().getStandardIconURI(-1)), "winresicon:shell32,-1");
}

// Modules match without regard to case or directory, and "shell32" may drop its ".dll" while
// "explorer" may not; index 0 gives the same name as -1, and an unknown index or module gives an
// empty list.
TEST(IconFactory, StockIconsAreThemedNames) {
    const struct {
        const char* module;
        int32_t index;
        const char* firstName;  // nullptr: no icon
    } cases[] = {
        {"shell32.dll", -4, "folder"},          {"SHELL32.DLL", -5, "folder-open"},
        {"C:\\Windows\\System32\\shell32.dll", -3, "application-x-executable"},
        {"imageres.dll", -15, "application-x-executable"}, {"imageres.dll", -1024, "user-bookmarks"},
        {"shell32", -1, "unknown"},             {"shell32.dll", 0, "unknown"},
        {"shell32.dll", -319, "folder-new"},    {"explorer.exe", -101, "system-file-manager"},
        {"explorer", -101, nullptr},            {"shell32.dll", -9999, nullptr},
        {"other.dll", -4, nullptr},
    };
    for (const auto& entry : cases) {
        const auto names = stockIconNames(entry.module, entry.index);
        if (entry.firstName) {
            ASSERT_FALSE(names.empty()) << entry.module << entry.index;
            EXPECT_EQ(names[0], entry.firstName) << entry.module << entry.index;
        } else {
            EXPECT_TRUE(names.empty()) << entry.module << entry.index;
        }
    }
}

// The smaller side decides: 32 by 16 and 16 by 48 both get the 16 pixel image, and only 32 by 32
// gets 32. An index that is absent or not a number counts as 0.
TEST(IconFactory, ResourceIconsPickTheSmallOrLargeSize) {
    ScopedThemeLoader theme;
    const struct {
        const char* uri;
        int32_t width, height;
        int32_t size;
        const char* name;
    } cases[] = {
        {"winresicon:shell32.dll,-4", 16, 16, 16, "folder"},
        {"winresicon:shell32.dll,-4", 32, 16, 16, "folder"},
        {"winresicon:shell32.dll,-4", 16, 48, 16, "folder"},
        {"winresicon:shell32.dll,-4", 32, 32, 32, "folder"},
        {"winresicon:shell32.dll,x", 32, 32, 32, "unknown"},  // index 0
        {"winresicon:shell32.dll", 32, 32, 32, "unknown"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.uri);
        const P<IIcon> icon = factory().tryLoadIcon(uriOf(entry.uri), entry.width, entry.height);
        ASSERT_TRUE(icon);
        EXPECT_EQ(askedSize, entry.size);
        ASSERT_FALSE(askedNames.empty());
        EXPECT_EQ(askedNames[0], entry.name);
        EXPECT_EQ(icon->getSize(), gui::CSize(entry.size, entry.size));
    }
    EXPECT_FALSE(factory().tryLoadIcon(uriOf("winresicon:unknown.dll,-4"), 16, 16));
}

TEST(IconFactory, SystemIconsAreAlwaysSmall) {
    ScopedThemeLoader theme;
    // Registering a theme name with the system image list yields the index that a winsysicon URI
    // carries.
    const int32_t index = CSystemImageList::getInstance().getIndex({"media-optical"});
    EXPECT_EQ(textOf(makeSystemIconURI(index)), "winsysicon:" + std::to_string(index));
    const P<IIcon> icon = factory().tryLoadIcon(makeSystemIconURI(index), 48, 48);
    ASSERT_TRUE(icon);
    // System icons load at 16 pixels even when 48 is asked for.
    EXPECT_EQ(askedSize, 16);
    EXPECT_EQ(askedNames, std::vector<std::string>{"media-optical"});
    // Unlike a winresicon index, a winsysicon index must be a number; an index beyond the list
    // gives null, not an error.
    EXPECT_FALSE(factory().tryLoadIcon(makeSystemIconURI(100000), 16, 16));
    EXPECT_THROW(factory().tryLoadIcon(uriOf("winsysicon:seven"), 16, 16), CParseError);
}

// With no theme loader installed, resource, system and module resource icons come back null; only
// a malformed winModRes authority still throws.
TEST(IconFactory, WithoutAToolkitThemedIconsAreMissing) {
    EXPECT_FALSE(factory().tryLoadIcon(uriOf("winresicon:shell32.dll,-4"), 16, 16));
    EXPECT_FALSE(factory().tryLoadIcon(makeSystemIconURI(3), 16, 16));
    EXPECT_FALSE(factory().tryLoadIcon(uriOf("winModRes:/*101"), 16, 16));
    EXPECT_THROW(factory().tryLoadIcon(uriOf("winModRes://12x/*101"), 16, 16), CParseError);
}

// tryLoadIcon turns a missing file into null, while loadIcon throws a CError naming the URI.
TEST(IconFactory, MissingFileGivesNullOrTheLoadError) {
    const P<IURI> uri = uriOf("file:///no/such/icon.ico");
    EXPECT_FALSE(factory().tryLoadIcon(uri, 16, 16));
    try {
        factory().loadIcon(uri, 16, 16);
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(test::utf8Of(error.getMessage()), "Error loading icon file:///no/such/icon.ico");
    }
}

// The stride is the byte step from one row to the next. A negative stride, with firstRow at the
// last row in memory, walks the rows upward. In both cases the icon must hold its rows top-down
// and have the picture's own size, not the size requested.
TEST(IconFactory, EmbeddedIconsRoundTripBothRowOrders) {
    // Two rows of two pixels, blue, green, red, alpha each.
    const unsigned char pixels[16] = {1, 2, 3, 255, 4, 5, 6, 128, 7, 8, 9, 0, 10, 11, 12, 64};
    const struct {
        const char* name;
        const unsigned char* firstRow;
        int32_t stride;
        const unsigned char* expectedTop;
    } cases[] = {
        {"top-down", pixels, 8, pixels},
        {"bottom-up", pixels + 8, -8, pixels + 8},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const P<IURI> uri = factory().createEmbeddedIconURI(entry.firstRow, entry.stride, 2);
        EXPECT_TRUE(uri->isScheme(String("embeddedresourceicon")));
        const P<IIcon> icon = factory().loadIcon(uri, 16, 16);
        EXPECT_EQ(icon->getSize(), gui::CSize(2, 2));
        // The pixels are read back from the Windows icon handle itself, so the check covers the
        // handle that was really created.
        const P<gui::IRGBAImage> image = getIconHandleImage(cast<IWin32Icon>(icon.get())->getHandle());
        ASSERT_TRUE(image);
        const auto* rows = static_cast<const unsigned char*>(image->getPixels());
        EXPECT_EQ(std::memcmp(rows, entry.expectedTop, 8), 0);
        // The second image row is the other source row: pixels + 8 for top-down, pixels for
        // bottom-up.
        const unsigned char* expectedBottom = entry.stride > 0 ? pixels + 8 : pixels;
        EXPECT_EQ(std::memcmp(rows + image->getStride(), expectedBottom, 8), 0);
    }
}

TEST(IconFactory, BrokenEmbeddedIconsAreErrorsNotCrashes) {
    const unsigned char pixels[8] = {};
    const std::string good = test::utf8Of(factory().createEmbeddedIconURI(pixels, 8, 1)->getPath());
    const char* broken[] = {
        "",                // nothing at all
        "AQAAAA",          // width only
        "//////////8",     // width and height -1
        "////f////38",     // a giant picture
        "AAAAAAUAAAA",     // no width
    };
    for (const char* path : broken) {
        const P<IURI> uri = makeURI("embeddedresourceicon", String(path));
        // Each broken path must throw a CError from tryLoadIcon instead of returning null.
        EXPECT_THROW(factory().tryLoadIcon(uri, 16, 16), CError) << path;
    }
    // The pixels cut short.
    const P<IURI> shortened = makeURI("embeddedresourceicon", String(good.substr(0, good.size() - 4).c_str()));
    // Dropping the last four characters of the valid path leaves too little pixel data for its
    // stated size.
    EXPECT_THROW(factory().tryLoadIcon(shortened, 16, 16), CError);
}

// A URI from makeIconHandleURI owns its handle until loadIcon moves the handle into the icon,
// which from then on destroys it.
TEST(IconFactory, HandleURIsMoveTheirHandleIntoTheIcon) {
    HICON handle = createIconHandle(imageOf(3, 5));
    P<IIcon> icon;
    {
        P<IURI> uri = makeIconHandleURI(handle);
        EXPECT_EQ(textOf(uri), "winHandle:/" + std::to_string(reinterpret_cast<uintptr_t>(handle)));
        // A clone owns nothing.
        P<IURI> clone = uri->clone();
        // The clone is a plain URI, not a CWin32IconHandleURI, so it never destroys the handle.
        EXPECT_EQ(dynamic_cast<CWin32IconHandleURI*>(clone.get()), nullptr);
        icon = factory().loadIcon(uri, 16, 16);
    }
    // The handle outlives the URI because the icon now owns it, and releasing the icon destroys
    // it.
    ASSERT_TRUE(getIconHandleImage(handle));
    EXPECT_EQ(icon->getSize(), gui::CSize(3, 5));
    EXPECT_EQ(cast<IWin32Icon>(icon.get())->getHandle(), handle);
    icon = nullptr;
    EXPECT_FALSE(getIconHandleImage(handle));

    // Not loaded: the URI destroys its handle.
    HICON other = createIconHandle(imageOf(1, 1));
    // The temporary URI is destroyed at the end of the statement and takes the handle with it, so
    // a second destroy reports failure.
    makeIconHandleURI(other);
    EXPECT_FALSE(getIconHandleImage(other));
    EXPECT_FALSE(destroyIconHandle(other));
    EXPECT_THROW(factory().tryLoadIcon(uriOf("winHandle:/abc"), 16, 16), CParseError);
}

// A CIcon built with false leaves the handle alive when it goes away, while makeIcon yields an
// icon that destroys it. An owning CIcon over a destroyed handle reports an empty size.
TEST(IconFactory, NonOwningIconsLeaveTheHandle) {
    HICON handle = createIconHandle(imageOf(2, 2));
    { createObject<CIcon>(__FILE__, __LINE__, handle, false); }
    EXPECT_TRUE(getIconHandleImage(handle));
    { makeIcon(handle); }
    EXPECT_FALSE(getIconHandleImage(handle));
    EXPECT_EQ(createObject<CIcon>(__FILE__, __LINE__, handle, true)->getSize(), gui::CSize());
}

TEST(IconFactory, IconFileURIsKeepPathAndIndex) {
    // The path is percent-encoded and the icon index is kept as the fragment.
    const P<IURI> uri = makeIconFileURI(String("/usr/share/icons/disc image.ico"), 3);
    EXPECT_EQ(textOf(uri), "iconfile:///usr/share/icons/disc%20image.ico#3");
}

} // namespace
} // namespace peru::win32
