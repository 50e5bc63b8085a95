// SetAppID hands the application id to the window layer, which gives it to
// the desktop as the program class of the windows shown after it.

#include <gtest/gtest.h>

#include <mfc/afxwin.h>
#include <win32/win32core.h>

namespace {

TEST(MfcAppId, SetAppIdReachesTheWindowLayer) {
    CWinApp app;
    app.SetAppID(u"Corvane.Burner.Main");
    EXPECT_EQ(win32core::getApplicationId(), u"Corvane.Burner.Main");
    EXPECT_EQ(std::u16string(app.m_pszAppID), u"Corvane.Burner.Main");
    app.SetAppID(nullptr);
    EXPECT_EQ(win32core::getApplicationId(), u"") << "none leaves the toolkit's own class";
}

} // namespace
