// Messages and idle: application messages held back until the first idle
// moment and then posted once each in order, also when two threads post
// while the queue is emptied; which messages restart idle processing; the
// keys of "IDR_MAINFRAME"; a failing post of an engine object.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include <mfc/CWnd.h>
#include <win32/win32core.h>
#include <win32/winuser.h>

#include "appTestSupport.h"
#include "vlmx/IInterface.h"

namespace {

// One taken message; the defaulted comparison lets whole sequences be compared with EXPECT_EQ.
struct Taken {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Taken&) const = default;
};

// The application messages waiting in the calling thread's queue, taken out.
std::vector<Taken> takeApplicationMessages() {
    std::vector<Taken> taken;
    MSG message;
    // A window of -1 takes only messages posted to the thread rather than to a window, and the
    // range is limited to 1800 to 1899, where the application messages of these tests lie.
    while (PeekMessageW(&message, reinterpret_cast<HWND>(-1), 1800, 1899, PM_REMOVE))
        taken.push_back(Taken{message.message, message.wParam, message.lParam});
    return taken;
}

class AppMessages : public testing::Test {
protected:
    // Empties the queue first so that messages left by an earlier test cannot show up in this one.
    AppMessages() { takeApplicationMessages(); }
    vexcda::test::AppFixtureFolder fixture;
};

TEST_F(AppMessages, MessagesOfTheStartArriveOnceEachInOrderAtTheFirstIdleMoment) {
    CVexCDAApp app;
    EXPECT_TRUE(app.IsHoldingPostedMessages());
    // Posts from two other threads and from this thread are all held; the idle call below must
    // post them in posting order across threads.
    std::thread worker([&app] { app.PostAppMessage(1810, 1, 0); });
    worker.join();
    app.PostAppMessage(1865, 2, 0);
    std::thread second([&app] { app.PostAppMessage(1808, 3, 0); });
    second.join();
    EXPECT_TRUE(takeApplicationMessages().empty()) << "held back before the first idle moment";

    app.OnIdle(0);
    EXPECT_FALSE(app.IsHoldingPostedMessages());
    EXPECT_EQ(takeApplicationMessages(), (std::vector<Taken>{{1810, 1, 0}, {1865, 2, 0}, {1808, 3, 0}}));

    app.PostAppMessage(1817, 4, 0);
    EXPECT_EQ(takeApplicationMessages(), (std::vector<Taken>{{1817, 4, 0}})) << "posted at once";
    // The held list is empty after the first flush, so another idle moment posts nothing.
    app.OnIdle(1);
    EXPECT_TRUE(takeApplicationMessages().empty()) << "a second idle moment posts nothing again";
}

TEST_F(AppMessages, TwoThreadsPostingWhileTheQueueIsEmptiedLoseDoubleAndReorderNothing) {
    CVexCDAApp app;
    constexpr int kEach = 400;
    std::atomic<int> started{0};
    // Both threads wait on started so that their posts overlap each other and the OnIdle below,
    // which flushes while they post.
    auto poster = [&](WPARAM base) {
        ++started;
        while (started < 2) std::this_thread::yield();
        for (int i = 0; i < kEach; ++i) app.PostAppMessage(1810, base + static_cast<WPARAM>(i), 0);
    };
    std::thread first(poster, 0);
    // Bases 0 and 10000 keep the two threads' wParam ranges apart, since each posts only 400.
    std::thread second(poster, 10000);
    while (started < 2) std::this_thread::yield();
    app.OnIdle(0);
    first.join();
    second.join();

    std::map<WPARAM, int> seen;
    WPARAM lastOfFirst = 0, lastOfSecond = 10000;
    bool firstStarted = false, secondStarted = false;
    for (const Taken& taken : takeApplicationMessages()) {
        ++seen[taken.wParam];
        const bool ofFirst = taken.wParam < 10000;
        WPARAM& last = ofFirst ? lastOfFirst : lastOfSecond;
        bool& any = ofFirst ? firstStarted : secondStarted;
        // The first message from each thread has nothing before it to compare with.
        if (any) {
            EXPECT_GT(taken.wParam, last) << "each thread's messages stay in order";
        }
        last = taken.wParam;
        any = true;
    }
    // 800 distinct wParams, each seen once, means nothing was lost or doubled.
    EXPECT_EQ(seen.size(), 2u * kEach);
    for (const auto& [wParam, count] : seen) EXPECT_EQ(count, 1) << wParam;
}

// An engine object that counts its references.
class CountedObject : public vlmx::IInterface {
public:
    // Reference calls only count and never delete, so objects on the stack can be passed; the
    // count starts at 1.
    int32_t AddRef() override { return ++references; }
    int32_t Release() override { return --references; }
    bool QueryInterface(int32_t, void** out) override {
        if (out) *out = nullptr;
        return false;
    }
    int references = 1;
};

TEST_F(AppMessages, AFailingPostReleasesTheEngineObjectItCarriesAndIsLogged) {
    CVexCDAApp app;
    // The first idle moment ends the holding, so the posts below are attempted at once.
    app.OnIdle(0);
    app.m_nThreadID = 0x7FFFFFF0;  // no thread: every post fails
    CountedObject project, file, skin, other;
    app.PostAppMessage(1809, 0, reinterpret_cast<LPARAM>(&project));
    app.PostAppMessage(1811, 0, reinterpret_cast<LPARAM>(&file));
    app.PostAppMessage(1834, 0, reinterpret_cast<LPARAM>(&skin));
    app.PostAppMessage(1810, 0, reinterpret_cast<LPARAM>(&other));
    // 1809, 1811 and 1834 carry an engine object in lParam, and a failed post releases it from 1
    // to 0.
    EXPECT_EQ(project.references, 0);
    EXPECT_EQ(file.references, 0);
    EXPECT_EQ(skin.references, 0);
    EXPECT_EQ(other.references, 1) << "1810 carries no engine object";
    const std::string report = app.GetReportLog().GetXmlText();
    // Failures are logged for messages both with and without an engine object.
    EXPECT_NE(report.find("could not post application message 1809"), std::string::npos) << report;
    EXPECT_NE(report.find("could not post application message 1810"), std::string::npos) << report;
}

TEST_F(AppMessages, PaintTimerAnimationAndNavigationMessagesNeverRestartIdleProcessing) {
    CVexCDAApp app;
    struct Case {
        UINT message;
        bool restarts;
    };
    const Case cases[] = {{WM_PAINT, false}, {WM_TIMER, false}, {1814, false}, {1826, false},
                          {WM_KEYDOWN, true}, {WM_COMMAND, true}, {1810, true}, {WM_CLOSE, true}};
    for (const Case& c : cases) {
        MSG message{nullptr, c.message, 0, 0, 0, {0, 0}};
        // IsIdleMessage answers true for messages that restart idle processing.
        EXPECT_EQ(app.IsIdleMessage(&message) != FALSE, c.restarts) << c.message;
    }
}

class CCommandWindow : public CWnd {
public:
    // Records the command ID from the low word before the default handling runs.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    std::vector<WORD> commands;
};

TEST_F(AppMessages, AKeyOfTheMainFrameTableReachesItsCommand) {
    CVexCDAApp app;
    app.LoadAcceleratorTable();
    ASSERT_NE(app.GetAcceleratorTable(), nullptr);
    CCommandWindow main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, u"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    app.m_pMainWnd = &main;

    main.ShowWindow(SW_SHOW);
    ::SetForegroundWindow(main.GetSafeHwnd());
    ::SetFocus(main.GetSafeHwnd());
    // Input state is reset before and after so the injected Control key cannot leak into other
    // tests.
    win32core::resetInputState();
    // Ctrl+O, then Q alone: taken from the queue as the message loop does.
    win32core::injectKey(VK_CONTROL, true);
    win32core::injectKeyPress('O');
    win32core::injectKey(VK_CONTROL, false);
    win32core::injectKeyPress('Q');
    std::vector<UINT> translated;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A message the accelerator table handles is not dispatched again. Its wParam is the
        // virtual key, so Ctrl+O is expected to yield O, while Q without Control is dispatched
        // normally.
        if (app.PreTranslateMessage(&message)) {
            translated.push_back(static_cast<UINT>(message.wParam));
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    win32core::resetInputState();
    EXPECT_EQ(translated, std::vector<UINT>{'O'});
    EXPECT_EQ(main.commands, std::vector<WORD>{57601});

    // The app's main window pointer is cleared before the window is destroyed, so the app never
    // refers to a destroyed window.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

} // namespace
