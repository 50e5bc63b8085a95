// The wx host application on the display: it adopts the running wx
// application, names it, keeps the active event loop, and its idle time
// runs wx's idle processing and the thread's queued asynchronous calls.

#include <gtest/gtest.h>

#include <win32/win32core.h>
#include <win32/winbase.h>

#include <wx/app.h>
#include <wx/evtloop.h>

#include "vexcda/app/CWxApp.h"
#include "win32/wx/test/guiTestEnvironment.h"

namespace {

int g_calls = 0;
void CALLBACK countCall(ULONG_PTR) { ++g_calls; }

TEST(GuiWxHost, AdoptsTheRunningApplicationAndRunsQueuedCallsAtIdleTime) {
    REQUIRE_DISPLAY();
    wxEventLoopBase* activeBefore = wxEventLoopBase::GetActive();
    {
        vxcda::CWxApp host(nullptr, u"Corvane Olvera 23", u"Corvane", false);
        EXPECT_EQ(wxTheApp->GetAppName(), "Corvane Olvera 23");
        EXPECT_EQ(wxTheApp->GetVendorName(), "Corvane");
        EXPECT_NE(wxEventLoopBase::GetActive(), nullptr);
        if (activeBefore) {
            EXPECT_EQ(wxEventLoopBase::GetActive(), activeBefore) << "the running loop is kept";
        }

        g_calls = 0;
        ASSERT_TRUE(win32core::queueUserAPC(countCall, GetCurrentThreadId(), 0));
        EXPECT_EQ(g_calls, 0);
        host.OnIdle();
        EXPECT_EQ(g_calls, 1);
        host.OnIdle();
        EXPECT_EQ(g_calls, 1);
        EXPECT_EQ(host.GetIdleCalls(), 2);
    }
    EXPECT_EQ(wxEventLoopBase::GetActive(), activeBefore);
}

TEST(GuiWxHost, TheModulesResourceFileIsRefused) {
    REQUIRE_DISPLAY();
    EXPECT_THROW(vxcda::CWxApp(nullptr, u"Corvane Olvera 23", u"Corvane", true), std::runtime_error);
}

} // namespace
