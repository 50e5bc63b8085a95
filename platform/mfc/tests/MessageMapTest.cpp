// Message maps: a table of messages, commands, ranges, update handlers and
// control notifications reaching the mapped handlers with MFC's signatures;
// a derived class's entries before its base's; unmapped messages to the
// default procedure; reflection to the control's own map; a click at a
// button through the core's input routing arriving as BN_CLICKED.

#include <gtest/gtest.h>

#include "mfcTestSupport.h"

namespace mfctest {
namespace {

// Message and command ids of the map below; the tool range 200 to 210 is inclusive, and
// ID_DISABLED is both mapped as a command and given an update handler.
constexpr UINT WM_CUSTOM = WM_APP + 7;
constexpr UINT ID_SAVE = 100;
constexpr UINT ID_FIRST_TOOL = 200;
constexpr UINT ID_LAST_TOOL = 210;
constexpr UINT ID_DISABLED = 300;

class CBaseWindow : public CWnd {
public:
    Log log;
    void OnSize(UINT type, int cx, int cy) { log.add("base size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy)); }
    // WM_TIMER never reaches this handler while the derived map has its own ON_WM_TIMER, because
    // the derived entries are searched first; WM_SIZE, which only the base maps, still lands here.
    void OnTimer(UINT_PTR id) { log.add("base timer " + std::to_string(id)); }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWindow, CWnd)
ON_WM_SIZE()
ON_WM_TIMER()
END_MESSAGE_MAP()

class CMappedWindow : public CBaseWindow {
public:
    void OnTimer(UINT_PTR id) { log.add("timer " + std::to_string(id)); }
    LRESULT OnCustom(WPARAM wParam, LPARAM lParam) {
        log.add("custom " + std::to_string(wParam) + " " + std::to_string(lParam));
        // ON_MESSAGE handlers return the LRESULT, so SendMessage gives back 77.
        return 77;
    }
    void OnSave() { log.add("save"); }
    void OnTool(UINT id) { log.add("tool " + std::to_string(id)); }
    // Disabling through the CCmdUI stops the command: the ID_DISABLED case logs "update 300" but
    // never "disabled ran".
    void OnUpdateDisabled(CCmdUI* state) {
        log.add("update " + std::to_string(state->m_nID));
        state->Enable(FALSE);
    }
    void OnDisabled() { log.add("disabled ran"); }
    void OnComboChanged() { log.add("combo changed"); }
    void OnPushClicked() { log.add("push clicked"); }
    // The key case's lParam 0x001E0001 is split into repeat count 1 from the low word and flags
    // 0x1E (30) from the high word.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) {
        log.add("key " + std::to_string(key) + " " + std::to_string(repeat) + " " + std::to_string(flags));
    }
    void OnLButtonDown(UINT flags, CPoint point) {
        log.add("down " + std::to_string(flags) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    // The delta is the high word of wParam taken as signed, so 0xFF88 arrives as -120; returning
    // TRUE becomes the message result 1.
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) {
        log.add("wheel " + std::to_string(flags) + " " + std::to_string(delta) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
        return TRUE;
    }
    void OnGetMinMaxInfo(MINMAXINFO* info) {
        log.add("minmax");
        info->ptMinTrackSize = POINT{321, 123};
    }
    // The answer goes out through *result, and SendMessage returns it (5).
    void OnNotifyTool(NMHDR* header, LRESULT* result) {
        log.add("notify " + std::to_string(header->idFrom) + " " + std::to_string(static_cast<int>(header->code)));
        *result = 5;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

// Entries for WM_TIMER here shadow the base map's; ON_NOTIFY is matched on both the code -12 and
// the sending control's id 200.
BEGIN_MESSAGE_MAP(CMappedWindow, CBaseWindow)
ON_WM_TIMER()
ON_WM_KEYDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEWHEEL()
ON_WM_GETMINMAXINFO()
ON_MESSAGE(WM_CUSTOM, &CMappedWindow::OnCustom)
ON_COMMAND(ID_SAVE, &CMappedWindow::OnSave)
ON_COMMAND_RANGE(ID_FIRST_TOOL, ID_LAST_TOOL, &CMappedWindow::OnTool)
ON_UPDATE_COMMAND_UI(ID_DISABLED, &CMappedWindow::OnUpdateDisabled)
ON_COMMAND(ID_DISABLED, &CMappedWindow::OnDisabled)
ON_CBN_SELCHANGE(ID_COMBO, &CMappedWindow::OnComboChanged)
ON_BN_CLICKED(ID_PUSH, &CMappedWindow::OnPushClicked)
ON_NOTIFY(-12, ID_FIRST_TOOL, &CMappedWindow::OnNotifyTool)
END_MESSAGE_MAP()

struct MapCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* logged;
    // What SendMessage returns: 1 for a WM_COMMAND that found a handler, 0 when none matched, as
    // in the "past the range" case, which logs nothing.
    LRESULT result;
};

const MapCase MAP_CASES[] = {
    {"derived entry before the base's", WM_TIMER, 17, 0, "timer 17", 0},
    {"base entry", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480), "base size 2 640x480", 0},
    {"ON_MESSAGE answers", WM_CUSTOM, 3, -4, "custom 3 -4", 77},
    {"menu command", WM_COMMAND, MAKEWPARAM(ID_SAVE, 0), 0, "save", 1},
    {"first of a range", WM_COMMAND, MAKEWPARAM(ID_FIRST_TOOL, 0), 0, "tool 200", 1},
    {"last of a range", WM_COMMAND, MAKEWPARAM(ID_LAST_TOOL, 0), 0, "tool 210", 1},
    {"past the range", WM_COMMAND, MAKEWPARAM(ID_LAST_TOOL + 1, 0), 0, "", 0},
    {"update handler disables", WM_COMMAND, MAKEWPARAM(ID_DISABLED, 0), 0, "update 300", 1},
    {"key", WM_KEYDOWN, 'A', 0x001E0001, "key 65 1 30", 0},
    {"button with point", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 34), "down 1 12,34", 0},
    {"wheel with signed delta", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(5, 6), "wheel 0 -120 5,6", 1},
};

class MessageMap : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.CreateEx(0, nullptr, u"mapped", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
        // Creation may already send messages the base map logs, so the log is emptied before any
        // test looks at it.
        window.log.entries.clear();
    }
    void TearDown() override { window.DestroyWindow(); }

    CMappedWindow window;
};

TEST_F(MessageMap, MessagesAndCommandsReachTheMappedHandlers) {
    for (const MapCase& c : MAP_CASES) {
        window.log.entries.clear();
        // SendMessage dispatches synchronously, so the log and the result are complete when it
        // returns.
        const LRESULT result = window.SendMessage(c.message, c.wParam, c.lParam);
        EXPECT_EQ(window.log.joined(), c.logged) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST_F(MessageMap, ControlNotificationsReachTheParentsMap) {
    CWnd combo;
    CWnd push;
    ASSERT_TRUE(combo.CreateEx(0, WC_COMBOBOXW, u"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 80, 80, window.m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_COMBO))));
    ASSERT_TRUE(push.CreateEx(0, WC_BUTTONW, u"Push", WS_CHILD | BS_PUSHBUTTON, 0, 0, 80, 20, window.m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_PUSH))));
    // WM_COMMAND from a control carries its id in the low word, the notification code in the high
    // word and the control's handle in lParam.
    window.SendMessage(WM_COMMAND, MAKEWPARAM(ID_COMBO, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
    window.SendMessage(WM_COMMAND, MAKEWPARAM(ID_PUSH, BN_CLICKED), reinterpret_cast<LPARAM>(push.m_hWnd));
    // Another code of the same control is not the mapped one.
    window.SendMessage(WM_COMMAND, MAKEWPARAM(ID_PUSH, BN_SETFOCUS), reinterpret_cast<LPARAM>(push.m_hWnd));
    // NMHDR fields are the sending window, its id and the notification code.
    NMHDR header{push.m_hWnd, ID_FIRST_TOOL, static_cast<UINT>(-12)};
    LRESULT notified = 0;
    // The id comes from the sending control, not the NMHDR.
    SetWindowLongPtrW(push.m_hWnd, GWLP_ID, ID_FIRST_TOOL);
    notified = window.SendMessage(WM_NOTIFY, ID_FIRST_TOOL, reinterpret_cast<LPARAM>(&header));
    // BN_SETFOCUS logged nothing, and the notify entry matched id 200 through the control whose id
    // was changed.
    EXPECT_EQ(window.log.joined(), "combo changed push clicked notify 200 -12");
    EXPECT_EQ(notified, 5);
}

TEST_F(MessageMap, UnmappedMessagesGoToTheDefaultProcedure) {
    // WM_SETTEXT has no map entry, so the default procedure stores the text and answers TRUE, and
    // nothing is logged.
    EXPECT_TRUE(window.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"changed")));
    CString text;
    window.GetWindowText(text);
    EXPECT_EQ(text, u"changed");
    EXPECT_EQ(window.log.joined(), "");
}

TEST_F(MessageMap, MinMaxInfoHandlerChangesTheAnswer) {
    MINMAXINFO info{};
    window.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 321);
    EXPECT_EQ(info.ptMinTrackSize.y, 123);
}

// A button that handles its own click: the parent never hears of it.
class CSelfClickingButton : public CButton {
public:
    Log log;
    void OnReflectedClick() { log.add("reflected"); }

protected:
    DECLARE_MESSAGE_MAP()
};

// A reflected BN_CLICKED is handled in the button's own map, so the parent's ON_BN_CLICKED for the
// same ID_PUSH does not run for this button.
BEGIN_MESSAGE_MAP(CSelfClickingButton, CButton)
ON_CONTROL_REFLECT(BN_CLICKED, &CSelfClickingButton::OnReflectedClick)
END_MESSAGE_MAP()

TEST_F(MessageMap, AClickAtAButtonArrivesAsBnClickedOrIsReflected) {
    // The parent is shown first so that the injected clicks hit the buttons.
    window.ShowWindow(SW_SHOW);
    CButton plain;
    CSelfClickingButton reflecting;
    ASSERT_TRUE(plain.Create(u"Push", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 30), &window, ID_PUSH));
    ASSERT_TRUE(reflecting.Create(u"Self", WS_VISIBLE | BS_PUSHBUTTON, CRect(100, 10, 180, 30), &window, ID_PUSH));
    // clickAt only queues input; pumpPending dispatches it, and BN_CLICKED reaches the parent
    // during that pump.
    clickAt(plain.m_hWnd);
    pumpPending();
    EXPECT_EQ(window.log.joined(), "push clicked");
    window.log.entries.clear();
    clickAt(reflecting.m_hWnd);
    pumpPending();
    EXPECT_EQ(window.log.joined(), "");
    EXPECT_EQ(reflecting.log.joined(), "reflected");
}

TEST(MfcWindow, WrappersOnAWindowThatIsGoneFailWithTheWin32Error) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, u"gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    HWND handle = window.m_hWnd;
    ASSERT_TRUE(window.DestroyWindow());
    EXPECT_EQ(window.m_hWnd, nullptr);
    // The handle no longer names a window, yet FromHandle still gives an object to call through;
    // each wrapper below must fail with ERROR_INVALID_WINDOW_HANDLE.
    CWnd* stale = CWnd::FromHandle(handle);
    SetLastError(0);
    EXPECT_FALSE(stale->PostMessage(WM_CUSTOM));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(stale->ShowWindow(SW_SHOW));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    CRect rect(1, 2, 3, 4);
    stale->GetClientRect(&rect);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    // DestroyWindow cleared m_hWnd, so posting through the original object fails too.
    EXPECT_FALSE(window.PostMessage(WM_CUSTOM));
}

TEST(MfcWindow, FromHandleGivesTheAttachedObjectOrATemporaryOne) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, u"attached", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(CWnd::FromHandle(window.m_hWnd), &window);
    // Detach breaks the link between the handle and the object: FromHandle then yields a different
    // object wrapping the same handle, and FromHandlePermanent finds none.
    HWND detached = window.Detach();
    CWnd* temporary = CWnd::FromHandle(detached);
    ASSERT_NE(temporary, nullptr);
    EXPECT_NE(temporary, &window);
    EXPECT_EQ(temporary->m_hWnd, detached);
    EXPECT_EQ(CWnd::FromHandlePermanent(detached), nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    ::DestroyWindow(detached);
}

class CCreatedWindow : public CWnd {
public:
    int OnCreate(CREATESTRUCTW* create) {
        created = create->cx;
        // Default runs the normal creation processing; passing on its -1 would make CreateEx fail,
        // any other result lets creation go on.
        return Default() == -1 ? -1 : 0;
    }
    int created = 0;

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCreatedWindow, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(MfcWindow, AWindowOfARegisteredWndClassSeesItsOwnCreation) {
    CCreatedWindow window;
    LPCWSTR className = AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW));
    ASSERT_NE(className, nullptr);
    ASSERT_TRUE(window.CreateEx(0, className, nullptr, WS_POPUP, 0, 0, 33, 10, nullptr, nullptr));
    // The cx given to CreateEx (33) reaches OnCreate, showing the object is attached before
    // WM_CREATE.
    EXPECT_EQ(window.created, 33);
    // A window of that class made without an object runs the default procedure.
    HWND plain = CreateWindowExW(0, className, u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    EXPECT_TRUE(::DestroyWindow(plain));
    EXPECT_TRUE(window.DestroyWindow());
}

TEST(MfcRuntimeClass, DynCreateMakesObjectsAndKindsFollowTheBases) {
    CObject* made = RUNTIME_CLASS(CWnd)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CDialog)));
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "CWnd");
    delete made;
    // The test expects CWnd to be creatable from its runtime class and CDialog to give null.
    EXPECT_EQ(RUNTIME_CLASS(CDialog)->CreateObject(), nullptr);
    EXPECT_TRUE(RUNTIME_CLASS(CWinApp)->IsDerivedFrom(RUNTIME_CLASS(CWinThread)));
}

} // namespace
} // namespace mfctest
