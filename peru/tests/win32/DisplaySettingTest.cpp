// Display modes and display devices made from records, file versions made
// from the two version words.

#include <gtest/gtest.h>

#include "peru/IArray.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/win32/CDisplayInformation.h"
#include "peru/win32/CDisplaySetting.h"
#include "peru/win32/CFileVersion.h"
#include "sysRootTestSupport.h"

namespace peru::win32 {
namespace {

using test::utf8Of;

// The record fields are, in order, width, height, x, y, frequency, bits per pixel and logical
// pixels, which is the order the expectations read them back. The negative x of -1920 must come
// back unchanged.
TEST(DisplaySettingTest, aModeAnswersExactlyItsValues) {
    P<CDisplaySetting> setting =
        createObject<CDisplaySetting>(__FILE__, __LINE__, DisplayModeRecord{1920, 1080, -1920, 0, 60, 32, 96});
    EXPECT_EQ(setting->getResolution().width, 1920);
    EXPECT_EQ(setting->getResolution().height, 1080);
    EXPECT_EQ(setting->getPosition().x, -1920);
    EXPECT_EQ(setting->getPosition().y, 0);
    EXPECT_EQ(setting->getFrequency(), 60);
    EXPECT_EQ(setting->getBitsPerPixel(), 32);
    EXPECT_EQ(setting->getLogicalPixels(), 96);
}

TEST(DisplaySettingTest, fileVersionsSplitTheTwoWords) {
    const struct {
        uint32_t mostSignificant;
        uint32_t leastSignificant;
        const char *text;
    } cases[] = {
        {0x00050002u, 0x00010007u, "5.2.1.7"},
        {0xFFFF0000u, 0x0000FFFFu, "65535.0.0.65535"},
        {0, 0, "0.0.0.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf8Of(CFileVersion(c.mostSignificant, c.leastSignificant).toString()), c.text);
    }
}

// The monitor name is trimmed of its outer spaces and is used in place of the adapter name when
// present; with no monitor, the trimmed adapter name is used. Bounds take x and y from the current
// mode's position and the size from its resolution: {1920, 1200, 1280, 0} gives {1280, 0, 1920,
// 1200}.
TEST(DisplaySettingTest, displayDevicesTakeTheMonitorNameAndTheirModes) {
    const struct {
        const char *name;
        DisplayDeviceRecord record;
        const char *expectedName;
        int32_t settingCount;
        IDisplayInformation::Bounds bounds;
    } cases[] = {
        {"monitor attached",
         {"  Radeon Display  ",
          std::string(" DELL U2415 "),
          {{1920, 1200, 0, 0, 60, 32, 96}, {1280, 1024, 0, 0, 60, 32, 96}},
          DisplayModeRecord{1920, 1200, 1280, 0, 60, 32, 96}},
         "DELL U2415",
         2,
         {1280, 0, 1920, 1200}},
        {"no monitor", {"  Radeon Display  ", std::nullopt, {}, std::nullopt}, "Radeon Display", 0, {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        P<CDisplayInformation> display = createObject<CDisplayInformation>(__FILE__, __LINE__, c.record);
        EXPECT_EQ(utf8Of(display->getName()), c.expectedName);
        EXPECT_EQ(display->getSettings()->getLength(), c.settingCount);
        const IDisplayInformation::Bounds bounds = display->getBounds();
        EXPECT_EQ(bounds.x, c.bounds.x);
        EXPECT_EQ(bounds.y, c.bounds.y);
        EXPECT_EQ(bounds.width, c.bounds.width);
        EXPECT_EQ(bounds.height, c.bounds.height);
        // Even the case with no current mode record must still give a non-null current setting.
        // Its bounds are then all zero.
        ASSERT_TRUE(display->getCurrentSetting());
    }
}

} // namespace
} // namespace peru::win32
