#pragma once
// An application object bound to the real engine that records the
// application messages its thread takes and can close the main dialog at
// its first idle moment, so that the whole GUI run runs without a display.

#include <dlfcn.h>

#include <functional>
#include <string>
#include <vector>

#include <mfc/CDialog.h>
#include <win32/winuser.h>

#include "peru/IDynamicLibraryLoader.h"
#include "peru/stringConv.h"
#include "vexcda/app/CVexCDAApp.h"
#include "vexcda/mainwnd/CMainDlg.h"

namespace vexcda::test {

struct TakenMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const TakenMessage&) const = default;
};

class CRecordingApp : public CVexCDAApp {
public:
    BOOL PreTranslateMessage(MSG* message) override {
        if (!message->hwnd && message->message >= 1800 && message->message < 1900)
            taken.push_back(TakenMessage{message->message, message->wParam, message->lParam});
        return CVexCDAApp::PreTranslateMessage(message);
    }
    BOOL OnIdle(LONG count) override {
        ++idleCalls;
        const BOOL more = CVexCDAApp::OnIdle(count);
        if (throwAtIdle) {
            auto thrower = std::move(throwAtIdle);
            thrower();
        }
        if (closeAtFirstIdle && GetMainDlg() && GetMainDlg()->GetSafeHwnd()) {
            mainWindowSeen = m_pMainWnd == GetMainDlg();
            GetMainDlg()->PostMessage(WM_CLOSE);
            closeAtFirstIdle = false;
        }
        return more;
    }

    // Thrown from the first idle moment of the main dialog.
    std::function<void()> throwAtIdle;
    std::vector<TakenMessage> taken;
    int idleCalls = 0;
    bool closeAtFirstIdle = true;
    bool mainWindowSeen = false;
};

// The engine is never unloaded: it keeps process-wide state.
inline peru::P<peru::IDynamicLibrary> loadRealEngine() {
    auto library = peru::getGlobalObject<peru::IDynamicLibraryLoader>()->load(peru::stringFromCP(VLMX_LIBRARY_PATH));
    if (library) dlopen(VLMX_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return library;
}

} // namespace vexcda::test
