// MFC's loops headless: DoModal ended by a posted message, the idle protocol
// of the modal loop (WM_KICKIDLE with the idle count, restarted only by a
// message IsIdleMessage accepts), and PreTranslateMessage walking from the
// message's window up its parents before the message is dispatched.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "mfcTestSupport.h"

namespace mfctest {
namespace {

constexpr UINT WM_FINISH = WM_APP + 1;
constexpr UINT WM_BUSY = WM_APP + 2;
constexpr UINT WM_WORK = WM_APP + 3;
constexpr UINT WM_WALK = WM_APP + 4;

class CTestApp : public CWinApp {
public:
    Log* log = nullptr;
    // WM_BUSY does not count as the user doing something.
    BOOL IsIdleMessage(MSG* message) override {
        return message->message != WM_BUSY && CWinApp::IsIdleMessage(message);
    }
    BOOL PreTranslateMessage(MSG* message) override {
        if (log && message->message == WM_WALK) log->add("app");
        return CWinApp::PreTranslateMessage(message);
    }
};

class CFinishingDialog : public CDialog {
public:
    CFinishingDialog() { InitModalIndirect(&TEST_DIALOG); }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        PostMessage(WM_FINISH, 42);
        return TRUE;
    }
    LRESULT OnFinish(WPARAM wParam, LPARAM) {
        EndDialog(static_cast<int>(wParam));
        return 0;
    }
    HWND shown = nullptr;

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFinishingDialog, CDialog)
ON_MESSAGE(WM_FINISH, &CFinishingDialog::OnFinish)
END_MESSAGE_MAP()

TEST(MfcLoops, DoModalEndedByAPostedMessageReturnsItsValue) {
    CTestApp app;
    CFinishingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    // The same object runs again.
    EXPECT_EQ(dialog.DoModal(), 42);
}

TEST(MfcLoops, DoModalDisablesTheOwnerOnlyWhileItRuns) {
    CTestApp app;
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
    app.m_pMainWnd = &owner;

    class CProbe : public CFinishingDialog {
    public:
        BOOL ownerEnabled = TRUE;
        BOOL OnInitDialog() override {
            ownerEnabled = AfxGetMainWnd()->IsWindowEnabled();
            return CFinishingDialog::OnInitDialog();
        }
    } dialog;
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_FALSE(dialog.ownerEnabled);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_TRUE(destroyMainWindow(owner));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

// Answers idle kicks as the program's main dialog does: through the
// application's OnIdle with the count, which wants more until count 2.
class CIdleDialog : public CDialog {
public:
    Log log;
    int rounds = 0;
    std::thread worker;

    CIdleDialog() { InitModalIndirect(&TEST_DIALOG); }
    ~CIdleDialog() override {
        if (worker.joinable()) worker.join();
    }
    LRESULT OnKickIdle(WPARAM, LPARAM count) {
        log.add("k" + std::to_string(count));
        const bool more = count < 2;
        if (more) return TRUE;
        ++rounds;
        if (rounds == 1) {
            // A busy message does not restart idle processing; the work
            // message from another thread later does.
            PostMessage(WM_BUSY);
            worker = std::thread([window = m_hWnd] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                PostMessageW(window, WM_WORK, 0, 0);
            });
        } else {
            EndDialog(IDOK);
        }
        return FALSE;
    }
    LRESULT OnBusy(WPARAM, LPARAM) {
        log.add("busy");
        return 0;
    }
    LRESULT OnWork(WPARAM, LPARAM) {
        log.add("work");
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIdleDialog, CDialog)
ON_MESSAGE(WM_KICKIDLE, &CIdleDialog::OnKickIdle)
ON_MESSAGE(WM_BUSY, &CIdleDialog::OnBusy)
ON_MESSAGE(WM_WORK, &CIdleDialog::OnWork)
END_MESSAGE_MAP()

TEST(MfcLoops, IdleCountsRunUntilFalseAndRestartOnlyAfterAnIdleMessage) {
    CTestApp app;
    CIdleDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The modal loop shows the dialog at its first idle moment, which paints
    // it; painting is no reason to go idle again.
    EXPECT_EQ(dialog.log.joined(), "k0 k1 k2 busy work k0 k1 k2");
}

// Idle processing of the thread's own loop: OnIdle with 0, 1, … until it
// answers FALSE.
class CIdleApp : public CTestApp {
public:
    Log idleLog;
    BOOL OnIdle(LONG count) override {
        idleLog.add("i" + std::to_string(count));
        if (count < 3) return TRUE;
        PostQuitMessage(9);
        return FALSE;
    }
};

TEST(MfcLoops, TheThreadLoopCallsOnIdleWithRisingCountsAndEndsOnQuit) {
    CIdleApp app;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, u"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    app.m_pMainWnd = &main;
    EXPECT_EQ(app.Run(), 9);
    EXPECT_EQ(app.idleLog.joined(), "i0 i1 i2 i3");
    EXPECT_TRUE(destroyMainWindow(main));
}

// Records PreTranslateMessage; the one named in consumer keeps the message.
class CWalkWindow : public CWnd {
public:
    CWalkWindow(Log& log, std::string name, std::string consumer) : m_log(log), m_name(std::move(name)), m_consumer(std::move(consumer)) {}
    BOOL PreTranslateMessage(MSG* message) override {
        if (message->message != WM_WALK) return FALSE;
        m_log.add(m_name);
        return m_name == m_consumer;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_WALK) m_log.add("dispatched to " + m_name);
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    Log& m_log;
    std::string m_name;
    std::string m_consumer;
};

struct WalkCase {
    const char* consumer;
    const char* expected;
};

const WalkCase WALK_CASES[] = {
    {"", "app child middle main dispatched to child"},
    {"child", "app child"},
    {"middle", "app child middle"},
    {"main", "app child middle main"},
};

TEST(MfcLoops, PreTranslateMessageWalksFromTheWindowToTheMainWindow) {
    for (const WalkCase& c : WALK_CASES) {
        Log log;
        CTestApp app;
        app.log = &log;
        CWalkWindow main(log, "main", c.consumer);
        CWalkWindow middle(log, "middle", c.consumer);
        CWalkWindow child(log, "child", c.consumer);
        ASSERT_TRUE(main.CreateEx(0, nullptr, u"main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        ASSERT_TRUE(middle.Create(nullptr, u"middle", WS_VISIBLE, CRect(0, 0, 50, 50), &main, 1));
        ASSERT_TRUE(child.Create(nullptr, u"child", WS_VISIBLE, CRect(0, 0, 20, 20), &middle, 2));
        app.m_pMainWnd = &main;
        child.PostMessage(WM_WALK);
        pumpPending();
        EXPECT_EQ(log.joined(), c.expected) << c.consumer;
        EXPECT_TRUE(destroyMainWindow(main));
    }
}

class CThreadMessageApp : public CTestApp {
public:
    Log threadLog;
    void OnJob(WPARAM wParam, LPARAM lParam) { threadLog.add("job " + std::to_string(wParam) + "," + std::to_string(lParam)); }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThreadMessageApp, CTestApp)
ON_THREAD_MESSAGE(WM_WORK, &CThreadMessageApp::OnJob)
END_MESSAGE_MAP()

TEST(MfcLoops, ThreadMessagesFromOtherThreadsReachTheThreadMessageMapInOrder) {
    CThreadMessageApp app;
    // As on Windows, a thread takes thread messages once it has a queue.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    std::thread poster([&app] {
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(app.PostThreadMessage(WM_WORK, static_cast<WPARAM>(i), -i));
    });
    poster.join();
    pumpPending();
    EXPECT_EQ(app.threadLog.joined(), "job 0,0 job 1,-1 job 2,-2");
}

} // namespace
} // namespace mfctest
