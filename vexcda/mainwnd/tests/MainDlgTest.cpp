// The main dialog without a display: pages and their callbacks, the Back
// history, closing the pages, the title, the autosave timer and the
// application's idle processing during the modal run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <mfc/CWinApp.h>
#include <win32/win32core.h>
#include <win32/winuser.h>

#include "vexcda/mainwnd/CMainDlg.h"
#include "vexcda/mainwnd/CMainPage.h"
#include "vexcda/mainwnd/IPageCallbackHandler.h"

namespace {

// The core's tick source reads this value, so time moves only when a test adds to it; timers then
// fire at exact, chosen moments instead of after real waits.
ULONGLONG g_now = 0;
ULONGLONG steppedClock() { return g_now; }

class FakeHost : public IMainDlgHost {
public:
    // HasFeature is false only for feature 34, and only while autoSaveFeature is cleared; the
    // autosave case table turns the timer off through it.
    bool HasFeature(int feature) const override { return feature != 34 || autoSaveFeature; }
    bool IsAutoSaveEnabled() const override { return autoSaveEnabled; }
    // The timer test expects the first tick after 2 * 60000 ms and not one millisecond before, so
    // the dialog treats this interval as minutes.
    int GetAutoSaveInterval() const override { return 2; }
    void onHandleAutoSaveTimer(UINT_PTR eventId) override { ticks.push_back(eventId); }
    // Replaces only the first "%APPNAME%"; 9 is the length of that marker. Both the default title
    // and the page's title in the title test go through here.
    CString ExpandString(const CString& text) const override {
        std::u16string expanded = text.str();
        const size_t at = expanded.find(u"%APPNAME%");
        if (at != std::u16string::npos) expanded.replace(at, 9, u"Corvane Olvera 23");
        return CString(expanded);
    }

    bool autoSaveFeature = true;
    bool autoSaveEnabled = true;
    std::vector<UINT_PTR> ticks;
};

// A page whose CanLeavePage answer the test sets through leave; ended counts the EndPage calls, so
// a test can tell which pages were closed.
class CRefusingPage : public CMainPage {
public:
    bool CanLeavePage() override { return leave; }
    void EndPage() override { ++ended; }
    CString GetPageTitle() const override { return CString(u"Data disc - %APPNAME%"); }
    bool leave = true;
    int ended = 0;
};

class CIdleApp : public CWinApp {
public:
    CIdleApp() : CWinApp(u"MainDlgTest") {}
    // On the first idle call, the one with count 0, it ends the running main dialog with IDCANCEL,
    // which is what lets DoModal return. Returning true only while count is 0 asks for at most one
    // more idle call.
    BOOL OnIdle(LONG count) override {
        counts.push_back(count);
        if (count == 0 && m_pMainWnd) static_cast<CDialog*>(m_pMainWnd)->EndDialog(IDCANCEL);
        return count < 1;
    }
    std::vector<LONG> counts;
};

class MainDlg : public testing::Test {
protected:
    // Each test starts with the clock at 1000 ms; the destructor removes the stepped source so
    // later tests do not read a frozen time.
    MainDlg() {
        g_now = 1000;
        win32core::setTickSource(steppedClock);
    }
    ~MainDlg() override { win32core::setTickSource(nullptr); }

    // The dialog with a window, not shown.
    void create(CMainDlg& dialog) { ASSERT_TRUE(dialog.Create(CMainDlg::kTemplateId)); }

    FakeHost m_host;
};

class Callback : public IPageCallbackHandler {};

TEST_F(MainDlg, PagesGetIndexesInOrderAndTheirCallbacks) {
    CMainDlg dialog(m_host);
    CRefusingPage first, second;
    Callback callback;
    EXPECT_EQ(dialog.AddPage(&first), 0);
    EXPECT_EQ(dialog.AddPage(&second), 1);
    EXPECT_EQ(dialog.GetPageCount(), 2);
    EXPECT_EQ(dialog.GetPageCallback(1), nullptr);
    dialog.SetPageCallback(1, &callback);
    // Index 7 is past the two pages; the call must change nothing, as the nullptr read back for 7
    // shows.
    dialog.SetPageCallback(7, &callback);
    EXPECT_EQ(dialog.GetPageCallback(1), &callback);
    EXPECT_EQ(dialog.GetPageCallback(0), nullptr);
    EXPECT_EQ(dialog.GetPageCallback(-1), nullptr);
    EXPECT_EQ(dialog.GetPageCallback(7), nullptr);
}

TEST_F(MainDlg, TheHistoryRangeKeepsItsFirstEntries) {
    CMainDlg dialog(m_host);
    for (int page : {0, 3, 5, 6}) dialog.PushHistory(page);
    // Shrinking the range keeps the oldest entries, 0 and 3 of 0, 3, 5, 6; a later larger range
    // does not bring the dropped ones back.
    dialog.SetHistoryRange(2);
    EXPECT_EQ(dialog.GetHistory(), (std::vector<int>{0, 3}));
    dialog.SetHistoryRange(5);
    EXPECT_EQ(dialog.GetHistory(), (std::vector<int>{0, 3}));
    dialog.ClearHistory();
    EXPECT_TRUE(dialog.GetHistory().empty());
}

TEST_F(MainDlg, ClosingThePagesAsksTheCurrentPageFirst) {
    CMainDlg dialog(m_host);
    CRefusingPage first, second;
    // Without a window there is nothing to close.
    dialog.AddPage(&first);
    EXPECT_TRUE(dialog.CloseAllPages());
    EXPECT_EQ(first.ended, 0);

    create(dialog);
    dialog.AddPage(&second);
    dialog.SetCurrentPage(1);
    // Gives the history an entry, so the final check shows that a successful close also clears it.
    dialog.PushHistory(0);
    second.leave = false;
    // The current page refuses, so the whole close stops: no page is ended and both stay added.
    EXPECT_FALSE(dialog.CloseAllPages());
    EXPECT_EQ(dialog.GetPageCount(), 2);
    EXPECT_EQ(second.ended, 0);

    second.leave = true;
    EXPECT_TRUE(dialog.CloseAllPages());
    // Once the current page agrees, every page is ended, the first too, although it is not
    // current.
    EXPECT_EQ(first.ended, 1);
    EXPECT_EQ(second.ended, 1);
    EXPECT_EQ(dialog.GetPageCount(), 0);
    EXPECT_TRUE(dialog.GetHistory().empty());
    EXPECT_EQ(dialog.GetCurrentPage(), nullptr);
    dialog.DestroyWindow();
}

TEST_F(MainDlg, TheTitleIsTheCurrentPagesOrTheProgramsName) {
    CMainDlg dialog(m_host);
    create(dialog);
    CString title;
    dialog.UpdateTitle();
    dialog.GetWindowText(title);
    EXPECT_EQ(title.str(), u"Corvane Olvera 23");
    CRefusingPage page;
    dialog.SetCurrentPage(dialog.AddPage(&page));
    dialog.UpdateTitle();
    dialog.GetWindowText(title);
    EXPECT_EQ(title.str(), u"Data disc - Corvane Olvera 23");
    dialog.DestroyWindow();
}

TEST_F(MainDlg, TheAutosaveTimerRunsOnlyWithTheFeatureAndTheSettingAndTicksToTheHost) {
    struct Case {
        bool feature, enabled, runs;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        m_host.autoSaveFeature = c.feature;
        m_host.autoSaveEnabled = c.enabled;
        CMainDlg dialog(m_host);
        dialog.RestartAutoSaveTimer();
        // The timer runs only in the case where both the feature and the setting are on.
        EXPECT_EQ(dialog.GetAutoSaveTimerId() != 0, c.runs) << c.feature << c.enabled;
    }

    m_host.autoSaveFeature = m_host.autoSaveEnabled = true;
    CMainDlg dialog(m_host);
    dialog.RestartAutoSaveTimer();
    const UINT_PTR id = dialog.GetAutoSaveTimerId();
    dialog.RestartAutoSaveTimer();
    EXPECT_EQ(dialog.GetAutoSaveTimerId(), id) << "a running timer is kept";
    MSG message;
    // One millisecond short of two minutes: pumping delivers no timer message. The next
    // millisecond reaches the interval, and the tick arrives at the host with the timer's id.
    g_now += 2 * 60000 - 1;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    EXPECT_TRUE(m_host.ticks.empty());
    g_now += 1;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    EXPECT_EQ(m_host.ticks, (std::vector<UINT_PTR>{id}));

    dialog.StopTimer();
    EXPECT_EQ(dialog.GetAutoSaveTimerId(), 0u);
    // After StopTimer, even ten more minutes produce no further tick.
    g_now += 10 * 60000;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    EXPECT_EQ(m_host.ticks.size(), 1u);
}

TEST_F(MainDlg, TheModalRunGivesItsIdleMomentsToTheApplication) {
    CIdleApp app;
    // With the setting off no autosave timer starts (see the table above), so the modal run ends
    // only through the idle handler.
    m_host.autoSaveEnabled = false;
    CMainDlg dialog(m_host);
    app.m_pMainWnd = &dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    app.m_pMainWnd = nullptr;
    ASSERT_FALSE(app.counts.empty());
    EXPECT_EQ(app.counts.front(), 0);
}

} // namespace
