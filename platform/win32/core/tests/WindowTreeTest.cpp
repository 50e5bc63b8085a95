// The window tree: parents and owners, sibling order, child enumeration,
// dialog ids, window text, 8-bit class registration and style changes.

#include <gtest/gtest.h>

#include <vector>

#include <win32/winbase.h>
#include <win32/winerror.h>
#include <win32/winuser.h>

#include "testSupport.h"

using namespace win32test;

namespace {

// Builds a fixed tree. top is a top-level window; first (id 101) and second (id 102) are its
// children; grandChild (id 201) is a child of first. popup and overlapped are created with a child
// as their parent, which makes top, the root of that parent, their owner.
class WindowTree : public ::testing::Test {
protected:
    void SetUp() override {
        top = createWindow(WS_OVERLAPPEDWINDOW, nullptr, RECT{10, 10, 310, 210});
        first = createWindow(WS_CHILD, top, RECT{0, 0, 50, 20}, 101);
        second = createWindow(WS_CHILD, top, RECT{0, 30, 50, 50}, 102);
        grandChild = createWindow(WS_CHILD, first, RECT{0, 0, 10, 10}, 201);
        popup = createWindow(WS_POPUP, grandChild, RECT{0, 0, 10, 10});
        overlapped = createWindow(WS_OVERLAPPED, first, RECT{0, 0, 10, 10});
        // A failed ASSERT in SetUp makes gtest skip the test body.
        ASSERT_TRUE(top && first && second && grandChild && popup && overlapped);
    }
    // Destroying top also takes its children and owned windows. Draining afterwards keeps leftover
    // messages, WM_PAINT among them, out of the next test.
    void TearDown() override {
        DestroyWindow(top);
        drainQueue();
    }
    HWND top = nullptr, first = nullptr, second = nullptr, grandChild = nullptr, popup = nullptr, overlapped = nullptr;
};

// Filled by collect, which answers TRUE so the enumeration visits every window; tests clear it
// before they enumerate.
std::vector<HWND> enumerated;
BOOL collect(HWND window, LPARAM) {
    enumerated.push_back(window);
    return TRUE;
}

} // namespace

// Parent and owner differ. GetParent answers the owner for a popup but null for an overlapped
// window, while GW_OWNER answers top for both.
TEST_F(WindowTree, ChildrenHaveParentsAndTopLevelWindowsAreOwnedByTheRootOfTheirParent) {
    EXPECT_EQ(GetParent(first), top);
    EXPECT_EQ(GetParent(grandChild), first);
    EXPECT_EQ(GetParent(top), nullptr);
    EXPECT_EQ(GetParent(popup), top) << "a popup answers its owner";
    EXPECT_EQ(GetParent(overlapped), nullptr) << "an overlapped window has no parent";
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    EXPECT_EQ(GetWindow(overlapped, GW_OWNER), top);
    // GA_ROOT follows parents only; GA_ROOTOWNER also follows owners, so for popup both lead to
    // top.
    EXPECT_EQ(GetAncestor(grandChild, GA_ROOT), top);
    EXPECT_EQ(GetAncestor(grandChild, GA_PARENT), first);
    EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), top);
    EXPECT_TRUE(IsChild(top, grandChild));
    EXPECT_FALSE(IsChild(top, popup)) << "owned is not a child";
    EXPECT_FALSE(IsChild(first, second));
    // GWLP_HWNDPARENT of an owned window reads its owner.
    EXPECT_EQ(GetWindowLongPtrW(popup, GWLP_HWNDPARENT), reinterpret_cast<LONG_PTR>(top));
}

// Siblings keep their creation order, first before second. EnumChildWindows visits a child's
// descendants right after that child, which gives first, grandChild, second.
TEST_F(WindowTree, ChildrenKeepCreationOrderAndEnumerationGoesDepthFirst) {
    EXPECT_EQ(GetWindow(top, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(second, GW_HWNDPREV), first);
    EXPECT_EQ(GetWindow(second, GW_HWNDFIRST), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDLAST), second);
    enumerated.clear();
    EXPECT_TRUE(EnumChildWindows(top, &collect, 0));
    EXPECT_EQ(enumerated, (std::vector<HWND>{first, grandChild, second}));
    // A new top-level window goes on top of the others.
    HWND newer = createWindow(WS_POPUP, nullptr, RECT{0, 0, 1, 1});
    // From top, GW_HWNDFIRST answers the first of the top-level windows, and the newest one now
    // heads them.
    EXPECT_EQ(GetWindow(top, GW_HWNDFIRST), newer);
    DestroyWindow(newer);
}

// Trace of the sibling order: HWND_TOP gives (second, first); placing second after first gives
// (first, second); HWND_BOTTOM on first gives (second, first).
TEST_F(WindowTree, SetWindowPosReordersSiblings) {
    // With SWP_NOMOVE | SWP_NOSIZE the zero coordinates are ignored, so only the order changes.
    ASSERT_TRUE(SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindow(top, GW_CHILD), second);
    ASSERT_TRUE(SetWindowPos(second, first, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindow(top, GW_CHILD), first);
    ASSERT_TRUE(SetWindowPos(first, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindow(top, GW_CHILD), second);
}

// GetDlgItem searches only the direct children, by their GWL_ID.
TEST_F(WindowTree, DialogItemsAreFoundByIdAmongDirectChildrenOnly) {
    EXPECT_EQ(GetDlgItem(top, 102), second);
    EXPECT_EQ(GetDlgCtrlID(second), 102);
    // Id 201 belongs to grandChild, one level too deep, so the lookup fails and sets
    // ERROR_CONTROL_ID_NOT_FOUND.
    EXPECT_EQ(GetDlgItem(top, 201), nullptr) << "a grandchild is not a dialog item";
    EXPECT_EQ(GetLastError(), ERROR_CONTROL_ID_NOT_FOUND);
    EXPECT_EQ(GetDlgCtrlID(top), 0) << "a top-level window has no control id";
    // A new GWL_ID takes effect in the lookup at once.
    SetWindowLongW(second, GWL_ID, 7);
    EXPECT_EQ(GetDlgItem(top, 7), second);
}

// GetWindowTextW copies at most count - 1 characters plus a terminating zero and answers the
// number copied; GetWindowTextLengthW counts without the zero.
TEST_F(WindowTree, TextIsKeptByTheDefaultProcedureAndCutToTheBuffer) {
    ASSERT_TRUE(SetWindowTextW(first, u"Hello"));
    EXPECT_EQ(GetWindowTextLengthW(first), 5);
    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    // A buffer of 4 takes "Hel" and the zero, so the answer is 3 and the last 'x' is overwritten.
    EXPECT_EQ(GetWindowTextW(first, buffer, 4), 3);
    EXPECT_EQ(std::u16string(buffer), u"Hel");
    char16_t whole[16];
    EXPECT_EQ(GetWindowTextW(first, whole, 16), 5);
    EXPECT_EQ(std::u16string(whole), u"Hello");
    HWND named = CreateWindowExW(0, recordingClass(), u"Title", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                 nullptr);
    EXPECT_EQ(GetWindowTextLengthW(named), 5) << "the creation text is kept by WM_NCCREATE";
    DestroyWindow(named);
    // The handle is stale now, so no characters are copied and the error is
    // ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_EQ(GetWindowTextW(named, whole, 16), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// Setting GWL_STYLE sends WM_STYLECHANGING, then WM_STYLECHANGED, to the window. A pointer stored
// and read through the Long forms comes back whole, so these forms carry LONG_PTR-wide values
// here.
TEST_F(WindowTree, StyleChangesAreAnnouncedAndPointerSizedValuesSurviveTheLongForms) {
    // Only messages after the clear count, and receivedMessages(first) keeps only first's.
    received.clear();
    SetWindowLongW(first, GWL_STYLE, WS_CHILD | WS_TABSTOP);
    EXPECT_EQ(receivedMessages(first), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    EXPECT_EQ(GetWindowLongW(first, GWL_STYLE), static_cast<LONG_PTR>(WS_CHILD | WS_TABSTOP));
    int object = 0;
    SetWindowLongW(first, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&object));
    EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongW(first, GWL_USERDATA)), &object);
}

// A class registered by the 8-bit call is found by the wide calls and keeps its style. A second
// 8-bit registration of the same name fails.
TEST(WindowClassA, RegistersAnEightBitNameThatWideCallsFind) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpszClassName = "win32test.prettymenu_windowclass";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExW(0, u"win32test.prettymenu_windowclass", u"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetClassLongPtrW(window, GCL_STYLE), static_cast<ULONG_PTR>(CS_DBLCLKS));
    char16_t name[64];
    // The name has 32 characters; the answer counts them without the terminating zero.
    EXPECT_EQ(GetClassNameW(window, name, 64), 32);
    EXPECT_EQ(std::u16string(name), u"win32test.prettymenu_windowclass");
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    DestroyWindow(window);
}

// WS_CHILD without a parent fails with ERROR_TLW_WITH_WSCHILD.
TEST(WindowCreation, AChildWithoutParentFails) {
    EXPECT_EQ(createWindow(WS_CHILD, nullptr, RECT{0, 0, 1, 1}), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

// WM_DESTROY goes top-down (parent, child, nested) and WM_NCDESTROY bottom-up. Afterwards none of
// the three handles works in any call.
TEST(WindowCreation, DestroyingAParentDestroysItsChildrenParentFirstAndFreesEveryHandle) {
    HWND parent = createWindow(WS_POPUP, nullptr, RECT{0, 0, 100, 100});
    HWND child = createWindow(WS_CHILD, parent, RECT{0, 0, 10, 10});
    HWND nested = createWindow(WS_CHILD, child, RECT{0, 0, 5, 5});
    received.clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : received) {
        // Any other messages sent during destruction are filtered out; only the two destroy
        // messages are compared.
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) order.emplace_back(r.window, r.message);
    }
    const std::vector<std::pair<HWND, UINT>> expected = {{parent, WM_DESTROY}, {child, WM_DESTROY},
                                                         {nested, WM_DESTROY}, {nested, WM_NCDESTROY},
                                                         {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND gone : {parent, child, nested}) {
        EXPECT_FALSE(IsWindow(gone));
        // A stale handle has neither parent nor child links.
        EXPECT_EQ(GetParent(gone), nullptr);
        EXPECT_EQ(GetWindow(gone, GW_CHILD), nullptr);
        EXPECT_FALSE(SetWindowTextW(gone, u"x"));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    }
}
