// The system information's monitors, work area and screen-size check over an
// injected display source, and its processes over a fixture /proc.

#include <gtest/gtest.h>

#include "peru/CError.h"
#include "peru/CInvalidArgError.h"
#include "peru/IArray.h"
#include "peru/IProcessInformationNode.h"
#include "peru/cast.h"
#include "peru/createObject.h"
#include "peru/win32/CHeadlessDisplaySource.h"
#include "peru/win32/CSystemInformation.h"
#include "sysRootTestSupport.h"

namespace peru::win32 {
namespace {

using test::utf8Of;

// Monitors given by the test; records the message boxes; may fail once.
class CFakeDisplaySource : public CObject, public IDisplaySource {
public:
    explicit CFakeDisplaySource(std::vector<MonitorRecord> monitors) : monitors(std::move(monitors)) {}

    std::optional<std::vector<MonitorRecord>> getMonitors() override {
        ++fetches;
        if (failuresLeft > 0) {
            --failuresLeft;
            return std::nullopt;
        }
        return monitors;
    }
    WorkAreaRecord getWorkArea() override { return WorkAreaRecord{0, 0, 1920, 1040}; }
    std::vector<DisplayDeviceRecord> getDisplayDevices() override { return {}; }
    void showMessageBox(HWND, const String &text, const String &caption, uint32_t flags) override {
        boxes.push_back(utf8Of(caption) + "|" + utf8Of(text) + "|" + std::to_string(flags));
    }

    std::vector<MonitorRecord> monitors;
    std::vector<std::string> boxes;
    int fetches = 0;
    int failuresLeft = 0;
};

struct Screens {
    explicit Screens(std::vector<MonitorRecord> monitors)
        : source(createObject<CFakeDisplaySource>(__FILE__, __LINE__, std::move(monitors))),
          information(createObject<CSystemInformation>(__FILE__, __LINE__, P<IDisplaySource>(source.get()))) {}
    P<CFakeDisplaySource> source;
    P<CSystemInformation> information;
};

TEST(SystemInformationTest, oneMonitorAtTheOrigin) {
    Screens screens({{0, 0, 1920, 1080, 32, 96}});
    CSystemInformation &info = *screens.information;
    EXPECT_EQ(info.getMonitorCount(), 1);
    EXPECT_EQ(info.getPrimaryMonitor(), 0);
    EXPECT_EQ(info.getMonitorAt(1919, 1079, false), 0);
    EXPECT_EQ(info.getMonitorAt(1920, 0, false), -1);
    EXPECT_EQ(info.getMonitorAt(1920, 0, true), 0);
    EXPECT_EQ(info.getMonitorAt(-1, 0, false), -1);
    EXPECT_EQ(info.getMonitorBitsPerPixel(0), 32);
    EXPECT_EQ(info.getPrimaryMonitorDpi(), 96);
    int32_t left = 1, top = 1, width = 0, height = 0;
    info.getMonitorRect(0, left, top, width, height);
    EXPECT_EQ(std::vector<int32_t>({left, top, width, height}), std::vector<int32_t>({0, 0, 1920, 1080}));
    info.getWorkArea(left, top, width, height);
    EXPECT_EQ(std::vector<int32_t>({left, top, width, height}), std::vector<int32_t>({0, 0, 1920, 1040}));
    EXPECT_EQ(screens.source->fetches, 1);
}

TEST(SystemInformationTest, primaryIsTheMonitorHoldingTheOrigin) {
    const struct {
        const char *name;
        std::vector<MonitorRecord> monitors;
        int32_t primary;
        int32_t atPoint;
    } cases[] = {
        {"second holds the origin", {{-1280, 0, 1280, 1024, 32, 96}, {0, 0, 1920, 1080, 32, 144}}, 1, 0},
        {"none holds the origin", {{100, 100, 800, 600, 32, 96}, {900, 100, 800, 600, 32, 96}}, 0, -1},
        {"first of two overlapping", {{0, 0, 1920, 1080, 32, 96}, {0, 0, 1280, 1024, 32, 96}}, 0, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Screens screens(c.monitors);
        EXPECT_EQ(screens.information->getPrimaryMonitor(), c.primary);
        EXPECT_EQ(screens.information->getMonitorAt(-100, 50, false), c.atPoint);
    }
}

TEST(SystemInformationTest, screenSizeChecksScaleByTheMonitorDpi) {
    const struct {
        const char *name;
        int32_t minWidth, minHeight;
        bool showMessage;
        bool result;
        const char *box;
    } cases[] = {
        {"too small at 144 dpi", 1024, 700, true, false,
         "Screen resolution not supported|Viewer is designed for a minimum screen resolution of 1536 x 1050 at 144  "
         "DPI. Please increase the resolution to avoid graphical problems.|64"},
        {"height only", -1, 768, true, false,
         "Screen resolution not supported|Viewer was designed for a minimum vertical screen resolution of 1152 pixels "
         "at 144 DPI. Please increase the resolution to avoid graphical problems.|64"},
        {"width only", 1024, -1, true, false,
         "Screen resolution not supported|Viewer was designed for a minimum horizontal screen resolution of 1536 "
         "pixels at 144 DPI. Please increase the resolution to avoid graphical problems.|64"},
        {"nothing to check", 0, 0, true, true, ""},
        {"large enough", 800, 400, true, true, ""},
        {"too small without a box", 1024, 700, false, false, ""},
        {"width zero checks the height", 0, 480, true, true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Screens screens({{0, 0, 1280, 720, 32, 144}});
        EXPECT_EQ(
            screens.information->checkScreenSize(0, c.minWidth, c.minHeight, String("Viewer"), c.showMessage, nullptr),
            c.result);
        EXPECT_EQ(screens.source->boxes, *c.box ? std::vector<std::string>{c.box} : std::vector<std::string>());
    }
}

TEST(SystemInformationTest, screenSizeAtAPointUsesThatMonitorOrThePrimary) {
    Screens screens({{0, 0, 1920, 1080, 32, 96}, {1920, 0, 1024, 768, 32, 96}});
    EXPECT_TRUE(screens.information->checkScreenSizeAt(100, 100, 1600, 900, String("A"), false, nullptr));
    EXPECT_FALSE(screens.information->checkScreenSizeAt(2000, 100, 1600, 900, String("A"), false, nullptr));
    EXPECT_TRUE(screens.information->checkScreenSizeAt(-500, -500, 1600, 900, String("A"), false, nullptr));
    EXPECT_TRUE(screens.information->checkScreenSize(-1, 99999, 99999, String("A"), true, nullptr));
}

TEST(SystemInformationTest, anApplicationNameKeepsItsPercentSigns) {
    Screens screens({{0, 0, 640, 480, 32, 96}});
    EXPECT_FALSE(screens.information->checkScreenSize(0, 800, 600, String("100%XRES%"), true, nullptr));
    ASSERT_EQ(screens.source->boxes.size(), 1u);
    EXPECT_NE(screens.source->boxes[0].find("100%XRES% is designed for a minimum screen resolution of 800 x 600"),
              std::string::npos);
}

TEST(SystemInformationTest, aFailedFetchThrowsAndIsTriedAgain) {
    Screens screens({{0, 0, 800, 600, 32, 96}});
    screens.source->failuresLeft = 1;
    try {
        screens.information->getMonitorCount();
        FAIL() << "no error";
    } catch (const CError &error) {
        EXPECT_EQ(utf8Of(error.getMessage()), "Error while fetching monitor information");
    }
    EXPECT_EQ(screens.information->getMonitorCount(), 1);
    EXPECT_EQ(screens.source->fetches, 2);
}

TEST(SystemInformationTest, indexesOutsideTheListAreRefused) {
    Screens screens({{0, 0, 800, 600, 32, 96}});
    int32_t left, top, width, height;
    EXPECT_THROW(screens.information->getMonitorRect(1, left, top, width, height), CInvalidArgError);
    EXPECT_THROW(screens.information->getMonitorDpi(-1), CInvalidArgError);
    EXPECT_THROW(screens.information->getMonitorBitsPerPixel(5), CInvalidArgError);
    Screens none({});
    EXPECT_EQ(none.information->getMonitorCount(), 0);
    EXPECT_EQ(none.information->getPrimaryMonitor(), 0);
    EXPECT_THROW(none.information->getPrimaryMonitorDpi(), CInvalidArgError);
    EXPECT_TRUE(none.information->checkScreenSize(-1, 800, 600, String("A"), true, nullptr));
}

TEST(SystemInformationTest, theHeadlessSourceGivesOneSyntheticMonitor) {
    P<CSystemInformation> information = createObject<CSystemInformation>(__FILE__, __LINE__);
    EXPECT_EQ(information->getMonitorCount(), 1);
    EXPECT_EQ(information->getPrimaryMonitorDpi(), 96);
    int32_t left, top, width, height;
    information->getMonitorRect(0, left, top, width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_TRUE(information->checkScreenSize(0, 1024, 768, String("A"), true, nullptr));
    EXPECT_FALSE(information->checkScreenSize(0, 1280, 768, String("A"), true, nullptr));
}

TEST(SystemInformationTest, processesComeFromTheSnapshot) {
    test::SysRootFixture root;
    root.write("/proc/1/stat", "1 (init) S 0 1 1 0\n");
    root.write("/proc/40/stat", "40 (shell) S 1 40 40 0\n");
    root.write("/proc/41/stat", "41 (orphan) S 39 41 41 0\n");
    root.write("/proc/42/stat", "42 (child) S 40 42 40 0\n");
    P<CSystemInformation> information = createObject<CSystemInformation>(__FILE__, __LINE__);
    EXPECT_EQ(information->getProcesses()->getLength(), 4);
    P<IArray> roots = information->getRootProcesses();
    ASSERT_EQ(roots->getLength(), 2);
    EXPECT_EQ(cast<IProcessInformation>(roots->get(1))->getProcessId(), 41u);
    P<IArray> tree = information->getProcessTree();
    ASSERT_EQ(tree->getLength(), 2);
    IProcessInformationNode *init = cast<IProcessInformationNode>(tree->get(0));
    P<IArray> children = init->getChildren();
    ASSERT_EQ(children->getLength(), 1);
    IProcessInformationNode *shell = cast<IProcessInformationNode>(children->get(0));
    EXPECT_EQ(utf8Of(shell->getName()), "shell");
    EXPECT_EQ(shell->getChildren()->getLength(), 1);
}

} // namespace
} // namespace peru::win32
