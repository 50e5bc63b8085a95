// MessageBoxW: for each button set and icon, the buttons shown, the default
// one, and the id each press returns; Enter and Esc; the owner; a box on a
// worker thread; and the environment's answer for whole test programs.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <win32/controls.h>
#include <win32/messageBox.h>
#include <win32/winbase.h>
#include <win32/winerror.h>

#include "controlsTestSupport.h"

using namespace win32test;
using win32::controls::MessageBoxRequest;

namespace {

// Installs a message-box hook for its own lifetime. For each box it records the request, the box's
// extended style and whether dialog item 20 exists, then returns the test's answer. The lambda
// captures this, so the object must stay where it was constructed. The destructor removes the
// hook.
class Responder {
public:
    explicit Responder(std::function<int(const MessageBoxRequest&)> answer) {
        win32::controls::setMessageBoxResponder([this, answer](const MessageBoxRequest& request) {
            requests.push_back(request);
            exStyles.push_back(static_cast<DWORD>(GetWindowLongPtrW(request.box, GWL_EXSTYLE)));
            hasIcon.push_back(GetDlgItem(request.box, 20) != nullptr);
            return answer(request);
        });
    }
    ~Responder() { win32::controls::setMessageBoxResponder(nullptr); }
    std::vector<MessageBoxRequest> requests;
    std::vector<DWORD> exStyles;
    std::vector<bool> hasIcon;
};

} // namespace

// Seven button sets times five icon choices, with every button pressed in turn. Without an
// MB_DEFBUTTON flag the default is the first button, and the returned value is the id the
// responder pressed.
TEST(MessageBox, EachStyleShowsItsButtonsAndEachPressReturnsItsId) {
    struct Case {
        UINT type;
        std::vector<int> buttons;
    };
    const Case cases[] = {
        {MB_OK, {IDOK}},
        {MB_OKCANCEL, {IDOK, IDCANCEL}},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO, {IDYES, IDNO}},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}},
        {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}},
    };
    for (const Case& c : cases) {
        for (UINT icon : {0u, MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK}) {
            for (size_t press = 0; press < c.buttons.size(); ++press) {
                // c and press are captured by reference, which is sound because the responder dies
                // at the end of the same iteration.
                Responder responder([&](const MessageBoxRequest&) { return c.buttons[press]; });
                const int result = MessageBoxW(nullptr, u"Insert a blank disc.", u"Olvera", c.type | icon);
                EXPECT_EQ(result, c.buttons[press]) << c.type << " " << icon << " " << press;
                ASSERT_EQ(responder.requests.size(), 1u);
                EXPECT_EQ(responder.requests[0].buttons, c.buttons);
                EXPECT_EQ(responder.requests[0].defaultButton, c.buttons[0]);
                EXPECT_EQ(responder.hasIcon[0], icon != 0);
            }
        }
    }
}

// In the first block, MB_DEFBUTTON2 makes the second button the default and Enter returns it. In
// the second, Esc is answered first. Where Esc does nothing (escape 0), the box stays open and the
// responder is asked again, so calls reaches 2. In MB_OK, Esc returns IDOK.
TEST(MessageBox, EnterPressesTheDefaultButtonAndEscapeCancelsWhereItCan) {
    struct Case {
        UINT type;
        int escape;  // 0: Esc does nothing
    };
    const Case cases[] = {{MB_OK, IDOK},       {MB_OKCANCEL, IDCANCEL},      {MB_ABORTRETRYIGNORE, 0},
                          {MB_YESNOCANCEL, IDCANCEL}, {MB_YESNO, 0},         {MB_RETRYCANCEL, IDCANCEL},
                          {MB_CANCELTRYCONTINUE, IDCANCEL}};
    for (const Case& c : cases) {
        {
            Responder responder([](const MessageBoxRequest&) { return win32::controls::PRESS_ENTER; });
            const int result = MessageBoxW(nullptr, u"text", u"caption", c.type | MB_DEFBUTTON2);
            const std::vector<int>& buttons = responder.requests.at(0).buttons;
            // MB_DEFBUTTON2 of a one-button box falls back to its only button.
            const int second = buttons.size() > 1 ? buttons[1] : buttons[0];
            EXPECT_EQ(responder.requests[0].defaultButton, second) << c.type;
            EXPECT_EQ(result, second) << c.type;
        }
        int calls = 0;
        Responder responder([&calls, &c](const MessageBoxRequest& request) {
            // Esc first; where it does nothing, the first button.
            return ++calls == 1 ? win32::controls::PRESS_ESCAPE : request.buttons[0];
        });
        const int result = MessageBoxW(nullptr, u"text", u"caption", c.type);
        EXPECT_EQ(result, c.escape ? c.escape : responder.requests[0].buttons[0]) << c.type;
        EXPECT_EQ(calls, c.escape ? 1 : 2) << "Esc left the box open";
    }
}

// The owner is disabled only while the box is up and is enabled again afterwards. MB_TOPMOST
// becomes WS_EX_TOPMOST. An unknown button-set value fails with ERROR_INVALID_PARAMETER, and a
// destroyed owner fails with ERROR_INVALID_WINDOW_HANDLE. Neither failure reaches the responder,
// so it sees exactly one request.
TEST(MessageBox, OwnerIsDisabledMeanwhileTopmostIsKeptAndBadStylesOrOwnersFail) {
    HWND owner = CreateWindowExW(0, WC_STATICW, u"main", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr,
                                 nullptr, nullptr);
    bool ownerDisabled = false;
    Responder responder([&](const MessageBoxRequest& request) {
        ownerDisabled = !IsWindowEnabled(owner);
        EXPECT_EQ(request.owner, owner);
        EXPECT_EQ(GetWindow(request.box, GW_OWNER), owner);
        return IDOK;
    });
    EXPECT_EQ(MessageBoxW(owner, u"Could not load msimg32.dll", u"", MB_ICONERROR | MB_TOPMOST), IDOK);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_NE(responder.exStyles.at(0) & WS_EX_TOPMOST, 0u);
    EXPECT_EQ(responder.requests[0].caption, u"") << "an empty caption stays empty; null gives \"Error\"";
    EXPECT_EQ(MessageBoxW(owner, u"x", u"y", 7), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    HWND gone = CreateWindowExW(0, WC_STATICW, u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_EQ(MessageBoxW(gone, u"x", u"y", MB_OK), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(responder.requests.size(), 1u);
    DestroyWindow(owner);
    pump();
}

// The box is created and answered on the worker thread. Both the request's threadId and the box
// window's thread match the worker, not the main thread.
TEST(MessageBox, ABoxCalledOnAWorkerRunsAndReturnsOnThatWorker) {
    Responder responder([](const MessageBoxRequest& request) {
        EXPECT_EQ(request.threadId, GetCurrentThreadId());
        EXPECT_EQ(GetWindowThreadProcessId(request.box, nullptr), GetCurrentThreadId());
        return IDNO;
    });
    const DWORD mainThread = GetCurrentThreadId();
    auto worker = std::async(std::launch::async, [] {
        return std::make_pair(MessageBoxW(nullptr, u"Keep going?", u"Olvera", MB_YESNO | MB_ICONQUESTION),
                              GetCurrentThreadId());
    });
    const auto [result, thread] = worker.get();
    EXPECT_EQ(result, IDNO);
    ASSERT_EQ(responder.requests.size(), 1u);
    EXPECT_EQ(responder.requests[0].threadId, thread);
    EXPECT_NE(thread, mainThread);
}

// IDRETRY is not among MB_YESNO's buttons, so the box ends with 0 rather than with that id.
TEST(MessageBox, AnAnswerThatNamesNoButtonEndsTheBoxWithZero) {
    Responder responder([](const MessageBoxRequest&) { return IDRETRY; });
    EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", MB_YESNO), 0);
}

// The DISABLED_ prefix keeps this out of normal runs. Only the next test starts it, in a child
// process, and reads the printed answer.
TEST(DISABLED_MessageBoxProbe, AnswersFromTheEnvironment) {
    const int result = MessageBoxW(nullptr, u"Overwrite the image?", u"Olvera", MB_YESNOCANCEL | MB_ICONQUESTION);
    std::printf("answer=%d\n", result);
}

// Reruns this same executable with WIN32_MESSAGEBOX_ANSWER set, and stderr merged so the box's log
// line is captured too. "enter" gives IDYES, the first and default button of MB_YESNOCANCEL. "7"
// is taken as a numeric id and gives IDNO. pclose returning 0 means the child's test passed.
TEST(MessageBox, TheEnvironmentAnswersForAWholeTestProgram) {
    char self[4096] = {};
    // The buffer is zeroed and readlink may fill at most size - 1 bytes, so the path stays
    // terminated.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    struct Case {
        const char* setting;
        int expected;
    };
    for (const Case& c : {Case{"no", IDNO}, Case{"enter", IDYES}, Case{"escape", IDCANCEL}, Case{"7", IDNO}}) {
        const std::string command = std::string("WIN32_MESSAGEBOX_ANSWER=") + c.setting + " '" + self +
                                    "' --gtest_also_run_disabled_tests --gtest_filter=DISABLED_MessageBoxProbe.* 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
        EXPECT_EQ(pclose(pipe), 0) << output;
        EXPECT_NE(output.find("answer=" + std::to_string(c.expected)), std::string::npos) << c.setting << output;
        EXPECT_NE(output.find("message box \"Olvera\": Overwrite the image?"), std::string::npos) << output;
    }
}
