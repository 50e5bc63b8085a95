/*
 * Tests class registration, window creation and destruction, window words and handle checks of the
 * window layer against Windows behaviour. Most tests use the recording class from the test support
 * header, whose procedure appends every message to a thread-local list. A test clears that list
 * just before the step it observes, then compares the messages, their order and their parameters.
 * Class names stay registered for the whole process, so each test that registers a class uses a
 * name of its own.
 */
#include <gtest/gtest.h>

#include <thread>

#include <win32/winbase.h>
#include <win32/winerror.h>
#include <win32/winuser.h>

#include "testSupport.h"

using namespace win32test;

namespace {

// A FALSE answer to WM_NCCREATE makes CreateWindowExW abandon the window; every other message goes
// to the default procedure.
LRESULT refuseCreation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) return FALSE;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Answers 42 to every message, so a SendMessageW result shows which procedure ran after
// GWLP_WNDPROC is swapped.
LRESULT otherProc(HWND, UINT, WPARAM, LPARAM) { return 42; }

} // namespace

// Class names compare without regard to case: the second name differs only in letter case, yet it
// must fail with ERROR_CLASS_ALREADY_EXISTS.
TEST(WindowClass, SecondRegistrationOfANameFailsIgnoringCase) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"win32test.Twice";
    // A nonzero atom means success; ASSERT stops the test here if the name is already taken in
    // this process.
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    windowClass.lpszClassName = u"WIN32TEST.twice";
    EXPECT_EQ(RegisterClassExW(&windowClass), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
}

// A class needs both a procedure and a name, and either one missing makes RegisterClassExW answer
// 0.
TEST(WindowClass, RegistrationWithoutProcedureOrNameFails) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpszClassName = u"win32test.NoProc";
    EXPECT_EQ(RegisterClassExW(&windowClass), 0);
    windowClass.lpfnWndProc = &DefWindowProcW;
    // The procedure is present now, so only the missing name can cause this failure.
    windowClass.lpszClassName = nullptr;
    EXPECT_EQ(RegisterClassExW(&windowClass), 0);
}

// Creation must deliver exactly four messages in this order. The thread-local list still holds
// messages from earlier tests, so it is cleared first.
TEST(Window, CreationSendsNcCreateThenCreateWithTheCreationDataThenSizeAndMove) {
    received.clear();
    int marker = 0;
    // x=1, y=2, width=3, height=4, and lpParam points at marker; WM_SIZE must carry (3, 4) and
    // WM_MOVE must carry (1, 2).
    HWND window = CreateWindowExW(0, recordingClass(), u"title", WS_POPUP, 1, 2, 3, 4, nullptr, nullptr,
                                  nullptr, &marker);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].message, WM_NCCREATE);
    EXPECT_EQ(received[1].message, WM_CREATE);
    EXPECT_EQ(received[2].message, WM_SIZE);
    // WM_SIZE packs the width 3 into the low word and the height 4 into the high word.
    EXPECT_EQ(received[2].lParam, MAKELPARAM(3, 4));
    EXPECT_EQ(received[3].message, WM_MOVE);
    EXPECT_EQ(received[3].lParam, MAKELPARAM(1, 2));
    // WM_CREATE's lParam is a CREATESTRUCTW whose lpCreateParams is the last CreateWindowExW
    // argument, unchanged.
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(received[1].lParam);
    EXPECT_EQ(create->lpCreateParams, &marker);
    // WM_NCCREATE already carries the handle that CreateWindowExW returns later.
    EXPECT_EQ(received[0].window, window);
    EXPECT_TRUE(DestroyWindow(window));
}

// An unregistered class name gives null and ERROR_CANNOT_FIND_WND_CLASS.
TEST(Window, UnknownClassFails) {
    EXPECT_EQ(CreateWindowExW(0, u"win32test.Nobody", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                              nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

// When the procedure refuses WM_NCCREATE, CreateWindowExW must answer null.
TEST(Window, ProcedureRefusingNcCreateLeavesNoWindow) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &refuseCreation;
    windowClass.lpszClassName = u"win32test.Refusing";
    // The result is not checked; the creation below only needs the name to be registered.
    RegisterClassExW(&windowClass);
    EXPECT_EQ(CreateWindowExW(0, u"win32test.Refusing", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                              nullptr),
              nullptr);
}

// The owner's WM_DESTROY comes first. The owned window is then destroyed completely, and the
// owner's WM_NCDESTROY comes last.
TEST(Window, DestroySendsDestroyThenNcDestroyAndDestroysOwnedWindowsInBetween) {
    // owner is passed as the parent argument; for a WS_POPUP window that makes it the owner.
    HWND owner = createMessageOnlyWindow();
    HWND owned = CreateWindowExW(0, recordingClass(), u"", WS_POPUP, 0, 0, 0, 0, owner, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(owned, nullptr);
    // The list is cleared after both creations, so only the destruction messages are compared.
    received.clear();
    ASSERT_TRUE(DestroyWindow(owner));
    std::vector<std::pair<HWND, UINT>> sequence;
    for (const Received& r : received) sequence.emplace_back(r.window, r.message);
    const std::vector<std::pair<HWND, UINT>> expected = {
        {owner, WM_DESTROY}, {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {owner, WM_NCDESTROY}};
    EXPECT_EQ(sequence, expected);
    // The owned window goes with its owner, without a DestroyWindow call of its own.
    EXPECT_FALSE(IsWindow(owned));
}

TEST(Window, UserDataAndProcedureWordsKeepTheirValues) {
    HWND window = createMessageOnlyWindow();
    int object = 0;
    // The answer is the previous value, 0 for fresh user data. The last error of 0 is what tells a
    // stored 0 apart from a failure.
    EXPECT_EQ(SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&object)), 0);
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&object));
    // Swapping the procedure answers the old one, recordingProc of the recording class.
    const LONG_PTR previous = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&otherProc));
    EXPECT_EQ(previous, reinterpret_cast<LONG_PTR>(&recordingProc));
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 42);
    // Restoring recordingProc lets the destruction messages reach the recording list and the
    // default procedure again.
    SetWindowLongPtrW(window, GWLP_WNDPROC, previous);
    // Offset 8 lies inside the 16 extra bytes the test class reserves (cbWndExtra = 16).
    EXPECT_EQ(SetWindowLongPtrW(window, 8, 7), 0);
    EXPECT_EQ(GetWindowLongPtrW(window, 8), 7);
    // An 8-byte word at offset 12 would end at byte 20, past the 16 reserved bytes, so the read
    // answers 0.
    EXPECT_EQ(GetWindowLongPtrW(window, 12), 0) << "beyond the extra bytes";
    EXPECT_TRUE(DestroyWindow(window));
}

TEST(Window, ADestroyedHandleFailsEverywhereAndIsNeverReused) {
    HWND stale = createMessageOnlyWindow();
    ASSERT_TRUE(DestroyWindow(stale));
    // The slot is taken again by a new window; the old handle must not reach it.
    HWND fresh = createMessageOnlyWindow();
    // The new window takes the freed slot but must still get a different handle value.
    ASSERT_NE(fresh, stale);
    MSG message{};
    message.hwnd = stale;
    message.message = WM_USER;

    EXPECT_FALSE(IsWindow(stale));
    EXPECT_FALSE(PostMessageW(stale, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // SendMessageW has no error return, so 0 is the only sign that the message reached no window.
    EXPECT_EQ(SendMessageW(stale, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetWindowLongPtrW(stale, GWLP_USERDATA), 0);
    EXPECT_EQ(SetWindowLongPtrW(stale, GWLP_USERDATA, 5), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SetTimer(stale, 1, 10, nullptr), 0u);
    EXPECT_FALSE(KillTimer(stale, 1));
    EXPECT_FALSE(DestroyWindow(stale));
    EXPECT_EQ(DispatchMessageW(&message), 0);
    EXPECT_FALSE(PeekMessageW(&message, stale, 0, 0, PM_REMOVE));
    // -1 means an error; 0 would instead mean WM_QUIT.
    EXPECT_EQ(GetMessageW(&message, stale, 0, 0), -1);
    // If the stale SetWindowLongPtrW above had reached the reused slot, this would read 5.
    EXPECT_EQ(GetWindowLongPtrW(fresh, GWLP_USERDATA), 0) << "the new window was not touched";
    // Made-up values are rejected as well.
    for (uintptr_t value : {uintptr_t{1}, uintptr_t{0xFFFF}, uintptr_t{0x12345678}, ~uintptr_t{0}}) {
        // Every value, from 1 up to all bits set, must fail IsWindow.
        EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(value))) << value;
    }
    DestroyWindow(fresh);
}

// A window belongs to the thread that created it. Another thread may post to it, but DestroyWindow
// and DispatchMessageW from that thread fail.
TEST(Window, AnotherThreadCanPostButNotDestroyOrDispatch) {
    HWND window = createMessageOnlyWindow();
    // Each starts at the opposite of its expected outcome, so a call that never ran fails the
    // checks.
    BOOL destroyed = TRUE;
    BOOL posted = FALSE;
    LRESULT dispatched = -1;
    std::thread other([&] {
        destroyed = DestroyWindow(window);
        posted = PostMessageW(window, WM_USER + 1, 0, 0);
        MSG foreign{window, WM_USER, 0, 0, 0, {0, 0}};
        dispatched = DispatchMessageW(&foreign);
    });
    // join makes the worker's writes visible before they are checked.
    other.join();
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(posted);
    EXPECT_EQ(dispatched, 0);
    EXPECT_TRUE(IsWindow(window));
    MSG message;
    // The posted message waits in the creating thread's queue, not in the poster's.
    ASSERT_TRUE(PeekMessageW(&message, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 1u);
    DestroyWindow(window);
}

// A thread's windows end with the thread: after join the handle made in the worker is invalid, and
// posting to it fails.
TEST(Window, WindowsOfAFinishedThreadAreGone) {
    HWND window = nullptr;
    std::thread other([&] { window = createMessageOnlyWindow(); });
    other.join();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(PostMessageW(window, WM_USER, 0, 0));
}
