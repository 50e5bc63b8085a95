// The settings provider: defaults, scaling, the skin's settings element and
// indexes outside the tables, which must touch nothing.

#include <gtest/gtest.h>

#include "diravazozo5/CSettingsProvider.h"
#include "diravazozo5/createNavigationMenu.h"
#include "menuTestSupport.h"
#include "peru/createObject.h"

using namespace diravazozo5;
using menutest::SettingsElement;

namespace {

// Each call builds a fresh provider, so every test, and each case inside a loop, starts from the
// default tables with no state left over from another.
peru::P<CSettingsProvider> provider() { return peru::createObject<CSettingsProvider>(__FILE__, __LINE__, 1); }

// Colours pack red in the low byte: the hover test below expects r=10, g=20, b=30 as 10 | 20 << 8
// | 30 << 16. So 0xFF0000 is full blue.
constexpr uint32_t BLUE = 0xFF0000;

}  // namespace

TEST(SettingsProvider, StartsWithTheDefaultTables) {
    auto settings = provider();
    EXPECT_EQ(settings->getInt(1), 4);
    EXPECT_EQ(settings->getInt(11), 500);
    EXPECT_EQ(settings->getMargins(2), (Margins{38, 32, 38, 32}));
    EXPECT_EQ(settings->getSize(5), (Size{26, 16}));
    EXPECT_EQ(menutest::utf8(settings->getString(1)), "Most Used");
    peru::P<IFontInfo> font = settings->getFont(3, false, false, false);
    EXPECT_EQ(font->getColor(), BLUE);
    EXPECT_EQ(font->getHeight(), 16);
    EXPECT_FALSE(font->isBold());
}

// Margins and sizes are multiplied by the scale when read, and the result is truncated: 38 × 1.5 =
// 57, 32 × 1.5 = 48.
TEST(SettingsProvider, ScaleMultipliesMarginsAndSizesTruncating) {
    auto settings = provider();
    settings->setScale(1.5);
    EXPECT_EQ(settings->getMargins(2), (Margins{57, 48, 57, 48}));
    EXPECT_EQ(settings->getSize(3), (Size{22, 22}));
    settings->setMargins(7, Margins{1, 2, 3, 5});
    // {1, 2, 3, 5} × 1.5 gives 1.5, 3, 4.5 and 7.5; truncation turns these into 1, 3, 4 and 7, not
    // rounded values.
    EXPECT_EQ(settings->getMargins(7), (Margins{1, 3, 4, 7}));
    settings->setScale(1.0);
    // Returning to scale 1.0 gives back the stored values, so scaling is applied on reading and
    // never written into the table.
    EXPECT_EQ(settings->getMargins(7), (Margins{1, 2, 3, 5}));
}

TEST(SettingsProvider, FontsWithoutColoursAreBlueAtFullOpacity) {
    auto settings = provider();
    SettingsElement xml("<settings><fonts><title><normal name=\"Tahoma\" height=\"20\"/></title></fonts></settings>");
    settings->loadSettings(xml.element());
    // Row 0 is the title row and row 1 the text row, as the loaded elements show. The four states
    // are all flags false, then each flag set alone.
    for (int row = 0; row < CSettingsProvider::FONT_ROW_COUNT; ++row) {
        for (int state = 0; state < 4; ++state) {
            peru::P<IFontInfo> font = settings->getFont(row, state == 1, state == 2, state == 3);
            EXPECT_EQ(font->getColor(), BLUE) << row << " " << state;
            EXPECT_EQ(font->getOpacity(), 1.0);
        }
    }
    EXPECT_EQ(settings->getFont(0, false, false, false)->getHeight(), 20);
    EXPECT_EQ(settings->getFont(0, true, false, false)->getHeight(), 20);
    // Normal and hover share the loaded height but come back as distinct font objects.
    EXPECT_NE(settings->getFont(0, true, false, false).get(), settings->getFont(0, false, false, false).get());
}

TEST(SettingsProvider, AColourRowWithoutNormalIsBlackExceptItsOwnVariants) {
    auto settings = provider();
    SettingsElement xml("<settings><colors><title><hover r=\"10\" g=\"20\" b=\"30\" a=\"51\"/></title></colors>"
                        "</settings>");
    settings->loadSettings(xml.element());
    EXPECT_EQ(settings->getFont(0, false, false, false)->getColor(), 0u);
    EXPECT_EQ(settings->getFont(0, false, true, false)->getColor(), 0u);
    EXPECT_EQ(settings->getFont(0, false, false, true)->getColor(), 0u);
    peru::P<IFontInfo> hover = settings->getFont(0, true, false, false);
    EXPECT_EQ(hover->getColor(), 10u | (20u << 8) | (30u << 16));
    // The alpha attribute becomes opacity on a 0–255 scale: 51 / 255 = 0.2. The normal, second and
    // third variants stay black.
    EXPECT_DOUBLE_EQ(hover->getOpacity(), 0.2);
}

TEST(SettingsProvider, FontAttributesFallBackOneByOne) {
    struct Case {
        const char* attributes;
        int height;
        bool bold;
    };
    const Case cases[] = {
        {"height=\"abc\"", 16, false}, {"height=\"22\" bold=\"0\"", 22, false},
        {"bold=\"1\"", 16, true},      {"height=\"3\"", 16, false},
    };
    // Each case uses its own provider, so one case's font never shows up in the next.
    for (const Case& c : cases) {
        auto settings = provider();
        SettingsElement xml(std::string("<settings><fonts><text><normal name=\"Tahoma\" ") + c.attributes +
                            "/></text></fonts></settings>");
        settings->loadSettings(xml.element());
        peru::P<IFontInfo> font = settings->getFont(1, false, false, false);
        // An unparsable height ("abc") and a height of 3 both keep the default 16, while 22 is
        // taken; a missing bold stays false.
        EXPECT_EQ(font->getHeight(), c.height) << c.attributes;
        EXPECT_EQ(font->isBold(), c.bold) << c.attributes;
        EXPECT_EQ(font->getLineSpacing(), 1.0);
    }
}

TEST(SettingsProvider, AMarginElementWithOnlyLeftSetsTheOthersToZero) {
    auto settings = provider();
    SettingsElement xml("<settings><margins><submenu l=\"7\"/></margins>"
                        "<sizes><submenurighticon width=\"9\"/></sizes></settings>");
    settings->loadSettings(xml.element());
    // Index 4 is the submenu margin: only l is given, so top, right and bottom become 0 instead of
    // keeping their defaults, and index 0 keeps {4, 4, 4, 4}.
    EXPECT_EQ(settings->getMargins(4), (Margins{7, 0, 0, 0}));
    EXPECT_EQ(settings->getMargins(0), (Margins{4, 4, 4, 4}));
    // A size element with only a width sets the height to 0, here at index 3.
    EXPECT_EQ(settings->getSize(3), (Size{9, 0}));
}

TEST(SettingsProvider, DisabledWithoutALockedVariantTakesTheNormalOne) {
    auto settings = provider();
    peru::P<IFontInfo> hover = createFontInfo(peru::String("Tahoma"), peru::String(""), 12, 1.0, false, 7, 1.0);
    settings->setFont(0, 2, hover.get());
    // A font stored in slot 2 of row 0 is what getFont returns for the hover flag alone.
    EXPECT_EQ(settings->getFont(0, true, false, false).get(), hover.get());
    // Hover combined with the last flag does not fall back to the stored hover font; it returns a
    // different font in the default blue.
    EXPECT_NE(settings->getFont(0, true, false, true).get(), hover.get());
    EXPECT_EQ(settings->getFont(0, true, false, true)->getColor(), BLUE);
}

TEST(SettingsProvider, AnEmptyRowGetsTheBoldBlackDefaultStored) {
    auto settings = provider();
    // Every variant of row 2 is cleared at once.
    settings->setFonts(2, nullptr, nullptr, nullptr, nullptr);
    peru::P<IFontInfo> first = settings->getFont(2, false, false, false);
    EXPECT_TRUE(first->isBold());
    EXPECT_EQ(first->getColor(), 0u);
    // The bold black fallback is stored on first use, so later calls return the same object.
    EXPECT_EQ(settings->getFont(2, false, false, false).get(), first.get());
}

TEST(SettingsProvider, IndexesOutsideTheTablesTouchNothing) {
    auto settings = provider();
    // The indexes cover negatives, the first one past the margin table (18) and very large values.
    const int outside[] = {-1, -1000000, 18, 99, 1 << 30};
    for (int index : outside) {
        settings->setInt(index, 77);
        settings->setDouble(index, 1.5);
        settings->setMargins(index, Margins{9, 9, 9, 9});
        settings->setSize(index, Size{9, 9});
        settings->setString(index, "x");
        settings->setFont(index, 0, nullptr);
        settings->setFonts(index, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(settings->getInt(index), 0);
        EXPECT_EQ(settings->getDouble(index), 0.0);
        EXPECT_EQ(settings->getMargins(index), Margins{});
        EXPECT_EQ(settings->getSize(index), Size{});
        EXPECT_TRUE(settings->getString(index)->isEmpty());
        peru::P<IFontInfo> font = settings->getFont(index, true, false, false);
        // Even outside every table getFont returns a bold font, never null, and a new object for
        // each call, as the next check shows.
        ASSERT_TRUE(font);
        EXPECT_TRUE(font->isBold());
        EXPECT_NE(settings->getFont(index, false, false, false).get(), font.get());
    }
    // Each table's first index past its end.
    settings->setInt(12, 77);
    EXPECT_EQ(settings->getInt(12), 0);
    settings->setSize(8, Size{9, 9});
    EXPECT_EQ(settings->getSize(8), Size{});
    settings->setString(3, "x");
    EXPECT_TRUE(settings->getString(3)->isEmpty());
    EXPECT_TRUE(settings->getFont(9, false, false, false)->isBold());
    // The real-number table is empty: no index is valid.
    settings->setDouble(0, 2.5);
    EXPECT_EQ(settings->getDouble(0), 0.0);
    // Neighbours of the rejected writes are untouched: integer 11 keeps 500, margin 17 stays empty
    // and size 7 keeps {20, 20}.
    EXPECT_EQ(settings->getInt(11), 500);
    EXPECT_EQ(settings->getMargins(17), Margins{});
    EXPECT_EQ(settings->getSize(7), (Size{20, 20}));
}
