// Mount changes become WM_DEVICECHANGE broadcasts to every top-level window,
// with the mount path and the device node as the message's owned record.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <win32/dbt.h>
#include <win32/win32core.h>
#include <win32/winuser.h>

#include "peru/CObject.h"
#include "peru/createObject.h"
#include "peru/win32/CFileSystem.h"
#include "peru/win32/IMountTableSource.h"
#include "vexcda/app/CDeviceChangeBroadcaster.h"

namespace {

// Serves a mount table from memory. change() swaps the text and calls the registered callback at
// once, on the caller's thread, so the broadcaster reacts before change() returns.
class CFakeMountTable : public peru::CObject, public virtual peru::win32::IMountTableSource {
public:
    explicit CFakeMountTable(std::string table) : m_table(std::move(table)) {}
    std::string readMountInfo() override { return m_table; }
    void startWatching(std::function<void()> changed) override { m_changed = std::move(changed); }
    // Clearing the callback makes later change() calls reach nobody, which the last part of the
    // test relies on after stop().
    void stopWatching() override { m_changed = nullptr; }
    void change(const std::string& table) {
        m_table = table;
        if (m_changed) m_changed();
    }

private:
    std::string m_table;
    std::function<void()> m_changed;
};

// One WM_DEVICECHANGE message as received by a window: the event in wParam and the record's two
// strings.
struct Heard {
    WPARAM event;
    std::u16string mountPath;
    std::u16string deviceNode;
    bool operator==(const Heard&) const = default;
};
// Global because the window procedure has no context of its own; the fixture clears it before each
// test.
std::vector<Heard> g_heard;

LRESULT CALLBACK listeningWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DEVICECHANGE) {
        // Messages without a DeviceChangeRecord payload are passed on without being recorded.
        auto* record = win32core::messagePayload<DeviceChangeRecord>(lParam);
        if (record) g_heard.push_back(Heard{wParam, record->mountPath, record->deviceNode});
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Drains the queue three times so messages posted while earlier ones are dispatched also arrive
// before the checks.
void dispatchPosted() {
    MSG message;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
}

const char kBase[] = "21 1 0:30 / / rw - overlay overlay rw\n";
// mountinfo writes a space in a mount point as \040, which is why the expected path is "/media/usb
// stick/".
const std::string kWithStick = std::string(kBase) + "40 21 8:17 / /media/usb\\040stick rw - vfat /dev/sdb1 rw\n";

class DeviceChanges : public testing::Test {
protected:
    // Two top-level windows of one class, so every broadcast is expected twice.
    DeviceChanges() {
        g_heard.clear();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = listeningWindow;
        windowClass.lpszClassName = u"DeviceChangesTest";
        RegisterClassW(&windowClass);
        for (HWND& window : m_windows)
            window = CreateWindowExW(0, u"DeviceChangesTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                     nullptr);
    }
    ~DeviceChanges() override {
        for (HWND window : m_windows) DestroyWindow(window);
    }
    HWND m_windows[2] = {};
};

TEST_F(DeviceChanges, AnArrivalAndARemovalReachEveryTopLevelWindowWithPathAndDevice) {
    auto table = peru::createObject<CFakeMountTable>(__FILE__, __LINE__, kBase);
    auto fileSystem = peru::createObject<peru::win32::CFileSystem>(__FILE__, __LINE__, table);
    // The broadcaster reads the table through the lambda. The lambda holds its own reference to
    // the fake so it stays alive as long as the broadcaster.
    auto broadcaster = peru::createObject<vxcda::CDeviceChangeBroadcaster>(
        __FILE__, __LINE__, fileSystem, [table] { return table->readMountInfo(); });
    broadcaster->start();

    table->change(kWithStick);
    dispatchPosted();
    const Heard arrival{DBT_DEVICEARRIVAL, u"/media/usb stick/", u"/dev/sdb1"};
    EXPECT_EQ(g_heard, (std::vector<Heard>{arrival, arrival}));

    g_heard.clear();
    table->change(kBase);
    dispatchPosted();
    const Heard removal{DBT_DEVICEREMOVECOMPLETE, u"/media/usb stick/", u"/dev/sdb1"};
    // The removal is reported with the device from the previous table, since the new table no
    // longer lists the mount.
    EXPECT_EQ(g_heard, (std::vector<Heard>{removal, removal})) << "the removed mount keeps its device";

    // After stop() a further change must deliver nothing.
    broadcaster->stop();
    g_heard.clear();
    table->change(kWithStick);
    dispatchPosted();
    EXPECT_TRUE(g_heard.empty());
}

TEST(DeviceChangeMountTable, DevicesAreReadFieldByFieldWithEscapesAndStrangeLinesSkipped) {
    // The source device is taken after the " - " separator, so optional fields such as "shared:5
    // master:2" do not shift it. \134 decodes to a backslash. The \000 line, the relative mount
    // point, the line without a separator and "garbage" are all left out. "/" stays "/", while
    // other mount points gain a trailing slash.
    const std::string table = "21 1 0:30 / / rw - overlay overlay rw\n"
                              "33 21 11:0 / /media/disc ro shared:5 master:2 - udf /dev/sr0 ro\n"
                              "40 21 8:17 / /media/a\\134b rw - vfat /dev/sdb1 rw\n"
                              "41 21 8:18 / /media/nul\\000x rw - vfat /dev/sdb2 rw\n"
                              "42 21 8:19 / relative rw - vfat /dev/sdb3 rw\n"
                              "43 21 8:20 / /media/short rw\n"
                              "garbage\n";
    const auto devices = vxcda::CDeviceChangeBroadcaster::DevicesOf(table);
    const std::map<std::string, std::string> expected{
        {"/", "overlay"}, {"/media/disc/", "/dev/sr0"}, {"/media/a\\b/", "/dev/sdb1"}};
    EXPECT_EQ(devices, expected);
}

} // namespace
