// CMessageWindow: listeners in last-first order, default answers, messages
// during creation, posting from other threads, and a listener that releases
// the window while it is being called.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <win32/winbase.h>
#include <win32/winuser.h>

#include "peru/CObject.h"
#include "peru/createObject.h"
#include "peru/win32/CMessageWindow.h"

namespace peru::test {
namespace {

using win32::CMessageWindow;

// Records each message it receives and appends its id to a shared order log, if one was given. It
// then runs an optional hook that a test uses to act from inside the call.
class CRecordingListener : public CObject, public CMessageWindow::IMessageListener {
public:
    CRecordingListener(int id, std::vector<int>* log) : m_id(id), m_log(log) {}
    void onMessage(UINT message, WPARAM, LPARAM) override {
        messages.push_back(message);
        if (m_log) m_log->push_back(m_id);
        // onCall runs last, so a hook that destroys the window does so after the message has been
        // recorded.
        if (onCall) onCall();
    }
    std::vector<UINT> messages;
    std::function<void()> onCall;

private:
    int m_id;
    std::vector<int>* m_log;
};

// Records what its window procedure sees, from the first message on.
class CRecordingWindow : public CMessageWindow {
public:
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back(message);
        // Passes the message on to the base procedure, so listeners and default answers still
        // apply after recording.
        return CMessageWindow::windowProc(message, wParam, lParam);
    }
    std::vector<UINT> seen;
};

// Dispatches every message waiting in the calling thread's queue and returns once the queue is
// empty.
void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

TEST(MessageWindow, ListenersAreCalledLastRegisteredFirstAndTheDefaultAnswerStays) {
    P<CMessageWindow> window = win32::createMessageWindow();
    std::vector<int> order;
    P<CRecordingListener> a = createObject<CRecordingListener>(__FILE__, __LINE__, 1, &order);
    P<CRecordingListener> b = createObject<CRecordingListener>(__FILE__, __LINE__, 2, &order);
    window->addMessageListener(a.get());
    window->addMessageListener(b.get());
    // WM_NCCREATE is answered TRUE by the default procedure.
    EXPECT_EQ(SendMessageW(window->getWindowHandle(), WM_NCCREATE, 0, 0), TRUE);
    // b was added after a but was called first.
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    window->removeMessageListener(a.get());
    // Both listeners are removed before they are destroyed at the end of the test.
    window->removeMessageListener(b.get());
}

TEST(MessageWindow, AListenerAddedTwiceIsCalledTwiceUntilRemovedOnce) {
    P<CMessageWindow> window = win32::createMessageWindow();
    P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__, 1, nullptr);
    window->addMessageListener(listener.get());
    window->addMessageListener(listener.get());
    // A listener added twice is registered twice and receives the message twice.
    SendMessageW(window->getWindowHandle(), WM_USER, 0, 0);
    EXPECT_EQ(listener->messages.size(), 2u);
    // Each remove drops one registration and returns true; a third remove, or removing a listener
    // that was never added, returns false.
    EXPECT_TRUE(window->removeMessageListener(listener.get()));
    SendMessageW(window->getWindowHandle(), WM_USER, 0, 0);
    EXPECT_EQ(listener->messages.size(), 3u);
    EXPECT_TRUE(window->removeMessageListener(listener.get()));
    EXPECT_FALSE(window->removeMessageListener(listener.get()));
    P<CRecordingListener> unknown = createObject<CRecordingListener>(__FILE__, __LINE__, 2, nullptr);
    EXPECT_FALSE(window->removeMessageListener(unknown.get()));
}

TEST(MessageWindow, MessagesDuringCreationGetTheDefaultProcedure) {
    P<CRecordingWindow> window = createObject<CRecordingWindow>(__FILE__, __LINE__);
    // Messages sent while the window was being created never reach the overridden windowProc.
    EXPECT_TRUE(window->seen.empty()) << "creation messages went past the object";
    // The window's user data holds the CMessageWindow base address, which the static_cast fixes
    // for this derived class.
    EXPECT_EQ(GetWindowLongPtrW(window->getWindowHandle(), GWLP_USERDATA),
              reinterpret_cast<LONG_PTR>(static_cast<CMessageWindow*>(window.get())));
    window->postMessage(WM_USER, 0, 0);
    pump();
    // The posted WM_USER is the first and only message the override sees.
    EXPECT_EQ(window->seen, (std::vector<UINT>{WM_USER}));
}

TEST(MessageWindow, DestructionClearsTheObjectAddressAndDestroysTheWindow) {
    HWND handle;
    {
        P<CMessageWindow> window = win32::createMessageWindow();
        handle = window->getWindowHandle();
        ASSERT_TRUE(IsWindow(handle));
    }
    // Dropping the last reference destroys the window, after which posting to its old handle
    // fails.
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(PostMessageW(handle, WM_USER, 0, 0));
}

TEST(MessageWindow, MessagesPostedByAnotherThreadReachListenersOnTheWindowsThread) {
    P<CMessageWindow> window = win32::createMessageWindow();
    P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__, 1, nullptr);
    DWORD calledOn = 0;
    listener->onCall = [&calledOn] { calledOn = GetCurrentThreadId(); };
    window->addMessageListener(listener.get());
    bool posted = false;
    // postMessage from another thread only queues the message and reports success; nothing is
    // delivered on that thread.
    std::thread other([&] { posted = window->postMessage(WM_USER + 7, 1, 2); });
    other.join();
    EXPECT_TRUE(posted);
    // processNextMessage on the window's own thread delivers the message, so the listener runs on
    // that thread.
    window->processNextMessage();
    EXPECT_EQ(listener->messages, (std::vector<UINT>{WM_USER + 7}));
    EXPECT_EQ(calledOn, GetCurrentThreadId());
    window->removeMessageListener(listener.get());
}

TEST(MessageWindow, AListenerMayReleaseTheLastReferenceToTheWindow) {
    P<CMessageWindow> window = win32::createMessageWindow();
    P<CRecordingListener> listener = createObject<CRecordingListener>(__FILE__, __LINE__, 1, nullptr);
    HWND handle = window->getWindowHandle();
    // The hook drops the last reference while the window is dispatching to this listener, so the
    // window must survive until the call returns.
    listener->onCall = [&window] { window = nullptr; };
    window->addMessageListener(listener.get());
    window->postMessage(WM_USER, 0, 0);
    pump();
    EXPECT_FALSE(window);
    // After the pump the window object is gone and its handle is destroyed.
    EXPECT_FALSE(IsWindow(handle));
}

TEST(MessageWindow, ReleasedOnAnotherThreadTheWindowIsClosedByItsOwnThread) {
    P<CMessageWindow> window = win32::createMessageWindow();
    HWND handle = window->getWindowHandle();
    std::thread other([&window] { window = nullptr; });
    other.join();
    // Releasing on another thread leaves the window alive; only the next pump on the creating
    // thread destroys it.
    EXPECT_TRUE(IsWindow(handle)) << "only the owner thread may destroy it";
    pump();
    EXPECT_FALSE(IsWindow(handle));
}

} // namespace
} // namespace peru::test
