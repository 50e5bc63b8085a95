// Messages and idle with the wx loop active: the whole GUI run on the
// display, application messages posted during the start from two threads
// arriving once each, in order, when the main dialog's loop is first idle.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <thread>
#include <vector>

#include <win32/messageBox.h>

#include "appTestSupport.h"
#include "runGuiTestSupport.h"
#include "win32/wx/test/guiTestEnvironment.h"

namespace {

using vexcda::test::TakenMessage;

TEST(GuiAppMessages, MessagesOfTheStartArriveInOrderAtTheMainDialogsFirstIdleMoment) {
    REQUIRE_DISPLAY();
    vexcda::test::AppFixtureFolder fixture;
    setenv("XDG_DATA_HOME", (fixture.folder().path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (fixture.folder().path() / "cache").c_str(), 1);
    std::vector<std::u16string> boxes;
    win32::controls::setMessageBoxResponder([&boxes](const win32::controls::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        return IDOK;
    });
    vexcda::test::setArguments({});
    {
        vexcda::test::CRecordingApp app;
        app.InitFeatureSet();
        app.ParseCommandLine();
        auto engine = vexcda::test::loadRealEngine();
        ASSERT_TRUE(engine && app.BindEngine(engine.get()));

        std::thread first([&app] { app.PostAppMessage(1817, 1, 0); });
        first.join();
        app.PostAppMessage(1817, 2, 0);
        std::thread second([&app] { app.PostAppMessage(1817, 3, 0); });
        second.join();

        app.RunGui();
        EXPECT_TRUE(app.mainWindowSeen);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(app.taken, (std::vector<TakenMessage>{{1817, 1, 0}, {1817, 2, 0}, {1817, 3, 0}}));
        EXPECT_FALSE(app.IsHoldingPostedMessages());
    }
    win32::controls::setMessageBoxResponder(nullptr);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
}

} // namespace
