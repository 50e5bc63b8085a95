// Posted messages that carry an owned payload: released exactly once, after
// dispatch or whenever the message is dropped.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/winuser.h>

#include "testSupport.h"

using namespace win32test;

namespace {

// Counts every Counted destroyed in the process; SetUp sets it back to zero, so each test's checks
// see only its own payloads.
std::atomic<int> released{0};

// The destructor is the test's only probe of release: each payload freed by the messaging layer
// adds exactly one to released.
struct Counted : win32core::MessagePayload {
    explicit Counted(int v) : value(v) {}
    ~Counted() override { ++released; }
    int value;
};

// The test keeps no reference of its own to the payload, so released can rise only when the
// messaging layer drops its last owner.
std::shared_ptr<win32core::MessagePayload> payload(int value) { return std::make_shared<Counted>(value); }

std::atomic<int> seenValue{0};
// Starts at -1, so a test can tell a handler that never ran apart from one that saw zero releases.
std::atomic<int> releasedWhileHandling{-1};

// Reads the payload through lParam during dispatch and records released at that moment, which
// shows whether the payload was still alive inside the handler.
LRESULT payloadProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        seenValue = win32core::messagePayload<Counted>(lParam)->value;
        releasedWhileHandling = released.load();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND createPayloadWindow() {
    // Static, so the window class is set up once and reused by every test and by the stale window
    // in IsReleasedWhenThePostFails.
    static const char16_t* name = testClass(u"win32test.Payload", &payloadProc);
    return CreateWindowExW(0, name, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

class Payload : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue is drained before released is zeroed, so any payload freed while leftovers
        // from an earlier test are dropped is not counted against this test.
        drainQueue();
        released = 0;
        window = createPayloadWindow();
    }
    void TearDown() override {
        // Some tests destroy the window themselves, so it is destroyed only if it still exists.
        if (IsWindow(window)) DestroyWindow(window);
        drainQueue();
    }
    HWND window = nullptr;
};

} // namespace

TEST_F(Payload, IsReadableWhileDispatchedAndReleasedRightAfter) {
    ASSERT_TRUE(win32core::postMessageWithPayload(window, WM_USER, 0, payload(7)));
    EXPECT_EQ(released, 0);
    MSG message;
    ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
    // Taking a message with GetMessageW must not release its payload; release waits for dispatch.
    EXPECT_EQ(released, 0) << "taken, not yet dispatched";
    DispatchMessageW(&message);
    EXPECT_EQ(seenValue, 7);
    // Zero here proves the payload was alive in the handler, and the following check of 1 proves
    // it was freed as soon as DispatchMessageW returned.
    EXPECT_EQ(releasedWhileHandling, 0);
    EXPECT_EQ(released, 1);
    drainQueue();
    EXPECT_EQ(released, 1);
}

// Two payloads are queued for one window; destroying the window drops both messages, and a later
// drain must not free either one a second time.
TEST_F(Payload, IsReleasedOnceWhenItsWindowIsDestroyedBeforeDispatch) {
    win32core::postMessageWithPayload(window, WM_USER, 0, payload(1));
    win32core::postMessageWithPayload(window, WM_USER, 0, payload(2));
    DestroyWindow(window);
    EXPECT_EQ(released, 2);
    drainQueue();
    EXPECT_EQ(released, 2);
}

TEST_F(Payload, IsReleasedOnceWhenTheReceivingThreadEnds) {
    std::promise<DWORD> started;
    std::promise<void> posted;
    std::thread other([&] {
        MSG message;
        // PM_NOREMOVE makes sure this thread has a message queue before its id is published, so
        // the thread post has a queue to land in.
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        started.set_value(GetCurrentThreadId());
        // The thread ends without ever taking the message, so ending the thread must drop the
        // message and free its payload by the time join returns.
        posted.get_future().wait();
    });
    const DWORD thread = started.get_future().get();
    ASSERT_TRUE(win32core::postThreadMessageWithPayload(thread, WM_USER, 0, payload(3)));
    posted.set_value();
    other.join();
    EXPECT_EQ(released, 1);
}

TEST_F(Payload, IsReleasedWhenThePostFails) {
    // Created and destroyed at once, so the handle is stale and the post fails, yet the payload
    // must still be freed.
    HWND gone = createPayloadWindow();
    DestroyWindow(gone);
    EXPECT_FALSE(win32core::postMessageWithPayload(gone, WM_USER, 0, payload(4)));
    EXPECT_EQ(released, 1);
}

TEST_F(Payload, ATakenMessageThatIsNotDispatchedIsReleasedAtTheNextTake) {
    win32core::postMessageWithPayload(window, WM_USER, 0, payload(5));
    win32core::postMessageWithPayload(window, WM_USER, 0, payload(6));
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    // holdMessagePayload keeps the first payload alive past the next take; it is freed only when
    // held is reset.
    auto held = win32core::holdMessagePayload(message);
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(released, 0) << "the first one is held";
    held.reset();
    EXPECT_EQ(released, 1);
    // This peek finds nothing, yet it still counts as the next take, and it frees the second
    // payload, which was taken at the previous peek and never dispatched.
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(released, 2) << "the second was taken and never dispatched";
}

TEST_F(Payload, ABroadcastSharesOnePayloadReleasedAfterTheLastCopy) {
    HWND first = createWindow(WS_POPUP, nullptr, RECT{0, 0, 1, 1});
    HWND second = createWindow(WS_POPUP, nullptr, RECT{0, 0, 1, 1});
    // Drained and zeroed again after the windows exist, so nothing queued or freed while creating
    // them is counted.
    drainQueue();
    released = 0;
    ASSERT_TRUE(win32core::postMessageWithPayload(HWND_BROADCAST, WM_DEVICECHANGE, 0x8000, payload(8)));
    // One receiving window is destroyed after the post, but the copies for other windows still
    // share the payload, so it must not be freed yet.
    DestroyWindow(first);
    EXPECT_EQ(released, 0);
    int delivered = 0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Other messages can be in the queue; only the broadcast copies are counted and
        // dispatched.
        if (message.message != WM_DEVICECHANGE) continue;
        ++delivered;
        EXPECT_EQ(win32core::messagePayload<Counted>(message.lParam)->value, 8);
        DispatchMessageW(&message);
    }
    EXPECT_GE(delivered, 1);
    // However many copies were delivered, the shared payload is freed exactly once.
    EXPECT_EQ(released, 1);
    DestroyWindow(second);
}
