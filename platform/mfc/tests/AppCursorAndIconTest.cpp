// The application's wait cursor, nested and ended more often than begun,
// and its icons: standard icons load, a missing resource fails with the
// Win32 error instead of a handle.

#include <gtest/gtest.h>

#include <mfc/afxwin.h>
#include <win32/winbase.h>

namespace {

TEST(MfcWaitCursor, NestedWaitsShowTheWaitCursorUntilTheLastEndsAndThenRestore) {
    CWinApp app;
    CCmdTarget target;
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    SetCursor(arrow);
    target.BeginWaitCursor();
    EXPECT_EQ(GetCursor(), wait);
    target.BeginWaitCursor();
    SetCursor(nullptr);
    target.RestoreWaitCursor();
    EXPECT_EQ(GetCursor(), wait) << "restored after a dialog changed it";
    target.EndWaitCursor();
    EXPECT_EQ(GetCursor(), wait) << "one wait still runs";
    target.EndWaitCursor();
    EXPECT_EQ(GetCursor(), arrow);
    target.EndWaitCursor();
    EXPECT_EQ(GetCursor(), arrow) << "an extra end keeps the cursor of before";
    target.BeginWaitCursor();
    EXPECT_EQ(GetCursor(), wait) << "the count did not go below zero";
    target.EndWaitCursor();
    EXPECT_EQ(GetCursor(), arrow);
}

TEST(MfcAppIcons, StandardIconsLoadAndMissingResourcesFail) {
    CWinApp app;
    EXPECT_NE(app.LoadStandardIcon(IDI_APPLICATION), nullptr);
    SetLastError(0);
    EXPECT_EQ(app.LoadIcon(static_cast<UINT>(59999)), nullptr);
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(app.LoadIcon(u"NO_SUCH_ICON"), nullptr);
}

} // namespace
