// A "-notify" start hands its transfer file to the notification program and
// runs no GUI; any other file starts normally with nothing to start.

#include <gtest/gtest.h>

#include "appTestSupport.h"

namespace {

using vexcda::test::parsedApp;

class PreGuiModes : public testing::Test {
protected:
    // Starts the app with the arguments and answers HandlePreGuiParams.
    bool handled(const std::vector<std::string>& arguments) {
        auto app = parsedApp(arguments);
        app->SetNotificationLauncher([this](const std::u16string& file) {
            launched.push_back(file);
            return true;
        });
        return app->HandlePreGuiParams();
    }

    vexcda::test::AppFixtureFolder fixture;
    std::vector<std::u16string> launched;
};

TEST_F(PreGuiModes, ATransferFileGoesToTheNotificationProgram) {
    EXPECT_FALSE(handled({"-notify", "/tmp/my folder/ovnotify_ab12_TmpMsg"}));
    EXPECT_EQ(launched, (std::vector<std::u16string>{u"/tmp/my folder/ovnotify_ab12_TmpMsg"}));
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
