// A "-notify" start hands its transfer file to the notification program and
// runs no GUI; any other file starts normally with nothing to start.

#include <gtest/gtest.h>

#include <stdlib.h>

#include "appTestSupport.h"
#include "vexcda/services/COVNotify.h"

namespace {

using vexcda::test::parsedApp;

class PreGuiModes : public testing::Test {
protected:
    // A session bus address makes notifications supported; the launcher
    // records instead of starting the notification program.
    PreGuiModes() {
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
        COVNotify::SetLauncher([this](const CString& program, const CString& argument) {
            launched.push_back({program.str(), argument.str()});
            return true;
        });
    }
    ~PreGuiModes() override {
        COVNotify::SetLauncher(nullptr);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // Starts the app with the arguments and answers HandlePreGuiParams.
    bool handled(const std::vector<std::string>& arguments) {
        auto app = parsedApp(arguments);
        programFolder = app->GetProgramFolder();
        return app->HandlePreGuiParams();
    }

    vexcda::test::AppFixtureFolder fixture;
    std::vector<std::pair<std::u16string, std::u16string>> launched;
    std::u16string programFolder;
};

TEST_F(PreGuiModes, ATransferFileGoesToTheNotificationProgram) {
    EXPECT_FALSE(handled({"-notify", "/tmp/my folder/ovnotify_ab12_TmpMsg"}));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].first, programFolder + u"ovnotify");
    EXPECT_EQ(launched[0].second, u"/tmp/my folder/ovnotify_ab12_TmpMsg");
}

TEST_F(PreGuiModes, OtherStartsRunTheGuiWithoutLaunching) {
    const std::vector<std::vector<std::string>> starts{
        {"-notify", "/tmp/other_ab12"},
        {"-notify", "/tmp/ovnotify_/x"},
        {"-open", "/tmp/ovnotify_ab12"},
        {"-autoplay", "-copy"},
        {},
    };
    for (const auto& start : starts) EXPECT_TRUE(handled(start)) << testing::PrintToString(start);
    EXPECT_TRUE(launched.empty());
}

} // namespace
